// `disegna` end to end: the page beside an author's sources, which it never
// touches, and no compacted file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/linea_tre_treni.h"
#include "tests/pagina_xml.h"
#include "tests/processo.h"
#include "tests/scenario_piccolo.h"
#include "tests/testi_prova.h"

namespace compattatore {
namespace {

namespace fs = std::filesystem;
using prove::cartella_temporanea;
using prove::esegui;
using prove::pagina_letta;

class Disegna : public ::testing::Test, protected prove::scenario_in_cartella {
 protected:
  Disegna() : scenario_in_cartella("disegna", "L", "T") {}
  prove::esito_processo disegna(const std::vector<std::string>& opzioni = {}) const {
    return comando("disegna", opzioni);
  }
};

TEST_F(Disegna, WritesThePageBesideTheSourcesAndNothingElse) {
  scrivi(prove::linea_valida, prove::servizio_valido);
  const auto prima = prove::contenuto_cartella(dir());
  const auto e = disegna();
  ASSERT_EQ(e.stato, 0) << e.errori;
  EXPECT_EQ(e.errori, "");
  EXPECT_EQ(e.uscita,
            "L T: 10000 m, 2 stazioni, 2 segnali, 0 rallentamenti, 0 abbattimenti aggiunti; "
            "scritta L_T.html\n");
  EXPECT_EQ(disegna({"-q"}).uscita, "");
  auto dopo = prove::contenuto_cartella(dir());
  ASSERT_TRUE(dopo.contains("L_T.html"));
  const pagina_letta p = pagina_letta::da_xml(dopo.at("L_T.html"));
  ASSERT_TRUE(p.valida()) << p.errori();
  EXPECT_EQ(p.cerca(p.per_id("stazioni"), "tr", "riga_stazione").size(), 2u);
  dopo.erase("L_T.html");
  EXPECT_EQ(dopo, prima);
}

TEST_F(Disegna, OutputOptionChoosesTheFileButNeverASourceOrACompactedFile) {
  scrivi(prove::linea_valida, prove::servizio_valido);
  cartella_temporanea altrove("altrove");
  const fs::path pagina = altrove.percorso() / "pagina.html";
  const auto e = disegna({"-o", pagina.string()});
  ASSERT_EQ(e.stato, 0) << e.errori;
  EXPECT_TRUE(fs::exists(pagina));
  EXPECT_FALSE(fs::exists(dir() / "L_T.html"));

  // Compacted files exist here only when the author made them.
  ASSERT_EQ(comando("compatta").stato, 0);
  const auto prima = prove::contenuto_cartella(dir());
  for (const char* bersaglio : {"L_linea.txt", "L_T-.txt", "L_linea.dat", "L_T.sim", "L_T.dat"}) {
    SCOPED_TRACE(bersaglio);
    // Written another way, through the directory's own name.
    const fs::path altro_nome = dir() / ".." / dir().filename() / bersaglio;
    const auto r = disegna({"-o", altro_nome.string()});
    EXPECT_EQ(r.stato, 2);
    EXPECT_NE(r.errori.find(std::string("e' ") + bersaglio + " dello scenario"), std::string::npos)
        << r.errori;
    EXPECT_EQ(prove::contenuto_cartella(dir()), prima);
  }
}

// With three errors and five warnings, disegna says what controlla says
// (every error and warning, the same listing and cap, how many), then where
// it wrote the page; the page shows what a check reads past the errors
// (every record but the refused ones), and its heading says so.
TEST_F(Disegna, ScenarioWithErrorsStillGetsItsPageAndSaysWhatControllaSays) {
  std::string refusi;
  for (int k = 0; k < 5; ++k)
    refusi +=
        "segnlae,    " + std::to_string(7000 + 100 * k) + ",   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n";
  const std::string servizio =
      prove::con(prove::con(prove::servizio_valido, "[fine]",
                            "segnale,    2710,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
                            "segnale,    5000,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
                            "segnale,    5010,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
                            "segnale,    6000,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
                            "segnale,    6010,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n[fine]"),
                 "[segnali]", refusi + "[segnali]");
  scrivi(prove::linea_valida, servizio);
  const auto controllo = comando("controlla");
  ASSERT_EQ(controllo.stato, 1);
  EXPECT_TRUE(controllo.uscita.ends_with("\n3 errori, 5 avvisi\n")) << controllo.uscita;
  const auto e = disegna();
  EXPECT_EQ(e.stato, 1);
  EXPECT_EQ(e.errori, controllo.uscita);
  EXPECT_EQ(e.uscita,
            "L T: 10000 m, 2 stazioni, 4 segnali, 0 rallentamenti, 0 abbattimenti aggiunti; "
            "scritta L_T.html\n");
  // -q leaves the listing, takes away the last line.
  const auto q = disegna({"-q"});
  EXPECT_EQ(q.errori, controllo.uscita);
  EXPECT_EQ(q.uscita, "");

  const pagina_letta p = pagina_letta::da_xml(prove::leggi_tutto(dir() / "L_T.html"));
  ASSERT_TRUE(p.valida()) << p.errori();
  EXPECT_EQ(pagina_letta::testo(p.cerca(p.per_id("messaggi"), "h2", "").at(0)),
            "3 errori, 5 avvisi: la pagina mostra tutto cio' che si e' potuto leggere, ogni "
            "record tranne quelli rifiutati");
  // The page lists them as controlla does, one by one.
  std::vector<std::string> messaggi;
  for (const auto* li : p.cerca(p.per_id("messaggi"), "li", ""))
    messaggi.push_back(pagina_letta::attributo(li, "class") + " " + pagina_letta::testo(li));
  ASSERT_EQ(messaggi.size(), 8u);
  const std::string s = (dir() / "L_T-.txt").string();
  EXPECT_EQ(messaggi[0],
            "avviso " + s + ":14: parola chiave sconosciuta \"segnlae\", record ignorato");
  EXPECT_EQ(messaggi[5], "errore " + s +
                             ":22: errore 16, posizione 2710 m: segnale su una cella gia' "
                             "occupata: cella 55 (2750 m) gia' occupata dal segnale di " +
                             s + ":21");
  // The signal at 5000 m, after the first refused record, is drawn.
  const auto segni = p.cerca(p.per_id("profilo"), "text", "testo_errore");
  EXPECT_EQ(segni.size(), 3u);
  const nlohmann::json dati = nlohmann::json::parse(pagina_letta::testo(p.per_id("dati")));
  bool segnale_101 = false;
  for (const auto& evento : dati["eventi"]) segnale_101 = segnale_101 || evento[0] == 101;
  EXPECT_TRUE(segnale_101);
  EXPECT_FALSE(fs::exists(dir() / "L_T.dat"));
}

TEST_F(Disegna, UsageErrors) {
  scrivi(prove::linea_valida, prove::servizio_valido);
  const struct {
    std::vector<std::string> argomenti;
    std::string messaggio;
  } casi[] = {
      {{"disegna", "/non/esiste", "L", "T"}, "DIR non e' una cartella esistente"},
      {{"disegna", "DIR", "../L", "T"}, "LINEA non puo' contenere separatori"},
      {{"disegna", "DIR", "Nessuna"}, "nessun treno della linea Nessuna"},
      {{"disegna", "DIR", "L", "T", "-o"}, "l'opzione --uscita vuole un valore"},
      {{"disegna", "DIR", "L", "T", "--tempi"}, "opzione sconosciuta: --tempi"},
      {{"disegna", "DIR", "L", "T", "-o", "/non/esiste/p.html"}, "Errore sul file /non/esiste/"},
  };
  for (const auto& c : casi) {
    std::vector<std::string> a = {COMPATTATORE_EXE};
    for (const std::string& x : c.argomenti) a.push_back(x == "DIR" ? dir().string() : x);
    const auto e = esegui(a, dir());
    EXPECT_EQ(e.stato, 2) << c.messaggio;
    EXPECT_NE(e.errori.find(c.messaggio), std::string::npos) << e.errori;
  }
  EXPECT_FALSE(fs::exists(dir() / "L_T.html"));
}

// Without TRENO, the whole line: every train's page in one, chosen among
// them, the graph of every train, the line source's findings once.
TEST_F(Disegna, LinePageHoldsEveryTrainAndTheLineSourcesFindingsOnce) {
  prove::scrivi_tre_treni(dir());
  // A misspelt keyword in the line source: every train reads it.
  prove::scrivi_tutto(dir() / "L_linea.txt", prove::con(prove::linea_autore, "[pendenze]\r\n",
                                                        "[pendenze]\r\npendneza,  100,   0\r\n"));
  const auto prima = prove::contenuto_cartella(dir());
  const auto e = esegui({COMPATTATORE_EXE, "disegna", dir().string(), "L"}, dir());
  ASSERT_EQ(e.stato, 0) << e.errori;
  const std::string sorgente_linea = (dir() / "L_linea.txt").string();
  EXPECT_EQ(e.errori, sorgente_linea +
                          ":15: attenzione: parola chiave sconosciuta \"pendneza\", record "
                          "ignorato\n0 errori, 1 avviso\n");
  const std::vector<std::string> righe = prove::righe_uscita(e.uscita);
  ASSERT_EQ(righe.size(), 4u) << e.uscita;
  EXPECT_EQ(righe[3], "linea L: 3 treni; scritta L_linea.html");

  auto dopo = prove::contenuto_cartella(dir());
  ASSERT_TRUE(dopo.contains("L_linea.html"));
  const pagina_letta p = pagina_letta::da_xml(dopo.at("L_linea.html"));
  ASSERT_TRUE(p.valida()) << p.errori();
  dopo.erase("L_linea.html");
  EXPECT_EQ(dopo, prima);

  // One choice, one train's page and one line of the graph per train, in
  // the same order.
  std::vector<std::string> scelte, modelli, linee;
  for (const auto* n : p.cerca(p.per_id("scelta_treno"), "option", ""))
    scelte.push_back(pagina_letta::attributo(n, "value"));
  for (const auto* n : p.cerca(p.radice(), "template", ""))
    modelli.push_back(pagina_letta::attributo(n, "data-treno"));
  for (const auto* n : p.cerca(p.per_id("grafico_orario"), "polyline", "corsa"))
    linee.push_back(pagina_letta::attributo(n, "data-treno"));
  std::vector<std::string> attesi = {"90", "R_2", "T"};
  std::vector<std::string> ordinati = scelte;
  std::sort(ordinati.begin(), ordinati.end());
  EXPECT_EQ(ordinati, attesi);
  EXPECT_EQ(modelli, scelte);
  EXPECT_EQ(linee, scelte);

  // Each train's page (its own stations are shown in headless chromium:
  // navigatore_test.cpp); the line's warning above them all, in no train's
  // own list nor among what the trains share.
  const auto modello = p.cerca(p.radice(), "template", "");
  for (std::size_t i = 0; i < modello.size(); ++i) {
    SCOPED_TRACE(scelte[i]);
    EXPECT_TRUE(p.cerca(modello[i], "section", "").size() > 0);
  }
  const std::string testo = prove::leggi_tutto(dir() / "L_linea.html");
  EXPECT_EQ(testo.find("pendneza"), testo.rfind("pendneza"));
  const auto messaggi_linea = p.cerca(p.per_id("messaggi_linea"), "li", "");
  ASSERT_EQ(messaggi_linea.size(), 1u);
  EXPECT_NE(pagina_letta::testo(messaggi_linea[0]).find("pendneza"), std::string::npos);
  // 90 leaves MONTALTO after T and reaches CAPOLINEA before it.
  const auto incroci = p.cerca(p.per_id("incroci"), "li", "incrocio");
  ASSERT_EQ(incroci.size(), 1u);
  EXPECT_TRUE(pagina_letta::testo(incroci[0]).starts_with("90 supera T a "))
      << pagina_letta::testo(incroci[0]);
}

// A train with an error still has its page, drawn as controlla reads it,
// and marked in the choice; the others are drawn as they are. Status 1.
TEST_F(Disegna, LineWithATrainInErrorStillGetsItsPage) {
  prove::scrivi_tre_treni(dir());
  prove::scrivi_tutto(dir() / "L_R_2-.txt",
                      prove::con(prove::tre_treni()[2].servizio, "[fine]",
                                 "segnale,    2410,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n[fine]"));
  const auto e = esegui({COMPATTATORE_EXE, "disegna", dir().string(), "L", "-q"}, dir());
  EXPECT_EQ(e.stato, 1);
  EXPECT_EQ(e.uscita, "");
  EXPECT_NE(e.errori.find((dir() / "L_R_2-.txt").string() + ":"), std::string::npos) << e.errori;
  EXPECT_TRUE(e.errori.ends_with("1 errore, 0 avvisi\n")) << e.errori;
  const pagina_letta p = pagina_letta::da_xml(prove::leggi_tutto(dir() / "L_linea.html"));
  ASSERT_TRUE(p.valida()) << p.errori();
  std::vector<std::string> scelte;
  for (const auto* n : p.cerca(p.per_id("scelta_treno"), "option", ""))
    scelte.push_back(pagina_letta::testo(n));
  EXPECT_EQ(scelte, (std::vector<std::string>{"90", "R_2 (con errori)", "T"}));
  EXPECT_EQ(p.cerca(p.per_id("grafico_orario"), "polyline", "corsa").size(), 3u);
}

}  // namespace
}  // namespace compattatore
