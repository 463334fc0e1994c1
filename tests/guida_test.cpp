// What the authors' guide (docs/guida_autori.md) shows, the program does: its
// worked example run step by step, every output compared with the program's
// and found in the guide as written; its field reference made from the field
// table; its quoted messages produced by the situations it describes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "sources/campi_record.h"
#include "sources/scenario_nuovo.h"
#include "sources/testi.h"
#include "tests/processo.h"
#include "tests/testi_prova.h"

namespace compattatore {
namespace {

namespace fs = std::filesystem;

// Reads the guide on the first call only and keeps it in a function-local static. Every check
// below searches this whole text with find, so a match anywhere in the guide counts, whatever
// section it stands in.
const std::string& guida() {
  static const std::string g =
      prove::leggi_tutto(fs::path(COMPATTATORE_SORGENTI) / "docs" / "guida_autori.md");
  return g;
}

// Every line of `testo` stands in the guide as it is.
void nella_guida(const std::string& testo) {
  // Each line is searched on its own, so the lines of `testo` may stand apart in the guide. A
  // match needs the same line, not the same block.
  for (std::string r : prove::righe_uscita(testo)) {
    // Sources are written with CRLF ends, so a line split from them keeps its CR. Dropping it lets
    // the line match the guide's text without it.
    if (r.ends_with('\r')) r.pop_back();
    if (!r.empty()) {
      EXPECT_NE(guida().find(r), std::string::npos) << "not in the guide: " << r;
    }
  }
}

// Section 9, step by step, in a directory that holds `scenari`, as the guide
// runs it.
TEST(Guida, TheWorkedExampleRunsAsWritten) {
  // The program runs with this directory as its working directory and the sources under scenari.
  // That is why every expected message names "scenari/Prova_4711-.txt".
  const prove::cartella_temporanea base("guida");
  fs::create_directory(base.percorso() / "scenari");
  // The service source that step 1's nuovo writes. Every later edit changes this file in place.
  const fs::path servizio = base.percorso() / "scenari" / "Prova_4711-.txt";
  // An edit of the service source; with modifica, the line the author writes
  // is one the guide shows.
  const auto cambia = [&](const std::string& da, const std::string& a) {
    // Reads the file, replaces `da` with `a` through prove::con and writes it back. Each step
    // edits what the step before left, so the steps only work in their order.
    prove::scrivi_tutto(servizio, prove::con(prove::leggi_tutto(servizio), da, a));
  };
  // Checks that the new line is in the guide before it goes into the source.
  const auto modifica = [&](const std::string& da, const std::string& riga) {
    nella_guida(riga);
    cambia(da, riga);
  };
  const std::string segnale_3500 = "segnale,  3500,   1, 4, 0,  0, 0,    1,  3,0,0, 0";
  const std::string segnale_3400 = "segnale,  3400,   1, 4, 0,  0, 0,    1,  3,0,0, 0";
  const std::string arrivo =
      "stazione,  5000,  4,  600,  0, 1, 0,  1,1,0,  4,1,1,    1,   8, 6, 0, ARRIVO";
  const std::string arrivo_650 =
      "stazione,  5000,  4,  650,  0, 1, 0,  1,1,0,  4,1,1,    1,   8, 7, 0, ARRIVO";
  // The summary once the signal at 3400 m is in: 3 signals, against the 2 of step 1.
  const std::string riuscita =
      "Prova 4711: 6000 m, 2 stazioni, 3 segnali, 1 rallentamento, 4 abbattimenti aggiunti; "
      "scritti Prova_linea.dat, Prova_4711.sim, Prova_4711.dat\n";
  // Used again at step 5, where controlla prints the same text from "segnale su" on after its own
  // prefix.
  const std::string collisione =
      "scenari/Prova_4711-.txt:34: segnale su una cella gia' occupata: cella 71 (3550 m) gia' "
      "occupata dall'inizio rallentamento di scenari/Prova_4711-.txt:28\n";
  // A step: `prima` edits the sources, then the program runs with `argomenti`. Exit status,
  // standard output and standard error must all equal the expected ones exactly.
  const struct {
    const char* nome;
    std::function<void()> prima;
    std::vector<std::string> argomenti;
    int stato;
    std::string uscita, errori;
  } passi[] = {
      {"1: nuovo",
       [] {},
       {"nuovo", "scenari", "Prova", "4711"},
       0,
       "Prova 4711: scritti Prova_linea.txt, Prova_4711-.txt\n",
       ""},
      {"1: compatta",
       [] {},
       {"compatta", "scenari", "Prova", "4711"},
       0,
       "Prova 4711: 6000 m, 2 stazioni, 2 segnali, 1 rallentamento, 4 abbattimenti aggiunti; "
       "scritti Prova_linea.dat, Prova_4711.sim, Prova_4711.dat\n",
       ""},
      {"2: nuovo again",
       [] {},
       {"nuovo", "scenari", "Prova", "4711"},
       2,
       "",
       "compattatore nuovo: scenari/Prova_linea.txt e scenari/Prova_4711-.txt esistono gia': "
       "nuovo non sostituisce le sorgenti; scegliete un'altra LINEA, un altro TRENO o un'altra "
       "cartella (vedere 'compattatore nuovo --help')\n"},
      {"2: a signal on a taken cell",
       [&] {
         nella_guida(segnale_3500);
         // CRLF keeps the inserted line in the same form as the rest of the file.
         cambia("[fine]", segnale_3500 + "\r\n[fine]");
       },
       {"compatta", "scenari", "Prova", "4711"},
       1,
       "",
       " Errore n. 16\nPosizione: 3500 m\n" + collisione},
      {"2: moved back",
       [&] { modifica(segnale_3500, segnale_3400); },
       {"compatta", "scenari", "Prova", "4711"},
       0,
       riuscita,
       ""},
      {"3: a zone of 650 m",
       [&] { modifica(arrivo, arrivo_650); },
       {"compatta", "scenari", "Prova", "4711"},
       1,
       "",
       " Errore n. 9\nPosizione: 5000 m\nscenari/Prova_4711-.txt:25: lunghezza della zona di "
       "stazione non multipla di 100\n"},
      {"3: 800 m",
       [&] { modifica(arrivo_650, prove::con(arrivo_650, "  650,", "  800,")); },
       {"compatta", "scenari", "Prova", "4711"},
       0,
       riuscita,
       ""},
      {"4: a typo",
       [&] { cambia("segnale,  3400", "segnlae,  3400"); },
       {"compatta", "scenari", "Prova", "4711"},
       0,
       "Prova 4711: 6000 m, 2 stazioni, 2 segnali, 1 rallentamento, 4 abbattimenti aggiunti; "
       "scritti Prova_linea.dat, Prova_4711.sim, Prova_4711.dat\n",
       "scenari/Prova_4711-.txt:34: attenzione: parola chiave sconosciuta \"segnlae\", record "
       "ignorato\n"},
      {"4: --rigoroso",
       [] {},
       {"compatta", "scenari", "Prova", "4711", "--rigoroso"},
       1,
       "",
       "scenari/Prova_4711-.txt:34: attenzione: parola chiave sconosciuta \"segnlae\", record "
       "ignorato\ncompattatore: 1 avviso con --rigoroso: nessun file scritto\n"},
      {"5: compatta, the first error",
       [&] {
         cambia("segnlae,  3400", "segnale,  3500");
         cambia("stazione,  5000", "stazione,  5010");
       },
       {"compatta", "scenari", "Prova", "4711"},
       1,
       "",
       " Errore n. 8\nPosizione: 5010 m\nscenari/Prova_4711-.txt:25: posizione della stazione "
       "non multipla di 50\n"},
      {"5: controlla, all of them",
       [] {},
       {"controlla", "scenari", "Prova", "4711"},
       1,
       "scenari/Prova_4711-.txt:25: errore 8, posizione 5010 m: posizione della stazione non "
       "multipla di 50\nscenari/Prova_4711-.txt:34: errore 16, posizione 3500 m: " +
           collisione.substr(collisione.find("segnale su")) + "2 errori, 0 avvisi\n",
       ""},
  };
  // Runs the steps in order over the same directory and source.
  for (const auto& p : passi) {
    SCOPED_TRACE(p.nome);
    p.prima();
    // argv[0] is the built program, and the step's arguments follow it.
    std::vector<std::string> a = {COMPATTATORE_EXE};
    a.insert(a.end(), p.argomenti.begin(), p.argomenti.end());
    const auto e = prove::esegui(a, base.percorso());
    EXPECT_EQ(e.stato, p.stato);
    EXPECT_EQ(e.uscita, p.uscita);
    EXPECT_EQ(e.errori, p.errori);
    // Every line the program printed must also be shown in the guide, not only equal the expected
    // text.
    nella_guida(e.uscita);
    nella_guida(e.errori);

    // Only after step 1 is the layout of the source nuovo wrote checked.
    if (std::string(p.nome) == "1: nuovo") {
      // The lines the guide shows of the service source, and where it says
      // its signals and its end are.
      const std::vector<std::string> righe = prove::righe_uscita(prove::leggi_tutto(servizio));
      ASSERT_EQ(righe.size(), 34u);
      nella_guida(righe[21].substr(0, righe[21].size() - 1) + "\n" +
                  righe[22].substr(0, righe[22].size() - 1));
      EXPECT_TRUE(righe[30].starts_with("segnale,"));
      EXPECT_TRUE(righe[32].starts_with("segnale,"));
      EXPECT_EQ(righe[33], "[fine]\r");
      EXPECT_TRUE(righe[24].starts_with(arrivo));
      EXPECT_TRUE(righe[27].starts_with("rallentamento,  3500"));
    }
  }

  // Step 6: the built-in scenario, 106 km with 24 stations and 43 signals.
  ASSERT_EQ(prove::esegui({COMPATTATORE_EXE, "esporta", "scenari"}, base.percorso()).stato, 0);
  // Step 6 exports the built-in sources into scenari and compacts them. Only the start of its
  // summary is checked.
  const auto grande = prove::esegui(
      {COMPATTATORE_EXE, "compatta", "scenari", "Quarve_Lentra", "58213"}, base.percorso());
  EXPECT_EQ(grande.stato, 0);
  EXPECT_TRUE(grande.uscita.starts_with("Quarve_Lentra 58213: 106000 m, 24 stazioni, 43 segnali"))
      << grande.uscita;
}

// An author's scenario Prova 4711 in `scenari` beside the working directory,
// run as the guide runs it: `compattatore COMANDO scenari Prova 4711`.
struct scenari : prove::cartella_temporanea {
  // The base directory holds scenari, the same layout as in the worked example.
  scenari() : cartella_temporanea("guida") { fs::create_directory(percorso() / "scenari"); }
  // Overwrites both sources, so each call sets a whole scenario.
  void scrivi(const std::string& linea, const std::string& servizio) const {
    prove::scrivi_tutto(percorso() / "scenari" / "Prova_linea.txt", linea);
    prove::scrivi_tutto(percorso() / "scenari" / "Prova_4711-.txt", servizio);
  }
  // Puts the built program before the arguments and runs it in the base directory, so "scenari"
  // resolves against it.
  prove::esito_processo esegui(const std::vector<std::string>& argomenti) const {
    std::vector<std::string> a = {COMPATTATORE_EXE};
    a.insert(a.end(), argomenti.begin(), argomenti.end());
    return prove::esegui(a, percorso());
  }
};

// Whether an error the program writes starts as the guide's table of errors
// without number (section 10) gives it: there a capital standing alone (N,
// L, "X") stands for what varies, and "..." for any text.
bool come_nella_tabella(const std::string& modello, const std::string& testo) {
  // ASCII letters, or any byte with its top bit set, so each byte of a UTF-8 accented letter
  // counts as part of a word.
  const auto lettera = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c & 0x80) != 0;
  };
  std::string espressione;
  // Builds a regular expression from the model one character at a time.
  for (std::size_t i = 0; i < modello.size(); ++i) {
    const char c = modello[i];
    // "..." becomes the lazy `.+?`. Adding 2 to i, plus the loop's own step, skips all three dots.
    if (modello.compare(i, 3, "...") == 0) {
      espressione += ".+?";
      i += 2;
    } else if (c >= 'A' && c <= 'Z' && (i == 0 || !lettera(modello[i - 1])) &&
               (i + 1 == modello.size() || !lettera(modello[i + 1]))) {
      espressione += ".+?";
    } else {
      // Regex metacharacters are escaped so that the rest of the model matches as written.
      if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos)
        espressione += '\\';
      espressione += c;
    }
  }
  // match_continuous anchors the match at the start of `testo` but not at its end, so the
  // program's error may go on past the model. Each placeholder must match at least one character.
  return std::regex_search(testo, std::regex(espressione), std::regex_constants::match_continuous);
}

