// A whole line, end to end: `compatta DIR LINEA` and `controlla DIR LINEA` on
// a line of three trains that stop at different stations, pass different
// signals and slowdowns at different times, one named with an underscore.
// Each train's files are those of its single run; the line is one set; make
// drives the line through the dependency file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "piattaforma/piattaforma.h"
#include "tests/processo.h"
#include "tests/scenario_autore.h"
#include "tests/testi_prova.h"

namespace compattatore {
namespace {

namespace fs = std::filesystem;
using prove::cartella_temporanea;
using prove::con;
using prove::esegui;

// The trains in the order the folder's listing gives them.
const std::vector<std::string> treni = {"58", "9", "Alto_7"};

// Train 58 is the scenario as written; 9 leaves later, with its slowdown
// slower and longer, and one pair of signals fewer; Alto_7 leaves earlier,
// skips the middle station and has no slowdown.
std::string servizio(const std::string& treno) {
  const std::string& s = prove::servizio_autore;
  if (treno == "58") return s;
  if (treno == "9")
    return con(con(con(con(con(con(s, "0               30", "1               10"), "0,30, 0, MONT",
                               "1,10, 0, MONT"),
                           "0,36, 0, ROVET", "1,16, 0, ROVET"),
                       "0,55, 0, CAPO", "1,40, 0, CAPO"),
                   "rallentamento,    9000,    60,  600", "rallentamento,    9000,    40,  800"),
               "segnale,   17000,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
               "segnale,   19500,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n",
               "");
  return con(con(con(con(s, "numero vetture,    9", "numero vetture,    4"),
                     "stazione,    7000,  3,  600,  0, 0, 0,  2,1,0,  2,1,1,    0,   0,36, 0, "
                     "ROVET\xD2\r\n",
                     ""),
                 "rallentamento,    9000,    60,  600, 1,  0,  0\r\n", ""),
             "0,55, 0, CAPO", "0,50, 0, CAPO");
}

void scrivi_linea(const fs::path& d, const std::string& linea = prove::linea_autore,
                  const std::vector<std::string>& quali = treni) {
  prove::scrivi_tutto(d / "L_linea.txt", linea);
  for (const std::string& t : quali) prove::scrivi_tutto(d / ("L_" + t + "-.txt"), servizio(t));
}

prove::esito_processo compattatore(const fs::path& d, std::vector<std::string> argomenti) {
  argomenti.insert(argomenti.begin(), COMPATTATORE_EXE);
  return esegui(argomenti, d);
}

std::vector<std::string> compattati(const std::string& treno) {
  return {"L_" + treno + ".sim", "L_" + treno + ".dat"};
}

bool senza_temporanei(const fs::path& d) {
  for (const auto& v : fs::directory_iterator(d))
    if (v.path().filename().string().starts_with(piattaforma::prefisso_temporanei)) return false;
  return true;
}

// Each train's three files are those its single run writes, byte for byte,
// on one thread or several; the track is written once; the summary gives
// the line and each train in one line each.
TEST(Linea, EveryTrainAsItsSingleRun) {
  cartella_temporanea soli("soli");
  std::map<std::string, std::string> attesi;
  std::string riepiloghi;
  for (const std::string& t : treni) {
    const fs::path d = soli.percorso() / t;
    fs::create_directory(d);
    scrivi_linea(d, prove::linea_autore, {t});
    const auto e = compattatore(d, {"compatta", d.string(), "L", t});
    ASSERT_EQ(e.stato, 0) << t << e.errori;
    EXPECT_EQ(e.errori, "");
    riepiloghi += e.uscita.substr(0, e.uscita.find("; scritti")) + "; scritti " + compattati(t)[0] +
                  ", " + compattati(t)[1] + "\n";
    for (const std::string& f : compattati(t)) attesi[f] = prove::leggi_tutto(d / f);
    const std::string tracciato = prove::leggi_tutto(d / "L_linea.dat");
    if (attesi.contains("L_linea.dat")) {
      EXPECT_EQ(attesi["L_linea.dat"], tracciato);
    }
    attesi["L_linea.dat"] = tracciato;
  }
  // The trains differ: each file stands for its own train.
  EXPECT_NE(attesi["L_58.sim"], attesi["L_9.sim"]);
  EXPECT_NE(attesi["L_58.dat"], attesi["L_Alto_7.dat"]);
  for (const char* fili : {"1", "3"}) {
    SCOPED_TRACE(std::string("-j ") + fili);
    cartella_temporanea d("linea");
    scrivi_linea(d.percorso());
    const auto e = compattatore(d.percorso(), {"compatta", d.percorso().string(), "L", "-j", fili});
    ASSERT_EQ(e.stato, 0) << e.errori;
    EXPECT_EQ(e.errori, "");
    EXPECT_EQ(e.uscita, "L: 28000 m, 3 treni; scritto L_linea.dat\n" + riepiloghi);
    const auto dopo = prove::contenuto_cartella(d.percorso());
    for (const auto& [nome, contenuto] : attesi) {
      ASSERT_TRUE(dopo.contains(nome)) << nome;
      EXPECT_TRUE(dopo.at(nome) == contenuto) << nome << " differs from its single run";
    }
    EXPECT_EQ(dopo.size(), attesi.size() + 4);  // and the four sources
  }
}

// With --documenti each train's papers go into the line's set, as
// `documenti DIR LINEA` writes them; a train whose papers cannot be made is
// a failing train.
TEST(Linea, PapersOfEveryTrainInTheSameSet) {
  cartella_temporanea carte("carte");
  scrivi_linea(carte.percorso());
  ASSERT_EQ(
      compattatore(carte.percorso(), {"documenti", carte.percorso().string(), "L", "-q"}).stato, 0);
  cartella_temporanea d("linea_carte");
  const std::string D = d.percorso().string();
  scrivi_linea(d.percorso());
  const auto e = compattatore(d.percorso(), {"compatta", D, "L", "--documenti"});
  ASSERT_EQ(e.stato, 0) << e.errori;
  EXPECT_NE(e.uscita.find("; scritti L_9.sim, L_9.dat, L_9_scheda_treno.txt, "
                          "L_9_rallentamenti.txt\n"),
            std::string::npos)
      << e.uscita;
  const auto scritti = prove::contenuto_cartella(d.percorso());
  for (const auto& [nome, contenuto] : prove::contenuto_cartella(carte.percorso()))
    if (nome.ends_with("_scheda_treno.txt") || nome.ends_with("_rallentamenti.txt")) {
      EXPECT_TRUE(scritti.contains(nome) && scritti.at(nome) == contenuto) << nome;
    }

  prove::scrivi_tutto(d.percorso() / "L_9_documenti.txt", "[generale]\r\nrango, Z9\r\n");
  const auto prima = prove::contenuto_cartella(d.percorso());
  const auto f = compattatore(d.percorso(), {"compatta", D, "L", "--documenti"});
  EXPECT_EQ(f.stato, 1);
  EXPECT_NE(f.errori.find("compattatore: treno 9: " +
                          (d.percorso() / "L_9_documenti.txt").string() + ":2: errore: "),
            std::string::npos)
      << f.errori;
  EXPECT_EQ(prove::contenuto_cartella(d.percorso()), prima);
}

// A train with an error: nothing of the line is written, the previous line
// stays whole, and every failing train is named with its first error. An
// error of the line source is told once, not once per train.
TEST(Linea, AnErrorAnywhereWritesNothing) {
  cartella_temporanea d("errore");
  const std::string D = d.percorso().string();
  scrivi_linea(d.percorso());
  ASSERT_EQ(compattatore(d.percorso(), {"compatta", D, "L", "-q"}).stato, 0);
  const auto prima = prove::contenuto_cartella(d.percorso());
  const std::string servizio_9 = (d.percorso() / "L_9-.txt").string();
  const std::string servizio_alto = (d.percorso() / "L_Alto_7-.txt").string();

  // Train 9's signal past the grid (error 15), Alto_7's keyword without its
  // comma (an author's error); 58 compacts.
  prove::scrivi_tutto(d.percorso() / "L_9-.txt",
                      con(servizio("9"), "segnale,   26000", "segnale,   36000"));
  prove::scrivi_tutto(d.percorso() / "L_Alto_7-.txt",
                      con(servizio("Alto_7"), "sabbia,    200", "sabbia    200"));
  auto e = compattatore(d.percorso(), {"compatta", D, "L"});
  EXPECT_EQ(e.stato, 1);
  EXPECT_EQ(e.uscita, "");
  EXPECT_NE(e.errori.find("compattatore: treno 9: " + servizio_9 + ":"), std::string::npos)
      << e.errori;
  EXPECT_NE(e.errori.find("errore 15"), std::string::npos) << e.errori;
  EXPECT_NE(e.errori.find("compattatore: treno Alto_7: " + servizio_alto + ":"), std::string::npos)
      << e.errori;
  EXPECT_TRUE(e.errori.ends_with(
      "compattatore: 2 treni su 3 della linea L con errori: nessun file scritto\n"))
      << e.errori;
  EXPECT_EQ(e.errori.find("treno 58:"), std::string::npos) << e.errori;
  auto dopo = prove::contenuto_cartella(d.percorso());
  dopo.erase("L_9-.txt");
  dopo.erase("L_Alto_7-.txt");
  for (const auto& [nome, contenuto] : dopo) EXPECT_EQ(contenuto, prima.at(nome)) << nome;
  EXPECT_TRUE(senza_temporanei(d.percorso()));

  // A line source whose curve lies past the route: its error and warnings
  // once, no train read.
  scrivi_linea(d.percorso(), con(prove::linea_autore, "pendenza,  0,   0\r\n",
                                 "pendenza,  0,   0\r\npendenza,  0,   3\r\n"));
  prove::scrivi_tutto(d.percorso() / "L_linea.txt",
                      con(con(prove::linea_autore, "pendenza,  0,   0\r\n",
                              "pendenza,  0,   0\r\npendenza,  0,   3\r\n"),
                          "indicatori_vmax,  14000", "indicatori_vmax,  44000"));
  e = compattatore(d.percorso(), {"compatta", D, "L"});
  EXPECT_EQ(e.stato, 1);
  const std::regex avviso("L_linea\\.txt:16: attenzione");
  EXPECT_EQ(std::distance(std::sregex_iterator(e.errori.begin(), e.errori.end(), avviso),
                          std::sregex_iterator()),
            1)
      << e.errori;
  EXPECT_NE(e.errori.find(" Errore n. 15"), std::string::npos) << e.errori;
  EXPECT_EQ(e.errori.find("treno"), std::string::npos) << e.errori;
  for (const auto& [nome, contenuto] : prove::contenuto_cartella(d.percorso()))
    if (!nome.ends_with(".txt")) {
      EXPECT_EQ(contenuto, prima.at(nome)) << nome;
    }
  EXPECT_TRUE(senza_temporanei(d.percorso()));
}

// controlla lists every error of every train, and the line source's findings
// once, even those every train's later stages find again (a board past the
// route's end); then a count for the line, each train and the whole.
TEST(Linea, ControllaListsEveryTrainAndTheLineOnce) {
  cartella_temporanea d("controlla");
  const std::string D = d.percorso().string();
  scrivi_linea(d.percorso(), con(con(prove::linea_autore, "pendenza,  0,   0\r\n",
                                     "pendenza,  0,   0\r\npendenza,  0,   3\r\n"),
                                 "cartello_indicatore,  6000", "cartello_indicatore,  28500"));
  prove::scrivi_tutto(d.percorso() / "L_9-.txt",
                      con(servizio("9"), "segnale,   26000", "segnale,   36000"));
  prove::scrivi_tutto(d.percorso() / "L_Alto_7-.txt",
                      con(servizio("Alto_7"), "sabbia,    200", "sabbia    200"));
  const auto e = compattatore(d.percorso(), {"controlla", D, "L"});
  EXPECT_EQ(e.stato, 1);
  const std::vector<std::string> righe = prove::righe_uscita(e.uscita);
  int della_linea = 0, oltre_la_fine = 0, di_9 = 0, di_alto = 0;
  for (const std::string& r : righe) {
    della_linea += r.starts_with((d.percorso() / "L_linea.txt").string() + ":16:");
    oltre_la_fine += r.starts_with((d.percorso() / "L_linea.txt").string() + ":") &&
                     r.find("oltre la fine del percorso") != r.npos;
    di_9 += r.starts_with((d.percorso() / "L_9-.txt").string()) && r.find(": errore 15") != r.npos;
    di_alto +=
        r.starts_with((d.percorso() / "L_Alto_7-.txt").string()) && r.find(": errore: ") != r.npos;
  }
  EXPECT_EQ(della_linea, 1) << e.uscita;
  EXPECT_EQ(oltre_la_fine, 1) << e.uscita;
  EXPECT_EQ(di_9, 1) << e.uscita;
  EXPECT_GE(di_alto, 1) << e.uscita;
  ASSERT_GE(righe.size(), 5u);
  const std::vector<std::string> conti(righe.end() - 5, righe.end());
  EXPECT_EQ(conti[0], "linea L: 0 errori, 1 avviso") << e.uscita;
  EXPECT_EQ(conti[1], "treno 58: 0 errori, 1 avviso") << e.uscita;
  EXPECT_EQ(conti[2], "treno 9: 1 errore, 0 avvisi") << e.uscita;
  EXPECT_TRUE(conti[3].starts_with("treno Alto_7: ")) << e.uscita;
  EXPECT_TRUE(conti[4].starts_with("in tutto: ")) << e.uscita;
}

// Compacted files of a train whose service source is gone are pointed out,
// by compatta and controlla, and left where they are; a line changed since
// its trains were compacted is told by controlla, for the line and for one
// train (the other trains' grids).
TEST(Linea, LeftoversAndGridsOfAnotherLine) {
  cartella_temporanea d("resti");
  const std::string D = d.percorso().string();
  scrivi_linea(d.percorso());
  ASSERT_EQ(compattatore(d.percorso(), {"compatta", D, "L", "-q"}).stato, 0);
  fs::remove(d.percorso() / "L_9-.txt");
  const auto griglia_9 = prove::leggi_tutto(d.percorso() / "L_9.dat");
  for (const char* comando : {"compatta", "controlla"}) {
    SCOPED_TRACE(comando);
    const auto e = compattatore(d.percorso(), {comando, D, "L"});
    EXPECT_EQ(e.stato, 0) << e.errori;
    for (const std::string& f : compattati("9"))
      EXPECT_NE(e.errori.find("compattatore " + std::string(comando) + ": " +
                              (d.percorso() / f).string() +
                              ": attenzione: del treno 9 non c'e' piu' la sorgente L_9-.txt"),
                std::string::npos)
          << e.errori;
    EXPECT_EQ(prove::leggi_tutto(d.percorso() / "L_9.dat"), griglia_9);
  }

  // The route 1000 m shorter: every grid compacted before is of another line.
  prove::scrivi_tutto(
      d.percorso() / "L_linea.txt",
      con(prove::linea_autore, "lunghezza percorso,    28000", "lunghezza percorso,    27000"));
  auto e = compattatore(d.percorso(), {"controlla", D, "L"});
  for (const std::string& t : treni) {
    const std::string avviso = (d.percorso() / ("L_" + t + ".dat")).string() +
                               ": attenzione: la griglia del treno " + t + " e' di 10515 byte";
    EXPECT_NE(e.uscita.find(avviso), std::string::npos) << t << "\n" << e.uscita;
  }
  e = compattatore(d.percorso(), {"controlla", D, "L", "58"});
  EXPECT_EQ(e.uscita.find("la griglia del treno 58 "), std::string::npos) << e.uscita;
  EXPECT_NE(e.uscita.find("la griglia del treno Alto_7 e' di 10515 byte, ma per un percorso di "
                          "27000 m ne servono 10215"),
            std::string::npos)
      << e.uscita;
}

// The dependency file: each output with the sources it was built from, the
// file itself with every source, and each service source as a target.
TEST(Linea, DependencyFile) {
  cartella_temporanea d("dipendenze");
  scrivi_linea(d.percorso());
  const auto e = compattatore(d.percorso(), {"compatta", ".", "L", "-q", "--dipendenze", "L.d"});
  ASSERT_EQ(e.stato, 0) << e.errori;
  EXPECT_EQ(prove::leggi_tutto(d.percorso() / "L.d"),
            "./L_linea.dat: ./L_linea.txt\n"
            "./L_58.sim ./L_58.dat: ./L_linea.txt ./L_58-.txt\n"
            "./L_9.sim ./L_9.dat: ./L_linea.txt ./L_9-.txt\n"
            "./L_Alto_7.sim ./L_Alto_7.dat: ./L_linea.txt ./L_Alto_7-.txt\n"
            "L.d: ./L_linea.txt ./L_58-.txt ./L_9-.txt ./L_Alto_7-.txt\n"
            "./L_58-.txt:\n"
            "./L_9-.txt:\n"
            "./L_Alto_7-.txt:\n");

  // A blank in a path is escaped for make, a '$' doubled; a file elsewhere
  // than DIR is written too.
  const fs::path altra = d.percorso() / "con spazio $x";
  fs::create_directory(altra);
  scrivi_linea(altra, prove::linea_autore, {"58"});
  const auto f = compattatore(d.percorso(), {"compatta", "con spazio $x", "L", "-q",
                                             "--senza-tracciato", "--dipendenze", "L.d"});
  ASSERT_EQ(f.stato, 0) << f.errori;
  EXPECT_EQ(prove::leggi_tutto(d.percorso() / "L.d"),
            "con\\ spazio\\ $$x/L_58.sim con\\ spazio\\ $$x/L_58.dat: con\\ spazio\\ "
            "$$x/L_linea.txt con\\ spazio\\ $$x/L_58-.txt\n"
            "L.d: con\\ spazio\\ $$x/L_linea.txt con\\ spazio\\ $$x/L_58-.txt\n"
            "con\\ spazio\\ $$x/L_58-.txt:\n");
  EXPECT_FALSE(fs::exists(altra / "L_linea.dat"));
}

// The guide's Makefile on a folder of two lines: make builds both, then
// nothing until a source changes, then only the line of that source; a new
// train is built too.
TEST(Linea, MakeRebuildsOnlyAfterASourceChanges) {
  if (!prove::nel_path("make")) GTEST_SKIP() << "make is not installed";
  const std::string guida =
      prove::leggi_tutto(fs::path(COMPATTATORE_SORGENTI) / "docs" / "guida_autori.md");
  const std::size_t inizio = guida.find("```make\n");
  ASSERT_NE(inizio, std::string::npos) << "the guide shows no Makefile";
  const std::size_t fine = guida.find("```", inizio + 8);
  cartella_temporanea d("make");
  prove::scrivi_tutto(d.percorso() / "Makefile", guida.substr(inizio + 8, fine - inizio - 8));
  scrivi_linea(d.percorso());
  prove::scrivi_tutto(d.percorso() / "M_linea.txt", prove::linea_autore);
  prove::scrivi_tutto(d.percorso() / "M_1-.txt", servizio("58"));
  const std::string make = "make COMPATTATORE='" + std::string(COMPATTATORE_EXE) + "' -j2";
  const auto esegui_make = [&] {
    const auto e = esegui({"/bin/sh", "-c", make}, d.percorso());
    EXPECT_EQ(e.stato, 0) << e.uscita << e.errori;
    return e;
  };
  // Every file's modification time, to see what a run rewrote.
  const auto tempi = [&] {
    std::map<std::string, fs::file_time_type> t;
    for (const auto& v : fs::directory_iterator(d.percorso()))
      t[v.path().filename().string()] = v.last_write_time();
    return t;
  };
  // Every file dated one moment in the past, so that what make writes
  // next is surely newer and nothing is newer than what make wrote.
  const auto indietro = [&] {
    const auto allora = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& v : fs::directory_iterator(d.percorso()))
      fs::last_write_time(v.path(), allora);
  };
  indietro();
  esegui_make();
  for (const char* f : {"L_linea.dat", "L_58.dat", "L_9.sim", "L_Alto_7.dat", "M_linea.dat",
                        "M_1.sim", "L.d", "M.d"})
    EXPECT_TRUE(fs::exists(d.percorso() / f)) << f;
  indietro();
  const auto prima = tempi();
  esegui_make();
  EXPECT_EQ(tempi(), prima) << "make rebuilt with no source changed";

  prove::scrivi_tutto(d.percorso() / "L_9-.txt",
                      con(servizio("9"), "numero vetture,    9", "numero vetture,    8"));
  esegui_make();
  auto dopo = tempi();
  EXPECT_NE(dopo.at("L_9.sim"), prima.at("L_9.sim"));
  EXPECT_NE(dopo.at("L_58.dat"), prima.at("L_58.dat"));
  EXPECT_EQ(dopo.at("M_1.sim"), prima.at("M_1.sim"));
  EXPECT_EQ(dopo.at("M_linea.dat"), prima.at("M_linea.dat"));

  // A new train of M, and a train of L taken away: make follows both.
  indietro();
  prove::scrivi_tutto(d.percorso() / "M_2-.txt", servizio("9"));
  fs::remove(d.percorso() / "L_Alto_7-.txt");
  esegui_make();
  EXPECT_TRUE(fs::exists(d.percorso() / "M_2.dat"));
  dopo = tempi();
  EXPECT_NE(dopo.at("L_58.dat"), prima.at("L_58.dat"));
}

}  // namespace
}  // namespace compattatore
