// mostra, confronta and spiega end to end, on the built-in scenario's files
// as `esporta` and `compatta` leave them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "tests/dimensioni.h"
#include "tests/processo.h"
#include "tests/righe.h"
#include "tests/testi_prova.h"

namespace compattatore {
namespace {

namespace fs = std::filesystem;
using prove::cartella_temporanea;
using prove::esegui;

// The three compacted files that the suite's compatta run leaves for line Quarve_Lentra and train
// 58213: the grid, the table and the track. The cases below pass them as bare names, which resolve
// because every run is started in the suite's directory.
const std::string griglia = "Quarve_Lentra_58213.dat";
const std::string tabella = "Quarve_Lentra_58213.sim";
const std::string tracciato = "Quarve_Lentra_linea.dat";

// A source record's items, blanks around them dropped.
std::vector<std::string> voci(const std::string& riga) {
  // Splits on every comma and trims only spaces, so " segnale,  17400, 2" gives {"segnale",
  // "17400", "2"}. An item of blanks alone becomes "", and a trailing comma adds no empty item,
  // because getline stops at the end of the string.
  std::vector<std::string> v;
  std::istringstream in(riga);
  for (std::string x; std::getline(in, x, ',');) {
    const std::size_t a = x.find_first_not_of(' ');
    const std::size_t b = x.find_last_not_of(' ');
    v.push_back(a == std::string::npos ? "" : x.substr(a, b - a + 1));
  }
  return v;
}

int n(const std::string& s) {
  // An empty item reads as 0. Otherwise stoi parses a leading number and throws when there is
  // none.
  return s.empty() ? 0 : std::stoi(s);
}

// The cell of an event at p metres: nearest(p/50 + 1), halves to even.
int cella_evento(const std::string& p) {
  // Example: 17400 m gives 348 + 1 = 349, the cell the spiega case below expects. Exact halves
  // round to even in the default rounding mode: 25 m gives 1.5 + 1 = 2.5, which becomes 2.
  return static_cast<int>(std::nearbyint(n(p) / 50.0 + 1));
}

class Ispezione : public ::testing::Test {
 protected:
  // The directory is allocated on the heap so that it outlives every test of the suite. esporta
  // writes the built-in scenario's sources into it and compatta builds the three files from them.
  // The sum of the two statuses is 0 when both runs succeed.
  static void SetUpTestSuite() {
    dir_ = new cartella_temporanea("ispezione");
    const auto e = esegui({COMPATTATORE_EXE, "esporta", dir().string()}, dir());
    const auto c =
        esegui({COMPATTATORE_EXE, "compatta", dir().string(), "Quarve_Lentra", "58213"}, dir());
    ASSERT_EQ(e.stato + c.stato, 0) << e.errori << c.errori;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path dir() { return dir_->percorso(); }
  static prove::esito_processo compattatore(std::vector<std::string> argomenti) {
    // The arguments arrive by value, so putting the executable in front leaves the caller's vector
    // untouched.
    argomenti.insert(argomenti.begin(), COMPATTATORE_EXE);
    return esegui(argomenti, dir());
  }
  static inline cartella_temporanea* dir_ = nullptr;
};

// What mostra prints for the grid and the table, against the sources: every
// station at its slot and stop cell, every signal, board and text board at
// its cell, the slowdown's cells and the check points the pass put before
// it.
TEST_F(Ispezione, ShownGridAndTableAgreeWithTheSources) {
  const auto e = compattatore({"mostra", griglia, tabella});
  ASSERT_EQ(e.stato, 0) << e.errori;
  const std::vector<std::string> uscita = prove::righe_uscita(e.uscita);
  // The line of cell k, or of slot k.
  const auto riga = [&](const std::string& oggetto, int k) -> std::string {
    // Finds the first line starting with "cella k," or "voce k,". The comma keeps cella 34 from
    // matching cella 349. An empty result makes a later contiene check fail instead of throwing.
    for (const std::string& r : uscita)
      if (r.starts_with(oggetto + " " + std::to_string(k) + ",")) return r;
    return "";
  };
  const auto contiene = [](const std::string& r, const std::string& parte) {
    return r.find(parte) != std::string::npos;
  };
  int controllati = 0;  // records of the sources matched, to catch a parser that reads none

  int stazione = 0;
  for (const std::string& l :
       prove::righe_di(prove::leggi_tutto(dir() / "Quarve_Lentra_58213-.txt"))) {
    const std::vector<std::string> v = voci(l);
    // Fields of a station record: v[1] is the position, v[2] the type, v[3] the zone, v[6] a code,
    // v[14..16] the time and v[17] the name. The time pads minutes and seconds to two digits, so
    // 8, 5, 0 becomes "8.05.00". The station count doubles as its slot number in the table.
    if (v[0] == "stazione") {
      ++stazione;
      const int p = n(v[1]), tipo = n(v[2]), zona = n(v[3]), codice_4 = n(v[6]);
      const std::string orario = v[14] + "." + (v[15].size() < 2 ? "0" : "") + v[15] + "." +
                                 (v[16].size() < 2 ? "0" : "") + v[16];
      const std::string t = riga("voce", stazione);
      EXPECT_TRUE(contiene(t, "stazione " + std::to_string(stazione) + " \"" + v[17] + "\": tipo " +
                                  std::to_string(tipo)))
          << t;
      EXPECT_TRUE(contiene(t, "posizione " + std::to_string(p) + " m,")) << t;
      EXPECT_TRUE(contiene(t, "orario " + orario)) << t;
      // Stations of type 25 or more are checked only for name, position and time; they have no
      // stop cell.
      if (tipo >= 25) continue;
      // The stop is the cell before the end of the station's zone.
      const int fine = tipo == 5 || tipo == 6 ? p + 150 : p + zona / 2 + (codice_4 != 0 ? 50 : 0);
      // Example: type 1 at p 1000 with zone 400 and a non-zero code gives an end of 1000 + 200 +
      // 50 = 1250 and a stop of 25 - 1 = 24. Type 5 at 1000 gives an end of 1150 and a stop of 22.
      const int fermata = fine / 50 - 1;
      EXPECT_TRUE(contiene(t, "cella di fermata " + std::to_string(fermata))) << t;
      EXPECT_TRUE(contiene(riga("cella", fermata),
                           "fermata \"" + v[17] + "\": stazione " + std::to_string(stazione) + ";"))
          << riga("cella", fermata);
      ++controllati;
    } else if (v[0] == "segnale") {
      const int sx = n(v[2]), tempo = n(v[11]);
      // Only when sx is 2 is the time written at all. Values from 1 to 100 become 101, and others
      // wrap modulo 256, so 50 becomes 101 and 300 becomes 44.
      const int tempo_scritto = sx != 2 ? 0 : tempo >= 1 && tempo <= 100 ? 101 : tempo % 256;
      const std::string r = riga("cella", cella_evento(v[1]));
      EXPECT_TRUE(contiene(r, "segnale: sx " + v[2] + ", s1 " + v[3] + ", s2 " + v[4] + ", s3 " +
                                  v[5] + ", rapp " + v[6] + ", dx " + v[7] + ", d1 " + v[8] +
                                  ", d2 " + v[9] + ", d3 " + v[10] + ", tempo " +
                                  std::to_string(tempo_scritto) + ";"))
          << l << "\n"
          << r;
      ++controllati;
    } else if (v[0] == "abbattimento") {
      EXPECT_TRUE(
          contiene(riga("cella", n(v[1]) / 50), "abbattimento: velocita " + v[2] + " km/h"));
      ++controllati;
    } else if (v[0] == "rallentamento") {
      const int x = n(v[1]), l_ = n(v[3]);
      const std::string v_ = "velocita " + v[2] + " km/h";
      // Example: x = 20000 and l = 1000 put the warning at cell 18800/50 + 1 = 377, the start at
      // 401 and the end at 21000/50 + 1 = 421.
      const int inizio = x / 50 + 1;
      EXPECT_TRUE(contiene(riga("cella", (x - 1200) / 50 + 1), "avviso rallentamento: " + v_));
      EXPECT_TRUE(contiene(riga("cella", inizio), "inizio rallentamento: " + v_));
      EXPECT_TRUE(contiene(riga("cella", (x + l_) / 50 + 1), "fine rallentamento: " + v_));
      // One check point of the marking pass in each of the three groups
      // before the start.
      for (const int g : {5, 11, 18}) {
        int abbattimenti = 0;
        // Each group is a window of three cells, from inizio-g-2 to inizio-g, and it must hold
        // exactly one 180 km/h abbattimento. With inizio 401 and g = 5, that is cells 394 to 396.
        for (int k = inizio - g - 2; k <= inizio - g; ++k)
          abbattimenti += contiene(riga("cella", k), "abbattimento: velocita 180 km/h") ? 1 : 0;
        EXPECT_EQ(abbattimenti, 1) << "group " << g;
      }
      ++controllati;
    }
  }
  for (const std::string& l :
       prove::righe_di(prove::leggi_tutto(dir() / "Quarve_Lentra_linea.txt"))) {
    const std::vector<std::string> v = voci(l);
    if (v[0] == "indicatori_vmax") {
      const std::string r = riga("cella", cella_evento(v[1]));
      EXPECT_TRUE(contiene(r, "indicatore velocita' massima: vas " + v[2] + " km/h, vbs " + v[3] +
                                  " km/h, vcs " + v[4] + " km/h, strisces " + v[5] + ","))
          << l << "\n"
          << r;
      ++controllati;
    } else if (v[0] == "cartello_indicatore") {
      const std::string r = riga("cella", cella_evento(v[1]));
      EXPECT_TRUE(contiene(r, "cartello indicatore \"" + v[2] + "\": voce del testo ")) << r;
      // The 15 characters of "voce del testo " are skipped, and stoi reads the slot number up to
      // the first non-digit. That slot's line must then name the same text and point back to the
      // board's cell.
      const int voce = std::stoi(r.substr(r.find("voce del testo ") + 15));
      EXPECT_TRUE(contiene(riga("voce", voce), "testo del cartello in voce " +
                                                   std::to_string(voce) + " \"" + v[2] +
                                                   "\": cella del cartello"))
          << riga("voce", voce);
      ++controllati;
    }
  }
  // These lower bounds make the test fail when parsing or the output format matches next to
  // nothing, rather than passing with no checks done.
  EXPECT_GT(stazione, 20);
  EXPECT_GT(controllati, 60);
}

TEST_F(Ispezione, ExitStatusesAndRefusals) {
  // This directory holds damaged copies of the grid, so the suite's own files stay whole for the
  // other tests.
  cartella_temporanea guasti("guasti");
  const std::string g = prove::leggi_tutto(dir() / griglia);
  // This is the offset the error must name for a grid cut short by one byte: the start of the last
  // 15-byte cell, which the cut leaves incomplete.
  const std::size_t ultima_cella = prove::byte_celle_incorporate - 15;
  const fs::path tagliata = guasti.percorso() / griglia;
  prove::scrivi_tutto(tagliata, g.substr(0, g.size() - 1));
  const fs::path modificata = guasti.percorso() / "altra.dat";
  // The copy has byte 15 × 349 = 5235 zeroed, the first byte of cell 349. The confronta case
  // expects that change to read as the signal removed at 17400 m.
  std::string altra = g;
  altra[15 * 349] = 0;  // the signal at 17400 (cell 349) taken away
  prove::scrivi_tutto(modificata, altra);

  // In each case an empty uscita or errori matches any output through starts_with. For that reason
  // the loop also requires stderr to be empty exactly when the expected error is empty.
  const struct {
    std::vector<std::string> argomenti;
    int stato;
    std::string uscita;  // start of standard output
    std::string errori;  // start of standard error
  } casi[] = {
      {{"mostra", tracciato}, 0, "tracciato: ultimo metro 113000, elementi 226002\n", ""},
      {{"mostra", tagliata.string()},
       1,
       "",
       tagliata.string() + ": byte " + std::to_string(ultima_cella) +
           ": atteso: una cella intera di 15 byte"},
      // Two files: each under its name.
      {{"mostra", tabella, (dir() / griglia).string()}, 0, "file ", ""},
      {{"mostra", "manca.dat"}, 2, "", "compattatore: Errore sul file manca.dat"},
      // A source given to mostra: what it is and what to run, in one line.
      {{"mostra", "Quarve_Lentra_linea.txt"},
       1,
       "",
       "Quarve_Lentra_linea.txt: e' la sorgente della linea Quarve_Lentra, non un file "
       "compattato: compattatore controlla . Quarve_Lentra TRENO la verifica, compattatore "
       "compatta . Quarve_Lentra TRENO ne scrive i file compattati, che mostra legge; "
       "compattatore spiega . Quarve_Lentra TRENO --riga Quarve_Lentra_linea.txt:N ne spiega "
       "una riga\n"},
      {{"mostra", griglia, "--celle", "10-2"}, 2, "", "compattatore mostra: --celle"},
      {{"confronta", ".", ".", "Quarve_Lentra", "58213"}, 0, "", ""},
      {{"confronta", griglia, modificata.string()},
       1,
       "17400 m: segnale tolto (sx 2, s1 3, s2 1, s3 0, rapp 0, dx 2, d1 2, d2 0, d3 0, tempo 0)\n",
       ""},
      {{"confronta", griglia, tagliata.string()},
       2,
       "",
       tagliata.string() + ": byte " + std::to_string(ultima_cella) + ": "},
      {{"confronta", griglia, tabella},
       2,
       "",
       "compattatore confronta: A e B non sono dello stesso tipo"},
      {{"confronta", ".", guasti.percorso().string(), "Quarve_Lentra", "58213"},
       2,
       "",
       "compattatore: Errore sul file "},
      // A line of a source, named by the file alone or as messages name it.
      {{"spiega", ".", "Quarve_Lentra", "58213", "--riga", "Quarve_Lentra_58213-.txt:57"},
       0,
       "Quarve_Lentra 58213, ./Quarve_Lentra_58213-.txt:57\n"
       "scritto: segnale,   17400,   2, 3, 1,  0, 0,    2,  2,0,0, 0\n"
       "record: segnale di ./Quarve_Lentra_58213-.txt:57, scritto a 17400 m, nella cella 349 "
       "(17450\u201317500 m)\n",
       ""},
      {{"spiega", ".", "Quarve_Lentra", "58213", "--riga", "./Quarve_Lentra_linea.txt:84"},
       0,
       "Quarve_Lentra 58213, ./Quarve_Lentra_linea.txt:84\nscritto: montagna,   3000,  17600,  "
       "11\nrecord: tratto di montagna di ./Quarve_Lentra_linea.txt:84, scritto da 3000 a 17600 "
       "m\n",
       ""},
      {{"spiega", ".", "Quarve_Lentra", "58213", "--riga", "altro.txt:3"},
       2,
       "",
       "compattatore spiega: --riga altro.txt:3: altro.txt non e' una sorgente dello scenario"},
      {{"spiega", ".", "Quarve_Lentra", "58213", "--riga", "Quarve_Lentra_linea.txt:9999"},
       2,
       "",
       "compattatore spiega: --riga Quarve_Lentra_linea.txt:9999 oltre l'ultima riga del file"},
      {{"spiega", ".", "Quarve_Lentra", "58213", "17400", "--riga", "Quarve_Lentra_linea.txt:84"},
       2,
       "",
       "compattatore spiega: METRI, --cella e --riga insieme: uno solo"},
  };
  for (const auto& c : casi) {
    // The trace names the command and its first argument, so a failing case can be told apart from
    // its neighbours.
    SCOPED_TRACE(c.argomenti[0] + " " + c.argomenti[1]);
    const auto e = compattatore(c.argomenti);
    EXPECT_EQ(e.stato, c.stato) << e.errori;
    EXPECT_TRUE(e.uscita.starts_with(c.uscita)) << e.uscita.substr(0, 300);
    EXPECT_TRUE(e.errori.starts_with(c.errori)) << e.errori;
    EXPECT_EQ(e.errori.empty(), c.errori.empty()) << e.errori;
  }
  // The grid and the track of a build must agree with its table.
  prove::scrivi_tutto(guasti.percorso() / tabella, prove::leggi_tutto(dir() / tabella));
  const auto e =
      compattatore({"mostra", tagliata.string(), (guasti.percorso() / tabella).string()});
  EXPECT_EQ(e.stato, 1);
}

}  // namespace
}  // namespace compattatore