// Every warning the guide quotes in its table of warnings (section 2), and
// the one of section 3 on comments, comes as quoted from the mistake the
// table describes, made in the built-in sources. "..." ends a quote early.
// Where the mistake is an author's error, the error comes as the guide's
// table of errors without number gives it.
TEST(Guida, TheWarningsItQuotesAreThePrograms) {
  // The built-in line and service sources as text. Each case changes one string in them through
  // prove::con.
  const std::string& L = prove::linea_incorporata();
  const std::string& S = prove::servizio_incorporato();
  using prove::con;
  // The first case drops this record's last field and puts a comment after it, so the record takes
  // its field from the next line. The second case drops the field with a record on the next line,
  // which gives an error instead.
  const std::string travegno =
      "stazione,   35500,  4, 1000,  0, 1, 0,  4,1,1,  4,2,2,   30,   0, 0, 0, TRAVEGNO";
  const std::string segnale = "segnale,   17400,   2, 3, 1,  0, 0,    2,  2,0,0, 0";
  // A case: the warnings the guide quotes, the expected exit status, and models of errors as in
  // the guide's section 10. `stato` and `errori` default to a clean run.
  const struct {
    std::string linea, servizio;
    std::vector<std::string> avvertenze;
    int stato = 0;
    // Errors without number, as the guide's section 10 gives them.
    std::vector<std::string> errori{};
  } casi[] = {
      {L,
       con(S, travegno, travegno.substr(0, travegno.rfind(',')) + "\r\n-- nota"),
       {"il record \"stazione\" prende campi dalla riga 32, a cominciare da \"-- nota\": gli "
        "manca un campo? Quella riga non viene letta come record a se'"}},
      // The line after is a record: it would be lost.
      {L,
       con(S, travegno, travegno.substr(0, travegno.rfind(','))),
       {},
       1,
       {"il record \"stazione\" prende campi dalla riga N, a cominciare da \"stazione\": gli "
        "manca un campo, e il record \"stazione\" della riga N non viene letto"}},
      {L,
       con(S, segnale, segnale + ", 0"),
       {"voci in piu' dopo il record \"segnale\": \"0\" e il resto della riga vengono ignorati "
        "(il record e' stato letto)"}},
      {L,
       con(con(S, "0,55, 0, QUARVE", "0,55, 0, \"QUARVE"), "0, 0, 0, ORMENTE",
           "0, 0, 0, ORMENTE\""),
       {},
       1,
       {"il testo tra virgolette aperto alla riga N si chiude alla riga M"}},
      {con(L, "[curve]", "[cruve"),
       S,
       {"la parte [generale] finisce qui: i 54 record della parte dei dati scritti prima, dalla "
        "riga 11, non sono stati letti"},
       1,
       {"\"X\" e' un record della parte dei dati, ma sta ancora nella parte [generale]"}},
      {L,
       con(S, "[segnali]", "[segnalli]"),
       {"intestazione di sezione sconosciuta \"[segnalli]\", ignorata"}},
      {con(L, "sfondo uno", "Sfondo uno"),
       S,
       {},
       1,
       {"\"Sfondo uno\" non e' il record \"sfondo uno\": le sue parole ... vanno scritte in "
        "minuscolo"}},
      {con(L, "curvad5,  1850", "curva destra 3,  1850"),
       S,
       {"la parola chiave \"curva destra 3\" non ha la forma curvadN o curvasN: e' letta come "
        "curva a sinistra (contiene una s) di grado 3"}},
      {con(L, "curvad5,  1850,  300", "curvad5,  1850,  -300"),
       S,
       {"curva di lunghezza -300: nessun tratto curvo viene tracciato"}},
      {con(L, "curvas6,  2600,  300", "curvas6,  2000,  300"),
       S,
       {"la curva comincia a 2000 m, prima della fine della curva della riga 11 (2150 m): viene "
        "disegnata da 2151 m e il resto del tracciato risulta spostato"}},
      {con(L, "curvad4,  99800,  300", "curvad4,  105900,  300"),
       S,
       {"la curva finisce a 106200 m, oltre la fine del percorso (106000 m): quel tratto non si "
        "percorre"}},
      {con(L, "pendenza,  1900,   15", "pendenza,  1900,   200"),
       con(con(con(con(S, "aderenza,   18000,    90", "aderenza,   18000,    300"),
                   "30,   0, 0, 0, TRAVEGNO", "30,   7,75, 0, TRAVEGNO"),
               segnale, "segnale,   17400,   2, 300, 1,  0, 0,    2,  2,0,0, 0"),
           "numero vetture,    11", "numero vetture,    -3"),
       {"pendenza 200 fuori dall'intervallo da -100 a 155: il simulatore riceve -56",
        "aderenza 300 fuori dall'intervallo da 0 a 255: il simulatore riceve 44",
        "minuti 75 fuori dall'intervallo da 0 a 59: il simulatore riceve l'orario 8.15.00",
        "s1 300 fuori dall'intervallo da 0 a 9: il simulatore legge male i valori del segnale",
        "numero di vetture negativo: -3"}},
      {L,
       con(con(S, "velocita,       0,    75", "velocita,       0,    77"),
           "segnale,    1550,   1, 4, 0,  0, 0,    1,  3,0,0, 0",
           "segnale,    1550,   1, 4, 0,  0, 0,    1,  3,0,0, 12"),
       {"velocita' di 77 km/h, non multipla di 5: il simulatore riceve 75 km/h",
        "tempo 12 ignorato: conta solo quando sx e' 2"}},
      {L,
       con(S, "rallentamento,   75000,    50,  100", "rallentamento,   75000,    50,  0"),
       {},
       1,
       {"rallentamento di lunghezza L: la sua fine (cella E) non cade dopo la cella d'inizio (S), "
        "e il rallentamento non finirebbe mai"}},
      // TRAVEGNO's stop cell 719 holds a board.
      {con(L, "[indicazioni]",
           "indicatori_vmax,  35900,  60,  60,  60,  0,  ,  ,  ,  0\r\n[indicazioni]"),
       con(S, "[codici]", "segnale,   36200,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n[codici]"),
       {"la fermata nella cella 719 (35950 m) sostituisce l'indicatore velocita' massima di "
        "scenari/Prova_linea.txt:130, che va perso",
        "il codice di avvicinamento 44 nella cella 717 (35850 m) sostituisce il codice 82 di "
        "scenari/Prova_4711-.txt:31"}},
      {con(L, "montagna,   3000,",
           "montagna,   100,  1200,  1\r\nmontagna,   1050,  2000,  1\r\n"
           "montagna,   3000,"),
       S,
       {"il tipo di montagna 3 dalla cella 21 (1050 m) alla cella 23 (1150 m) sostituisce il "
        "tipo 1 del tratto di ..."}},
      {L,
       con(S, ", TRAVEGNO", ", TRAV\xC3\x88GNO"),
       {"il testo \"TRAV\\xC3\\x88GNO\" sembra scritto in UTF-8: il simulatore legge "
        "Windows-1252 e ne mostra le lettere accentate come due o tre caratteri estranei (salvate "
        "il file in Windows-1252)"}},
      {L,
       ".\r\n[generale]\r\n[fine]\r\n",
       {"nessuna stazione nel file del servizio", "nessun segnale nel file del servizio",
        "nessuna riga velocita nel file del servizio: la velocita' della linea e' 0 ovunque"}},
      {con(L, "[pendenze]", "-- uno\r\n-- due\r\n-- tre\r\n[pendenze]"),
       S,
       {"commento \"-- tre\" dopo altri 2 di fila: e' letto come parola chiave; non e' un record "
        "ed e' ignorato, ma con la parola di un record sarebbe letto come quel record (al "
        "massimo 2 commenti di fila: unite le righe, o separatele con una riga vuota)"}},
  };
  // Each case gets a fresh directory, so no case sees another's sources or outputs.
  for (const auto& c : casi) {
    // The trace names the case by its first warning, or by its first error when it has no warning.
    SCOPED_TRACE(c.avvertenze.empty() ? c.errori.front() : c.avvertenze.front());
    const scenari d;
    d.scrivi(c.linea, c.servizio);
    // Every case runs compatta on the author's scenario Prova 4711.
    const auto e = d.esegui({"compatta", "scenari", "Prova", "4711"});
    EXPECT_EQ(e.stato, c.stato) << e.errori;
    for (const std::string& avviso : c.avvertenze) {
      // The part before "..." is what the program must print. Without "...", find gives npos and
      // substr keeps the whole warning.
      const std::string citato = avviso.substr(0, avviso.find("..."));
      // The guide must quote the full text between backticks, "..." included.
      EXPECT_NE(guida().find("`" + avviso + "`"), std::string::npos)
          << "the guide does not quote: " << avviso;
      // The program must print the warning after ": attenzione: ", on whatever file and line it
      // names.
      EXPECT_NE(e.errori.find(": attenzione: " + citato), std::string::npos)
          << "no warning: " << citato << "\ngot:\n"
          << e.errori;
    }
    for (const std::string& errore : c.errori) {
      // The model must stand in the guide as a cell of its table, in backticks between bars.
      EXPECT_NE(guida().find("| `" + errore + "` |"), std::string::npos)
          << "the guide's table of errors does not give: " << errore;
      // At least one line of standard error must carry ": errore: " with the text after it
      // matching the model from its start.
      const std::vector<std::string> righe = prove::righe_uscita(e.errori);
      EXPECT_TRUE(std::any_of(
          righe.begin(), righe.end(),
          [&](const std::string& r) {
            const std::size_t dopo = r.find(": errore: ");
            return dopo != std::string::npos &&
                   come_nella_tabella(errore, r.substr(dopo + std::string(": errore: ").size()));
          }))
          << "no error as the guide gives it: " << errore << "\ngot:\n"
          << e.errori;
    }
  }
}

