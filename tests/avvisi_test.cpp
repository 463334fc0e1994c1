// What an author is told: a warning for every mistake that would otherwise
// lose something silently, errors that name the other party and the cause,
// --rigoroso, and the line a success prints. Each mistake is the built-in
// sources, renamed Valbruna/2417, with one edit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/processo.h"
#include "tests/scenario_piccolo.h"
#include "tests/testi_prova.h"

namespace compattatore {
namespace {

namespace fs = std::filesystem;
using prove::cartella_temporanea;
using prove::esegui;

// References to the built-in line and service sources supplied by prove, bound once for the whole
// file. Every table below builds its edited copies from them.
const std::string& linea_incorporata = prove::linea_incorporata();
const std::string& servizio_incorporato = prove::servizio_incorporato();
using prove::con;
using prove::righe_uscita;

// Valbruna/2417 in a fresh directory, with the two sources given.
struct scenario_valbruna : prove::scenario_in_cartella {
  // Each scenario is a fresh directory named for author, line and train. The two sources are
  // written at construction, so any command run later on it reads exactly the texts given. The
  // expected messages name them Valbruna_linea.txt and Valbruna_2417-.txt.
  scenario_valbruna(const std::string& linea, const std::string& servizio)
      : scenario_in_cartella("autore", "Valbruna", "2417") {
    scrivi(linea, servizio);
  }
  // Runs the program's compatta command on this directory with the given options. It returns that
  // run's exit status, standard output and standard error, as stato, uscita and errori.
  prove::esito_processo compatta(const std::vector<std::string>& opzioni = {}) const {
    return comando("compatta", opzioni);
  }
  // The path of a scenario file as the expected messages spell it. Building the expected lines
  // from it keeps them valid whatever temporary directory the scenario got.
  std::string file(const std::string& nome) const { return (dir() / nome).string(); }
  // What compaction wrote: every file of the directory by name with its contents, minus the .txt
  // sources. Comparing two such maps compares bytes, and an empty map shows that a refused run
  // wrote nothing.
  std::map<std::string, std::string> compattati() const {
    auto tutti = prove::contenuto_cartella(dir());
    std::erase_if(tutti, [](const auto& f) { return f.first.ends_with(".txt"); });
    return tutti;
  }
};

// Emits the two bytes FF FE, then each byte of the text followed by a zero byte. For ASCII text
// this is little-endian UTF-16 with its byte-order mark. A case that drops the first two bytes
// gets the same text without the mark.
std::string utf16(const std::string& testo) {
  std::string u = "\xFF\xFE";
  for (char c : testo) u += std::string{c, '\0'};
  return u;
}

// One mistake in an author's sources and what it must be told as: a warning,
// or an author's error (no number: the scenario is refused).
enum class gravita { avviso, errore };
// One mistake: both sources with one edit applied, the file and line its message must name, and
// the start of the message text. Unless set otherwise, a case is a warning whose written files are
// not compared with the untouched ones.
struct sbaglio {
  const char* nome;
  std::string linea, servizio;
  const char* file;  // the message's file
  int riga;          // and line; 0 for the file as a whole
  std::string testo;
  gravita g = gravita::avviso;
  // The reader reads it as the sources without the mistake: the same files.
  bool stessi_byte = false;
};

// compatta tells it at its line: a warning goes on (and --rigoroso stops
// it), an error writes nothing and controlla lists it as an error too.
void verifica(const sbaglio& c, const std::map<std::string, std::string>& senza_sbaglio) {
  // All cases run inside one test, so the trace labels each failure with the name of the case that
  // produced it.
  SCOPED_TRACE(c.nome);
  const bool errore = c.g == gravita::errore;
  const scenario_valbruna s(c.linea, c.servizio);
  // Example: riga 31 of Valbruna_2417-.txt as a warning expects a line starting
  // "<dir>/Valbruna_2417-.txt:31: attenzione: ". With riga 0 the number and its colon are dropped,
  // giving "<dir>/Valbruna_2417-.txt: attenzione: ".
  std::string dove = s.file(c.file) + ":";
  if (c.riga > 0) dove += std::to_string(c.riga) + ":";
  const std::string atteso = dove + (errore ? " errore: " : " attenzione: ") + c.testo;
  // Any output line may match, and only its start is compared. A case may therefore quote just the
  // beginning of a long message, and other messages may come before or after it.
  const auto ha_la_riga = [&](const std::string& testo) {
    for (const std::string& r : righe_uscita(testo))
      if (r.starts_with(atteso)) return true;
    return false;
  };
  const auto e = s.compatta();
  EXPECT_TRUE(ha_la_riga(e.errori)) << "expected a line starting with:\n"
                                    << atteso << "\ngot:\n"
                                    << e.errori;
  // An error must end the run with status 1 and leave no compacted file. Standard error must end
  // with the summary that nothing was written. controlla must then reject the same sources with
  // status 1, printing the same line on its standard output.
  if (errore) {
    EXPECT_EQ(e.stato, 1) << e.errori;
    EXPECT_TRUE(s.compattati().empty());
    const auto r = righe_uscita(e.errori);
    EXPECT_TRUE(!r.empty() && r.back().ends_with(" nelle sorgenti: nessun file scritto"))
        << e.errori;
    const auto v = s.comando("controlla");
    EXPECT_EQ(v.stato, 1);
    EXPECT_TRUE(ha_la_riga(v.uscita)) << v.uscita;
    return;
  }
  // A warning lets compatta succeed. When the reader reads the edited sources as the untouched
  // ones, the written files must match the untouched run's byte for byte.
  EXPECT_EQ(e.stato, 0) << e.errori;
  if (c.stessi_byte) {
    EXPECT_TRUE(s.compattati() == senza_sbaglio);
  }
  // With --rigoroso the same mistake writes nothing.
  const scenario_valbruna r(c.linea, c.servizio);
  // A second, fresh directory is used because s already holds the files of its successful run.
  // Only an empty one can show that --rigoroso turns the same warning into status 1 with nothing
  // written.
  const auto f = r.compatta({"--rigoroso"});
  EXPECT_EQ(f.stato, 1) << f.errori;
  EXPECT_TRUE(r.compattati().empty());
  EXPECT_NE(f.errori.find("con --rigoroso: nessun file scritto"), std::string::npos);
}

TEST(ErroriAutore, EachSilentLossIsToldAtItsLine) {
  // The compacted files of the untouched sources, for the mistakes that the
  // reader reads alike.
  const scenario_valbruna pulito(linea_incorporata, servizio_incorporato);
  // The untouched built-in sources must compact cleanly. Their files are the reference that every
  // stessi_byte case is compared against.
  ASSERT_EQ(pulito.compatta().stato, 0);
  const auto attesi = pulito.compattati();

  const std::string& L = linea_incorporata;
  const std::string& S = servizio_incorporato;
  const std::string travegno =
      "stazione,   35500,  4, 1000,  0, 1, 0,  4,1,1,  4,2,2,   30,   0, 0, 0, TRAVEGNO";
  // The signal record at 17400 m, which lands in cell 349 (17450 m). One case adds an eighteenth
  // field to it, another raises s1 to 300.
  const std::string segnale = "segnale,   17400,   2, 3, 1,  0, 0,    2,  2,0,0, 0";
  // The board case inserts a max-speed board at 35900 m ahead of [indicazioni] in the line source.
  // It lands in cell 719 (35950 m), which TRAVEGNO's stop also needs; the stop replaces it, and
  // the warning names the board.
  const gravita errore = gravita::errore;
  // Worked numbers the cases expect. A curve at 1850 m of 300 m ends at 2150 m, so one at 2000 m
  // starts inside it. Likewise 105900 + 300 = 106200 m passes the 106000 m route. The expected
  // gradients and adhesion equal the low byte of the value written: 200 gives -56 (200 - 256),
  // 2147483647 gives -1, 300 gives 44 (300 - 256). Finally, 84 minutes read as 1 h 24, hence
  // 1.24.00.
  const sbaglio casi[] = {
      {"station without its name", L, con(S, travegno, travegno.substr(0, travegno.rfind(','))),
       "Valbruna_2417-.txt", 31,
       "il record \"stazione\" prende campi dalla riga 32, a cominciare da \"stazione\": gli "
       "manca un campo, e il record \"stazione\" della riga 32 non viene letto",
       errore},
      {"text board without its text",
       con(L, "cartello_indicatore,  2800,   (PONTE SUL QUARNA)", "cartello_indicatore,  2800"), S,
       "Valbruna_linea.txt", 131, "il record \"cartello_indicatore\" prende campi dalla riga 132",
       errore},
      {"quote closed three lines on", L,
       con(con(S, "0,55, 0, QUARVE", "0,55, 0, \"QUARVE"), "0, 0, 0, ORMENTE",
           "0, 0, 0, ORMENTE\""),
       "Valbruna_2417-.txt", 23,
       "il testo tra virgolette aperto alla riga 23 si chiude alla riga 26: contiene i fine riga "
       "e tutto cio' che sta in mezzo, che non viene letto come record",
       errore},
      {"[curve] mistyped", con(L, "[curve]", "[cruve"), S, "Valbruna_linea.txt", 11,
       "\"curvad5\" e' un record della parte dei dati, ma sta ancora nella parte [generale]",
       errore},
      {"capital S in sfondo", con(L, "sfondo uno", "Sfondo uno"), S, "Valbruna_linea.txt", 6,
       "\"Sfondo uno\" non e' il record \"sfondo uno\": le sue parole \"sfondo\" e \"uno\" vanno "
       "scritte in minuscolo",
       errore},
      {"curve keyword in words", con(L, "curvad5,  1850", "curva destra 3,  1850"), S,
       "Valbruna_linea.txt", 11,
       "la parola chiave \"curva destra 3\" non ha la forma curvadN o curvasN: e' letta come curva "
       "a sinistra (contiene una s) di grado 3"},
      {"curve keyword with two degree digits", con(L, "curvad5,  1850", "curvad52,  1850"), S,
       "Valbruna_linea.txt", 11,
       "la parola chiave \"curvad52\" non ha la forma curvadN o curvasN: e' letta come curva a "
       "destra di grado 2"},
      {"curve of negative length", con(L, "curvad5,  1850,  300", "curvad5,  1850,  -300"), S,
       "Valbruna_linea.txt", 11, "curva di lunghezza -300: nessun tratto curvo viene tracciato"},
      {"curve over the one before", con(L, "curvas6,  2600,  300", "curvas6,  2000,  300"), S,
       "Valbruna_linea.txt", 12,
       "la curva comincia a 2000 m, prima della fine della curva della riga 11 (2150 m)"},
      {"curve past the route", con(L, "curvad4,  99800,  300", "curvad4,  105900,  300"), S,
       "Valbruna_linea.txt", 64,
       "la curva finisce a 106200 m, oltre la fine del percorso (106000 m)"},
      {"empty service source", L, "", "Valbruna_2417-.txt", 0,
       "il file del servizio e' vuoto: nessun suo dato viene letto", errore},
      {"service source with only [generale]", L, ".\r\n[generale]\r\n[fine]\r\n",
       "Valbruna_2417-.txt", 0, "nessun segnale nel file del servizio"},
      {"service source in UTF-16", L, utf16(S), "Valbruna_2417-.txt", 0,
       "nessun \"[generale]\": nessun dato del file viene letto; probabile causa: il file e' in "
       "UTF-16",
       errore},
      {"a field too many", L, con(S, segnale, segnale + ", 0"), "Valbruna_2417-.txt", 57,
       "voci in piu' dopo il record \"segnale\": \"0\" e il resto della riga vengono ignorati (il "
       "record e' stato letto)",
       gravita::avviso, true},
      {"gradient of 200", con(L, "pendenza,  1900,   15", "pendenza,  1900,   200"), S,
       "Valbruna_linea.txt", 67,
       "pendenza 200 fuori dall'intervallo da -100 a 155: il simulatore riceve -56"},
      {"the largest gradient a field holds",
       con(L, "pendenza,  1900,   15", "pendenza,  1900,   2147483647"), S, "Valbruna_linea.txt",
       67, "pendenza 2147483647 fuori dall'intervallo da -100 a 155: il simulatore riceve -1"},
      {"adhesion of 300", L, con(S, "aderenza,   18000,    90", "aderenza,   18000,    300"),
       "Valbruna_2417-.txt", 9,
       "aderenza 300 fuori dall'intervallo da 0 a 255: il simulatore riceve 44"},
      {"84 minutes", L, con(S, "30,   0, 0, 0, TRAVEGNO", "30,   0,84, 0, TRAVEGNO"),
       "Valbruna_2417-.txt", 31,
       "minuti 84 fuori dall'intervallo da 0 a 59: il simulatore riceve l'orario 1.24.00"},
      {"negative car count", L, con(S, "numero vetture,    11", "numero vetture,    -3"),
       "Valbruna_2417-.txt", 3, "numero di vetture negativo: -3"},
      {"signal field above 255", L,
       con(S, segnale, "segnale,   17400,   2, 300, 1,  0, 0,    2,  2,0,0, 0"),
       "Valbruna_2417-.txt", 57,
       "s1 300 fuori dall'intervallo da 0 a 9: il simulatore legge male i valori del segnale"},
      {"speed not a multiple of 5", L,
       con(S, "velocita,       0,    75", "velocita,       0,    77"), "Valbruna_2417-.txt", 12,
       "velocita' di 77 km/h, non multipla di 5: il simulatore riceve 75 km/h"},
      {"station name in UTF-8", L, con(S, ", TRAVEGNO", ", TRAV\xC3\x88GNO"), "Valbruna_2417-.txt",
       31, "il testo \"TRAV\\xC3\\x88GNO\" sembra scritto in UTF-8"},
      {"unknown section header", L, con(S, "[segnali]", "[segnalli]"), "Valbruna_2417-.txt", 49,
       "intestazione di sezione sconosciuta \"[segnalli]\", ignorata", gravita::avviso, true},
      // TRAVEGNO's stop cell 719 holds a board.
      {"station stop over a board",
       con(L, "[indicazioni]",
           "indicatori_vmax,  35900,  60,  60,  60,  0,  ,  ,  ,  0\r\n"
           "[indicazioni]"),
       S, "Valbruna_2417-.txt", 31,
       "la fermata nella cella 719 (35950 m) sostituisce l'indicatore velocita' massima di "},
      {"signal approach code over a station's", L,
       con(S, "[codici]", "segnale,   36200,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n[codici]"),
       "Valbruna_2417-.txt", 93,
       "il codice di avvicinamento 44 nella cella 717 (35850 m) "
       "sostituisce il codice 82 di "},
  };
  // Each case gets its own directories, a plain one and, for warnings, a second for --rigoroso, so
  // no case sees another's files.
  for (const sbaglio& c : casi) verifica(c, attesi);
}

// The mistakes of a new author, each one edit of a small sound scenario: a
// change of what the simulator receives is told in the author's words, a
// file or record lost is an error, and a fault is named for its cause.
TEST(ErroriAutore, EachMistakeOfASmallScenarioIsToldAtItsLine) {
  const std::string& L = prove::linea_valida;
  const std::string& S = prove::servizio_valido;
  // The small sound scenario of testi_prova must compact with an empty standard error. Any message
  // a case then gets comes from its one edit.
  const scenario_valbruna pulito(L, S);
  {
    const auto e = pulito.compatta();
    ASSERT_EQ(e.stato, 0);
    ASSERT_EQ(e.errori, "");
  }
  const auto attesi = pulito.compattati();
  // The names the messages give the line source and the service source of the small scenario.
  const char* const F = "Valbruna_linea.txt";
  const char* const T = "Valbruna_2417-.txt";
  // The small scenario's signal at 2700 m. The signal-time case sets its last field to 50, which
  // the simulator is expected to receive as 101.
  const std::string segnale_2700 = "segnale,    2700,   2, 4, 0,  0, 0,    2,  2,0,0, 0";
  const auto prima_dei_segnali = [&](const std::string& righe) {
    return con(S, "[segnali]", righe + "\r\n[segnali]");
  };
  const gravita errore = gravita::errore;
  const gravita avviso = gravita::avviso;
  // Worked numbers. A slowdown at 5000 m starts in cell 101; at length -600 its end falls in cell
  // 89, not after the start, so the record is refused. Mountain stretches ending at 4000 m and
  // starting at 4100 m are 100 m apart, within 150 m, so they are joined. At hour 7, 75 minutes
  // read as 8.15.00. A signal at 10500 m lands in cell 211 (10550 m), past the 10000 m route.
  const sbaglio casi[] = {
      // What the simulator receives changed, told.
      {"gradient rows out of order",
       con(L, "pendenza,  1900,   15", "pendenza,  5000,   -8\r\npendenza,  1900,   15"), S, F, 15,
       "riga fuori ordine: pendenza a 1900 m dopo quella a 5000 m della riga 14; il simulatore "
       "riceve pendenza 15 solo da 5050 m, pendenza -8 (riga 14) solo da 5000 a 5050 m, e da "
       "1900 a 5000 m il valore delle righe prima (scrivete le righe in ordine di posizione)"},
      {"two gradient rows in one cell",
       con(L, "pendenza,  1900,   15", "pendenza,  1900,   15\r\npendenza,  1920,   18"), S, F, 15,
       "pendenza a 1920 m nella stessa cella di quella a 1900 m della riga 14: il simulatore "
       "riceve pendenza 15 (riga 14) da 1900 a 1950 m e pendenza 18 solo da 1950 m"},
      {"line speed from 1000 m", L, con(S, "velocita,       0,    75", "velocita,    1000,    75"),
       T, 10,
       "la prima riga velocita' e' a 1000 m: da 0 a 1000 m il simulatore riceve velocita' 0 km/h "
       "(scrivete prima una riga a 0 m)"},
      {"two line speed rows at 0", L,
       con(S, "velocita,       0,    75", "velocita,       0,    60\r\nvelocita,       0,    75"),
       T, 11,
       "velocita' a 0 m dopo quella a 0 m della riga 10: velocita' 60 km/h (riga 10) non arriva "
       "a nessuna cella, e al suo posto il simulatore riceve velocita' 75 km/h"},
      {"no adhesion row", L, con(S, "aderenza,       0,   110\r\n", ""), T, 0,
       "nessuna riga aderenza nel file del servizio: l'aderenza e' 0 ovunque"},
      {"a negative line speed", L, prima_dei_segnali("velocita, 5000, -2"), T, 14,
       "velocita' di -2 km/h, non multipla di 5: il simulatore riceve 0 km/h"},
      {"station time earlier than the one before", L, con(S, "1,5, 0, SECONDA", "0,50, 0, SECONDA"),
       T, 13,
       "orario 0.50.00, non dopo quello di PRIMA (0.55.00, riga 12), che la precede lungo la "
       "linea: il simulatore riceve gli orari come scritti"},
      {"75 minutes", L, con(S, "1,5, 0, SECONDA", "7,75, 0, SECONDA"), T, 13,
       "minuti 75 fuori dall'intervallo da 0 a 59: il simulatore riceve l'orario 8.15.00"},
      {"route shortened before a station",
       con(L, "lunghezza percorso,    10000", "lunghezza percorso,    8000"), S, T, 13,
       "la fermata nella cella 185 (9250 m) e' oltre la fine del percorso (8000 m): il treno non "
       "ci arriva"},
      {"a signal past the route's end", L,
       con(S, "[fine]", "segnale,   10500,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n[fine]"), T, 17,
       "il segnale nella cella 211 (10550 m) e' oltre la fine del percorso (10000 m): il treno "
       "non ci arriva"},
      {"signal time 50", L,
       con(S, segnale_2700, "segnale,    2700,   2, 4, 0,  0, 0,    2,  2,0,0, 50"), T, 16,
       "tempo 50: il simulatore riceve 101 (un tempo da 1 a 100 vale 101)"},
      {"a check point at -60 km/h", L, prima_dei_segnali("abbattimento,  5000,  -60"), T, 14,
       "abbattimento a -60 km/h: con 0 o meno l'abbattimento e' nullo"},
      {"pre-warning asked near the start", L,
       prima_dei_segnali("rallentamento,   1400,    50,  100, 1,  1,  0"), T, 14,
       "f_ta 1 ignorato: un rallentamento che comincia entro 1500 m non ha avviso ne' preavvisi"},
      {"codice_5 with a short zone", L,
       con(S, "9000,  4,  600,  0, 0, 0", "9000,  4,  500,  0, 1, 0"), T, 13,
       "codice_5 1 azzerato: con una zona piu' corta di 600 m il simulatore riceve 0"},
      {"codice_4 on a type 6 station", L,
       con(S, "9000,  4,  600,  0, 0, 0", "9000,  6,  600,  0, 0, 1"), T, 13,
       "codice_4 1 azzerato: per una stazione di tipo 5, 6, 7 o 8 il simulatore riceve 0"},
      {"mountain stretches 100 m apart",
       con(L, "[pendenze]", "montagna, 3000, 4000, 11\r\nmontagna, 4100, 5000, 12\r\n[pendenze]"),
       S, F, 13,
       "il tratto comincia a 4100 m, non piu' di 150 m dopo la fine del tratto della riga 12 "
       "(4000 m): il simulatore riceve il tipo 3 (tratti uniti) invece di 2"},
      {"two chainage references with one first value",
       con(L, "progressiva chilometrica due,    0,", "progressiva chilometrica due,    1000,"), S,
       F, 4,
       "i valori della progressiva chilometrica due (1000, 0, 0) non arrivano al simulatore, che "
       "riceve 0: il primo valore piu' grande delle tre progressive e' di piu' d'una"},
      {"sfondo uno twice", con(L, "sfondo tre,    1", "sfondo tre,    1\r\nsfondo uno,    4000"), S,
       F, 9, "secondo record \"sfondo uno\": sostituisce quello della riga 6", avviso, true},
      {"a keyword with two records' words", L,
       con(S, "sabbia,    300", "sabbia vetture,    300, 11"), T, 5,
       "la parola chiave \"sabbia vetture\" contiene le parole di due record, \"numero vetture\" e "
       "\"sabbia\": li legge entrambi"},
      {"an author's check point capped by the marking pass", L,
       con(prima_dei_segnali("rallentamento,   5000,    50,  100, 1,  0,  0\r\n"
                             "abbattimento,  3000,  200\r\nabbattimento,  2950,  200"),
           "[segnali]", "[segnali]\r\nsegnale,    3000,   1, 4, 0,  0, 0,    1,  3,0,0, 0"),
       T, 15,
       "abbattimento a 200 km/h nella cella 60, subito prima del segnale della cella 61 vicino "
       "all'avviso del rallentamento di "},
      {"text after the closing quote", L, con(S, "0,55, 0, PRIMA", "0,55, 0, \"PRIMA\" bis"), T, 12,
       "\"bis\", dopo le virgolette chiuse, non fa parte del testo e viene ignorato (mettetelo "
       "dentro le virgolette)"},
      // A file or record lost.
      {"a record before [generale]", L,
       con(S, ".\r\n[generale]", "numero vetture, 11\r\n[generale]"), T, 1,
       "\"numero vetture\" sta prima di [generale], dove tutto e' ignorato: il record non viene "
       "letto (spostatelo dopo [generale])",
       errore},
      {"service source without [generale]", L, con(S, "[generale]", "[generali]"), T, 0,
       "nessun \"[generale]\": nessun dato del file viene letto", errore},
      {"service source without [generale], in UTF-16 without its mark", L, utf16(S).substr(2), T, 0,
       "nessun \"[generale]\": nessun dato del file viene letto; probabile causa: il file e' in "
       "UTF-16 (va salvato in Windows-1252)",
       errore},
      {"slowdown of length -600", L,
       prima_dei_segnali("rallentamento,   5000,    50,  -600, 1,  0,  0"), T, 14,
       "rallentamento di lunghezza -600: la sua fine (cella 89) non cade dopo la cella d'inizio "
       "(101), e il rallentamento non finirebbe mai; record rifiutato (date al rallentamento una "
       "lunghezza di almeno 50 m)",
       errore},
      {"station without its name swallowing the next station", L,
       con(S, "0,55, 0, PRIMA", "0,55, 0"), T, 12,
       "il record \"stazione\" prende campi dalla riga 13, a cominciare da \"stazione\": gli manca "
       "un campo, e il record \"stazione\" della riga 13 non viene letto (aggiungete il campo "
       "mancante)",
       errore},
      // The cause, not the next item.
      {"keyword without its comma", L, con(S, "segnale,    1550,", "segnale    1550,"), T, 15,
       "manca la virgola dopo la parola chiave: \"segnale    1550\" va scritto \"segnale,    "
       "1550\" (il record \"segnale\" non viene letto)",
       errore},
      {"tabs as separators", con(L, "pendenza,  1900,   15", "pendenza\t1900\t15"), S, F, 14,
       "tabulazioni al posto delle virgole in \"pendenza\\t1900\\t15\": la parola chiave e i campi "
       "si separano con ','",
       errore},
      {"a blank between thousands", L, con(S, "stazione,    9000,", "stazione,    9 000,"), T, 13,
       "spazio come separatore delle migliaia in \"9 000\" (campo posizione): sarebbe letto come "
       "2 numeri, 9 e 000, e i campi dopo slitterebbero; scrivete 9000, senza separatore",
       errore},
      {"';' on one line", L,
       con(S, segnale_2700, "segnale;    2700;   2; 4; 0;  0; 0;    2;  2;0;0; 0"), T, 16,
       "';' usato come separatore in \"segnale;    2700;", errore},
      {"a comment holding a comma", L, con(S, "[stazioni]", "[stazioni]\r\n-- prima, binario 1"), T,
       12,
       "la virgola spezza il commento \"-- prima\": \"binario 1\" e il resto della riga vengono "
       "letti come parole chiave e ignorati (un commento finisce alla prima virgola: toglietela)",
       avviso, true},
      {"a comment holding a comma and a record's word", L,
       con(S, "[stazioni]", "[stazioni]\r\n-- vedi, segnale di protezione"), T, 12,
       "la virgola spezza il commento \"-- vedi\": \"segnale di protezione\" verrebbe letto come "
       "record \"segnale\"",
       errore},
      {"a third comment line holding a record's word", L,
       con(S, "[segnali]", "[segnali]\r\n-- a\r\n-- b\r\n-- segnale di protezione"), T, 17,
       "oltre il limite di 2 commenti di fila, \"-- segnale di protezione\" non e' piu' un "
       "commento e verrebbe letto come record \"segnale\"",
       errore},
      {"a comment marked with #", L, con(S, "[segnali]", "[segnali]\r\n# segnale di protezione"), T,
       15,
       "\"# segnale di protezione\" sembra un commento, ma i commenti si riconoscono dal trattino "
       "'-': verrebbe letto come record \"segnale\"",
       errore},
      {"a keyword with a dash",
       con(L, "[pendenze]", "cartello-indicatore,  2800,  (PONTE)\r\n[pendenze]"), S, F, 12,
       "la parola chiave \"cartello-indicatore\" contiene un trattino, che ne fa un commento: il "
       "record \"cartello_indicatore\" non viene letto (scrivete \"cartello_indicatore\")",
       errore},
      {"a section header holding a record's word", L, con(S, "[segnali]", "[segnale]"), T, 14,
       "l'intestazione \"[segnale]\" contiene la parola \"segnale\" e verrebbe letta come record "
       "\"segnale\", con i campi presi dalle righe seguenti: cambiatele nome",
       errore},
  };
  // Same checks as for the built-in scenario; the stessi_byte cases compare against the small
  // scenario's own untouched files.
  for (const sbaglio& c : casi) verifica(c, attesi);
}

TEST(ErroriAutore, WarningsBeyondFiftyAreCounted) {
  std::string parole;
  // Sixty lines of unknown words before [fine], each expected to raise one warning.
  for (int i = 0; i < 60; ++i) parole += "parola" + std::to_string(i) + "\r\n";
  const scenario_valbruna s(linea_incorporata,
                            con(servizio_incorporato, "[fine]", parole + "[fine]"));
  const auto e = s.compatta();
  EXPECT_EQ(e.stato, 0);
  const auto r = righe_uscita(e.errori);
  // Only fifty warnings are printed, then one line counting the 10 not shown out of 60, making 51
  // lines in all.
  ASSERT_EQ(r.size(), 51u) << e.errori;
  EXPECT_EQ(r.back(), "compattatore: altri 10 avvisi non mostrati (60 in tutto)");
}

TEST(ErroriAutore, WithoutTheTrackAnOldTrackOfAnotherLengthIsWarnedAbout) {
  const scenario_valbruna s(linea_incorporata, servizio_incorporato);
  // The first run writes the track, Valbruna_linea.dat, for the 106000 m route.
  ASSERT_EQ(s.compatta().stato, 0);
  // The route is lengthened to 108000 m while the old track stays. The rerun without the track
  // must warn that its size no longer fits: 2259964 bytes found against 2299964 needed, 40000
  // bytes more for 2000 m more route.
  prove::scrivi_tutto(
      s.dir() / "Valbruna_linea.txt",
      con(linea_incorporata, "lunghezza percorso,    106000", "lunghezza percorso,    108000"));
  // A warning only: status 0, and that single message is the whole of standard error.
  const auto e = s.compatta({"--senza-tracciato"});
  EXPECT_EQ(e.stato, 0);
  EXPECT_EQ(e.errori, s.file("Valbruna_linea.dat") +
                          ": attenzione: il tracciato gia' presente e' di 2259964 byte, ma per "
                          "un percorso di 108000 m ne servono 2299964: e' di un'altra lunghezza "
                          "del percorso (compattate senza --senza-tracciato)\n");
  // Left alone with the right length, also where a curve ends on the last
  // two metres, which the plotting then fills.
  for (const std::string& linea : {linea_incorporata, con(linea_incorporata, "[pendenze]",
                                                          "curvad1, 106000, 7000\r\n[pendenze]")}) {
    // A fresh scenario whose track has the right length. The rerun with --senza-tracciato must
    // print nothing, both for the plain line and for the one with a curve added at the route's
    // end.
    const scenario_valbruna t(linea, servizio_incorporato);
    ASSERT_EQ(t.compatta().stato, 0);
    EXPECT_EQ(t.compatta({"--senza-tracciato"}).errori, "");
  }
}

// An error names what stands in the cell it wanted, and the record that led
// to an error found after the reading.
TEST(ErroriAutore, ErrorsNameTheOtherPartyAndTheRecord) {
  const std::string& L = linea_incorporata;
  const std::string& S = servizio_incorporato;
  const std::string segnale = "segnale,   17400,   2, 3, 1,  0, 0,    2,  2,0,0, 0";
  // A max-speed board at 800 m lands in cell 17 (850 m). A second copy of it, or a text board at
  // 810 m, wants the same cell, so the error at L:99 names L:98.
  const std::string indicatore = "indicatori_vmax,  800,  75,  75,  75,  0,  ,  ,  ,  0";
  // Adds max-speed boards at 60 km/h at the given positions, ahead of [indicazioni] in the line
  // source. A board at 75000 m thus takes cell 1501 (75050 m), the slowdown's start cell.
  const auto cartelli = [&](std::initializer_list<const char*> posizioni) {
    std::string r;
    for (const char* p : posizioni)
      r += std::string("indicatori_vmax,  ") + p + ",  60,  60,  60,  0,  ,  ,  ,  0\r\n";
    return con(L, "[indicazioni]", r + "[indicazioni]");
  };
  // Each case must fail, and ultima_riga is the exact last line of standard error. In it, "L:" and
  // "S:" mark the line and service source files.
  const struct {
    const char* nome;
    std::string linea, servizio;
    std::string ultima_riga;  // FILE stands for the file's path
  } casi[] = {
      {"signal on a signal", L, con(S, segnale, segnale + "\r\n" + segnale),
       "S:58: segnale su una cella gia' occupata: cella 349 (17450 m) gia' occupata dal segnale "
       "di S:57"},
      {"board on a board", con(L, indicatore, indicatore + "\r\n" + indicatore), S,
       "L:99: indicatore di velocita' massima su una cella gia' occupata: cella 17 (850 m) gia' "
       "occupata dall'indicatore velocita' massima di L:98"},
      {"text board on a board", con(L, indicatore, indicatore + "\r\ncartello_indicatore, 810, X"),
       S,
       "L:99: cartello indicatore su una cella gia' occupata: cella 17 (850 m) gia' occupata "
       "dall'indicatore velocita' massima di L:98"},
      {"check point on a signal's cell", L,
       con(S, "[codici]", "[codici]\r\nabbattimento, 17450, 60"),
       "S:94: abbattimento su una cella gia' occupata: cella 349 (17450 m) gia' occupata dal "
       "segnale di S:57"},
      {"slowdown start on a board", cartelli({"75000"}), S,
       "S:48: inizio di rallentamento su una cella gia' occupata: cella 1501 (75050 m) gia' "
       "occupata dall'indicatore velocita' massima di L:130"},
      {"route length 0", con(L, "lunghezza percorso,    106000", "lunghezza percorso,    0"), S,
       "L:17: posizione fuori dalla griglia del percorso: la posizione 7100 supera il massimo di "
       "6900 m; la griglia arriva a 7000 m (lunghezza del percorso 0 m, L:2)"},
      // The marking pass: its errors start with the slowdown's record.
      {"11", cartelli({"72900", "72950"}),
       con(S, "[codici]", "segnale,   73000,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n[codici]"),
       "S:93: cella 1461 (73050 m): segnale vicino a un avviso di rallentamento senza posto per "
       "un abbattimento"},
      {"12", cartelli({"74650", "74700", "74750"}), S,
       "S:48: cella 1501 (75050 m): nessuna cella libera in un gruppo prima dell'inizio di un "
       "rallentamento"},
      {"13", cartelli({"75400", "75450"}), S,
       "S:48: cella 1503 (75150 m): nessuna cella libera per un abbattimento dentro o dopo un "
       "rallentamento"},
      // A station's stop written later takes the slowdown's end cell.
      {"13 without an end", L,
       con(con(S, "rallentamento,   75000,    50,  100, 1,  0,  0",
               "rallentamento,   75000,    50,  100, 1,  0,  0\r\n"
               "rallentamento,  110000,    50,  200, 1,  0,  0"),
           "[codici]",
           "[codici]\r\nstazione, 110000,  4,  600,  0, 0, 0,  1,1,0,  4,1,1,  1,  0, 0, 0, X"),
       "S:49: cella 2260 (113000 m): nessuna cella libera per un abbattimento dentro o dopo un "
       "rallentamento: il rallentamento della cella 2201 non ha una cella di fine fino "
       "all'ultima della griglia (una fermata ne ha preso il posto?)"},
      // The cause named where a numbered error is the system's.
      {"stations out of order", L,
       con(S,
           "stazione,    7900, 12,  700,  0, 1, 0,  2,1,1,  2,2,1,    0,   0, 0, 0, VALDRASCA\r\n"
           "stazione,   12400,  3,  600,  0, 0, 0,  2,1,0,  2,1,1,    0,   0, 0, 0, ORMENTE",
           "stazione,   12400,  3,  600,  0, 0, 0,  2,1,0,  2,1,1,    0,   0, 0, 0, ORMENTE\r\n"
           "stazione,    7900, 12,  700,  0, 1, 0,  2,1,1,  2,2,1,    0,   0, 0, 0, VALDRASCA"),
       "S:26: zona di stazione a meno di 350 m dalla fine della precedente: stazioni fuori "
       "ordine: VALDRASCA a 7900 m viene dopo ORMENTE a 12400 m, riga 25 (scrivete le stazioni "
       "in ordine di posizione)"},
      {"a dot between thousands", L, con(S, "stazione,    7900,", "stazione,    7.900,"),
       "S:25: errore di lettura delle sorgenti: voce \"7.900\" non e' un numero intero per il "
       "campo posizione (intero a 32 bit con segno, da -2147483648 a 2147483647); probabile "
       "causa: separatore delle migliaia (scrivete 7900, senza separatore)"},
      {"a numeric field short", L, con(S, segnale, segnale.substr(0, segnale.rfind(','))),
       "S:57: errore di lettura delle sorgenti: voce \"segnale\" non e' un numero intero per il "
       "campo tempo (intero a 32 bit con segno, da -2147483648 a 2147483647); probabile causa: al "
       "record della riga 57 manca un campo, e questa voce e' della riga 58"},
      {"1250", con(L, "indicatori_vmax,  800,", "indicatori_vmax,  20,"), S,
       "L:98: cella 1: posti riservati del marchio gia' occupati: la cella 1 e' occupata "
       "dall'indicatore velocita' massima di L:98"},
      // Bytes that would cut the message or garble a terminal, escaped.
      {"escaped bytes",
       con(L, "pendenza,  1900,   15", std::string("pendenza,  1900,   1\0\r5\xE8", 24)), S,
       "L:67: errore di lettura delle sorgenti: voce \"1\\0\\r5\\xE8\" non e' un numero intero "
       "per il campo pendenza (intero a 32 bit con segno, da -2147483648 a 2147483647)"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    const scenario_valbruna s(c.linea, c.servizio);
    const auto e = s.compatta();
    EXPECT_EQ(e.stato, 1);
    std::string atteso = c.ultima_riga;
    // Only the letter is replaced, keeping the colon. For example, "S:57" becomes
    // "<dir>/Valbruna_2417-.txt:57", the form the program prints.
    for (std::size_t p; (p = atteso.find("L:")) != std::string::npos;)
      atteso.replace(p, 1, s.file("Valbruna_linea.txt"));
    for (std::size_t p; (p = atteso.find("S:")) != std::string::npos;)
      atteso.replace(p, 1, s.file("Valbruna_2417-.txt"));
    const auto r = righe_uscita(e.errori);
    // Only the last line is compared exactly; earlier lines may hold other messages, such as
    // warnings, that the case is not about.
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), atteso);
  }
}

TEST(ErroriAutore, ASuccessSaysWhatWentIn) {
  const scenario_valbruna s(linea_incorporata, servizio_incorporato);
  // A success prints nothing on standard error and one summary line on standard output: counts of
  // stations, signals, slowdowns and added check points, then the files written.
  const auto e = s.compatta();
  EXPECT_EQ(e.stato, 0);
  EXPECT_EQ(e.errori, "");
  EXPECT_EQ(e.uscita,
            "Valbruna 2417: 106000 m, 24 stazioni, 43 segnali, 1 rallentamento, 4 abbattimenti "
            "aggiunti; scritti Valbruna_linea.dat, Valbruna_2417.sim, Valbruna_2417.dat\n");
  // Both -q and --silenzioso suppress that line, the latter also when combined with
  // --senza-tracciato.
  EXPECT_EQ(s.compatta({"-q"}).uscita, "");
  EXPECT_EQ(s.compatta({"--senza-tracciato", "--silenzioso"}).uscita, "");
}

// One file would be both the track and the grid.
TEST(ErroriAutore, ATrainCalledLineaIsRefused) {
  // Every spelling of "linea" tried here must be refused, since the train's file V_<treno>.dat
  // would then share the track's name.
  for (const char* treno : {"linea", "LINEA", "Linea"}) {
    cartella_temporanea d("linea");
    // Runs the executable directly with a directory, line V and the train name. No sources exist
    // there, and the refusal happens before anything is written.
    const auto e =
        esegui({COMPATTATORE_EXE, "compatta", d.percorso().string(), "V", treno}, d.percorso());
    // Status 2, not the 1 of rejected sources. The single error line points to the command's help,
    // and the directory must stay empty.
    EXPECT_EQ(e.stato, 2) << treno;
    EXPECT_EQ(e.errori, std::string("compattatore compatta: TRENO non puo' essere \"") + treno +
                            "\": V_" + treno +
                            ".dat sarebbe anche il tracciato (vedere 'compattatore compatta "
                            "--help')\n");
    EXPECT_TRUE(fs::is_empty(d.percorso()));
  }
}

}  // namespace
}  // namespace compattatore