// The other outputs the guide shows, from the situations it describes.
TEST(Guida, ItsOtherExamplesAreTheProgramsOutput) {
  // A usage error.
  {
    // compatta without LINEA is a usage error, with status 2 and one line naming the missing
    // argument.
    const scenari d;
    const auto e = d.esegui({"compatta", "scenari"});
    EXPECT_EQ(e.stato, 2);
    EXPECT_EQ(e.errori,
              "compattatore compatta: manca LINEA (vedere 'compattatore compatta --help')\n");
    nella_guida(e.errori);
  }
  // spiega at the built-in slowdown's warning cell.
  {
    const scenari d;
    // spiega needs the built-in sources in scenari, so they are exported first.
    ASSERT_EQ(d.esegui({"esporta", "scenari"}).stato, 0);
    const auto e = d.esegui({"spiega", "scenari", "Quarve_Lentra", "58213", "--cella", "1477"});
    EXPECT_EQ(e.stato, 0) << e.errori;
    // The whole output of spiega must appear in the guide as one fenced block, fences included.
    EXPECT_NE(guida().find("```\n" + e.uscita + "```\n"), std::string::npos)
        << "the guide does not show:\n"
        << e.uscita;
    // The same slowdown's line, and the records written at 17400 m.
    const auto r = d.esegui(
        {"spiega", "scenari", "Quarve_Lentra", "58213", "--riga", "Quarve_Lentra_58213-.txt:48"});
    EXPECT_EQ(r.stato, 0) << r.errori;
    EXPECT_NE(guida().find("```\n" + r.uscita + "```\n"), std::string::npos)
        << "the guide does not show:\n"
        << r.uscita;
    // At 17400 m only the first four lines of the output are checked, as one block.
    const auto m = d.esegui({"spiega", "scenari", "Quarve_Lentra", "58213", "17400"});
    const std::vector<std::string> righe = prove::righe_uscita(m.uscita);
    // Fewer than four lines would leave the indexes below out of range, so the test stops there.
    ASSERT_GE(righe.size(), 4u);
    EXPECT_NE(guida().find("```\n" + righe[0] + "\n" + righe[1] + "\n" + righe[2] + "\n" +
                           righe[3] + "\n```\n"),
              std::string::npos)
        << m.uscita;
  }
  // Who stands in the way: the grid's end and the record that sized it.
  {
    const scenari d;
    d.scrivi(prove::con(testo_da_righe(righe_linea_nuova()), "lunghezza percorso,    6000",
                        "lunghezza percorso,    0"),
             testo_da_righe(righe_treno_nuovo()));
    prove::scrivi_tutto(d.percorso() / "scenari" / "Prova_linea.txt",
                        prove::con(prove::leggi_tutto(d.percorso() / "scenari" / "Prova_linea.txt"),
                                   "[fine]", "pendenza,  7100,    0\r\n[fine]"));
    const auto e = d.esegui({"compatta", "scenari", "Prova", "4711"});
    EXPECT_EQ(e.stato, 1);
    const std::string atteso =
        " Errore n. 15\nPosizione: 7100 m\nscenari/Prova_linea.txt:32: posizione fuori dalla "
        "griglia del percorso: la posizione 7100 supera il massimo di 6900 m; la griglia arriva a "
        "7000 m (lunghezza del percorso 0 m, scenari/Prova_linea.txt:6)\n";
    // The error must be in standard error and, exactly as written, a block of the guide.
    EXPECT_NE(e.errori.find(atteso), std::string::npos) << e.errori;
    EXPECT_NE(guida().find("```\n" + atteso + "```\n"), std::string::npos);
  }
}

// Section 13 is the field table, as riferimento_campi() writes it, between
// its two marks.
// Section 14: the papers of nuovo's scenario with the guide's data file, its
// error, and the line with a second train, as the guide shows them. The
// papers are ASCII here, so the guide shows them byte for byte but for CR.
TEST(Guida, ThePapersOfNuovosScenarioAreAsWritten) {
  const scenari base;
  const fs::path dir = base.percorso() / "scenari";
  ASSERT_EQ(base.esegui({"nuovo", "scenari", "Prova", "4711"}).stato, 0);
  // The data file as the guide writes it.
  const std::string inizio = "```\nDocumenti del treno 4711\n";
  const std::size_t a = guida().find(inizio);
  ASSERT_NE(a, std::string::npos);
  // a points at the opening fence and a + 4 skips "```\n". b is the closing fence, so the
  // substring is only the block's body.
  const std::size_t b = guida().find("```\n", a + 4);
  std::string dati;
  for (const std::string& r : prove::righe_uscita(guida().substr(a + 4, b - a - 4)))
    dati += r + "\r\n";
  prove::scrivi_tutto(dir / "Prova_4711_documenti.txt", dati);
  // Drops every CR so a paper compares with the guide's blocks, which carry none.
  const auto senza_cr = [](const std::string& t) {
    std::string r;
    for (const char c : t)
      if (c != '\r') r += c;
    return r;
  };

  // documenti must succeed and write nothing to standard error, and its report must be a block of
  // the guide.
  const auto e = base.esegui({"documenti", "scenari", "Prova", "4711"});
  EXPECT_EQ(e.stato, 0) << e.errori;
  EXPECT_EQ(e.errori, "");
  EXPECT_NE(guida().find("```\n" + e.uscita + "```\n"), std::string::npos) << e.uscita;
  for (const char* carta : {"Prova_4711_scheda_treno.txt", "Prova_4711_rallentamenti.txt"}) {
    const std::string testo = senza_cr(prove::leggi_tutto(dir / carta));
    EXPECT_NE(guida().find("```\n" + testo + "```\n"), std::string::npos) << carta;
  }

  // ARRIVO misspelled must give an error whose whole message is a block of the guide. The data
  // file is then put back for the steps after.
  prove::scrivi_tutto(dir / "Prova_4711_documenti.txt",
                      prove::con(dati, "ARRIVO,   1", "ARIVO,   1"));
  const auto sbagliato = base.esegui({"documenti", "scenari", "Prova", "4711"});
  EXPECT_EQ(sbagliato.stato, 1);
  EXPECT_NE(guida().find("```\n" + sbagliato.errori + "```\n"), std::string::npos)
      << sbagliato.errori;
  prove::scrivi_tutto(dir / "Prova_4711_documenti.txt", dati);

  // The second train, edited as the guide says.
  std::string servizio = prove::leggi_tutto(dir / "Prova_4711-.txt");
  // The second train runs an hour later, on its clock and at both stations, and has no slowdown.
  servizio = prove::con(servizio, "orologio,    7,   58,    0", "orologio,    8,   58,    0");
  servizio = prove::con(servizio, "   8, 0, 0, PARTENZA", "   9, 0, 0, PARTENZA");
  servizio = prove::con(servizio, "   8, 6, 0, ARRIVO", "   9, 6, 0, ARRIVO");
  servizio = prove::con(servizio, "rallentamento,  3500,    40,  300, 1,  0,  0\r\n", "");
  nella_guida("orologio,    8,   58,    0");
  prove::scrivi_tutto(dir / "Prova_4712-.txt", servizio);
  // documenti on the whole line, with no train named, makes the papers of both trains.
  const auto linea = base.esegui({"documenti", "scenari", "Prova"});
  EXPECT_EQ(linea.stato, 0) << linea.errori;
  EXPECT_NE(guida().find("```\n" + linea.uscita + "```\n"), std::string::npos) << linea.uscita;
  const std::vector<std::string> scheda =
      prove::righe_uscita(senza_cr(prove::leggi_tutto(dir / "Prova_4712_scheda_treno.txt")));
  std::string righe;
  for (std::size_t i = 16; i < 20; ++i) righe += scheda[i] + "\n";
  EXPECT_NE(guida().find("```\n" + righe + "```\n"), std::string::npos) << righe;
  const std::string ordine = prove::leggi_tutto(dir / "Prova_4712_rallentamenti.txt");
  const std::vector<std::string> o = prove::righe_uscita(senza_cr(ordine));
  nella_guida(o[6]);
  // With the slowdown removed, every line from index 12 to 37 must equal the one at index 12.
  for (std::size_t i = 12; i < 38; ++i) EXPECT_EQ(o[i], o[12]) << "an empty table";

  // Section 15: the two trains compacted and checked as one line, then a
  // train in error, a train whose source is gone, a line made shorter.
  const auto in_blocco = [&](const std::string& testo) {
    EXPECT_NE(guida().find("```\n" + testo + "```\n"), std::string::npos) << testo;
  };
  const auto compattata = base.esegui({"compatta", "scenari", "Prova"});
  EXPECT_EQ(compattata.stato, 0) << compattata.errori;
  in_blocco(compattata.uscita);
  const auto controllata = base.esegui({"controlla", "scenari", "Prova"});
  EXPECT_EQ(controllata.stato, 0) << controllata.errori;
  in_blocco(controllata.uscita);
  // Runs inside scenari with ".", so the dependency file names its files as the guide shows them.
  // Prova.d is then removed so that it stays out of later runs.
  const auto dipendenze = prove::esegui(
      {COMPATTATORE_EXE, "compatta", ".", "Prova", "-q", "--dipendenze", "Prova.d"}, dir);
  EXPECT_EQ(dipendenze.stato, 0) << dipendenze.errori;
  in_blocco(prove::leggi_tutto(dir / "Prova.d"));
  fs::remove(dir / "Prova.d");
  // A signal at 27000 m on a line of 6000 m makes the second train fail. Only the last two lines
  // of standard error are checked as a block.
  prove::scrivi_tutto(dir / "Prova_4712-.txt",
                      prove::con(servizio, "segnale,  2700", "segnale,  27000"));
  const auto in_errore = base.esegui({"compatta", "scenari", "Prova"});
  EXPECT_EQ(in_errore.stato, 1);
  const std::vector<std::string> righe_errore = prove::righe_uscita(in_errore.errori);
  ASSERT_GE(righe_errore.size(), 2u) << in_errore.errori;
  in_blocco(righe_errore[righe_errore.size() - 2] + "\n" + righe_errore.back() + "\n");
  // The good source comes back and the line is compacted again, so its outputs exist before its
  // source goes away.
  prove::scrivi_tutto(dir / "Prova_4712-.txt", servizio);
  ASSERT_EQ(base.esegui({"compatta", "scenari", "Prova", "-q"}).stato, 0);
  // With the second train's source renamed away, compatta still exits 0. The first line of
  // standard error must be a block of the guide.
  fs::rename(dir / "Prova_4712-.txt", dir / "Prova_4712-.txt.tolto");
  const auto senza_sorgente = base.esegui({"compatta", "scenari", "Prova", "-q"});
  EXPECT_EQ(senza_sorgente.stato, 0) << senza_sorgente.errori;
  in_blocco(prove::righe_uscita(senza_sorgente.errori).at(0) + "\n");
  fs::rename(dir / "Prova_4712-.txt.tolto", dir / "Prova_4712-.txt");
  const std::string linea_scritta = prove::leggi_tutto(dir / "Prova_linea.txt");
  // The line is shortened from 6000 m to 5500 m. Each line of controlla's output that mentions the
  // train's grid must be a block of the guide.
  prove::scrivi_tutto(
      dir / "Prova_linea.txt",
      prove::con(linea_scritta, "lunghezza percorso,    6000", "lunghezza percorso,    5500"));
  const auto piu_corta = base.esegui({"controlla", "scenari", "Prova", "4711"});
  for (const std::string& r : prove::righe_uscita(piu_corta.uscita))
    if (r.find("la griglia del treno") != std::string::npos) in_blocco(r + "\n");
}

TEST(Guida, TheFieldReferenceIsTheFieldTable) {
  const std::string inizio = "<!-- inizio del riferimento dei campi -->\n";
  const std::string fine = "<!-- fine del riferimento dei campi -->\n";
  const std::size_t a = guida().find(inizio);
  const std::size_t b = guida().find(fine);
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  // The text strictly between the two marks, the marks' own lines excluded.
  const std::string scritto = guida().substr(a + inizio.size(), b - a - inizio.size());
  // The marks stand on lines of their own with a blank line on each side, hence a newline on each
  // side of the table.
  const std::string atteso = "\n" + riferimento_campi() + "\n";
  // On a mismatch the expected text is written to a file beside the tests before the failure, so
  // it can be pasted between the marks.
  if (scritto != atteso) {
    const fs::path file = fs::path(COMPATTATORE_CARTELLA_PROVE) / "riferimento_campi.md";
    prove::scrivi_tutto(file, atteso);
    ADD_FAILURE() << "section 13 of the guide differs from the field table: the table's text is "
                  << file << ", to put between the two marks";
  }
}

}  // namespace
}  // namespace compattatore
