/*
 * Tests reading compacted files back from a temporary directory, using the small scenario
 * compacted in memory under line L and train T. The fixture writes a name-to-contents map into the
 * directory and turns each read's outcome into a string. This lets each case check only the start
 * of the refusal, with the full path in front. The first test reads a full build and one without
 * its track. The second breaks one file at a time, then removes the grid. The third reads single
 * files by name.
 */
#include "ispezione/insieme_riletto.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "output/compattazione.h"
#include "piattaforma/piattaforma.h"
#include "sources/fonte_memoria.h"
#include "tests/processo.h"
#include "tests/scenario_piccolo.h"

namespace compattatore {
namespace {

// The small scenario's three files, by name (L_linea.dat, L_T.sim, L_T.dat),
// its route `metri` long.
std::map<std::string, std::string> compattazione_piccola(const std::string& metri = "10000") {
  std::string linea = prove::linea_valida;
  // Replaces the first "10000" in the scenario's line text, five characters long, so the same
  // scenario compacts for another route length.
  linea.replace(linea.find("10000"), 5, metri);
  fonte_memoria fonte(linea, prove::servizio_valido);
  modello m;
  m.nome_linea = "L";
  m.numero_treno = "T";
  const risultato_compattazione r = compatta(m, fonte, 1);
  EXPECT_EQ(r.errore, 0);
  std::map<std::string, std::string> file;
  // Files are keyed by the names compatta gave them, the names leggi_insieme derives from L and T.
  for (const file_compattato& f : r.file) file[f.nome] = f.contenuto();
  return file;
}

class InsiemeRiletto : public ::testing::Test {
 protected:
  InsiemeRiletto() : dir_("insieme_riletto") {}
  void metti(const std::map<std::string, std::string>& file) const {
    for (const auto& [nome, contenuto] : file)
      prove::scrivi_tutto(dir_.percorso() / nome, contenuto);
  }
  std::string dir() const { return dir_.percorso().string(); }
  std::string percorso(const std::string& nome) const { return (dir_.percorso() / nome).string(); }
  // The refusal's text, or what else happened.
  std::string rifiuto(const std::function<void()>& leggi) const {
    try {
      leggi();
    } catch (const file_rifiutato& e) {
      return e.what();
    } catch (const piattaforma::errore_file& e) {
      return std::string("errore_file ") + e.what();
    }
    // An accepted read returns "letto", which matches no expected prefix, so such a case fails its
    // check.
    return "letto";
  }

 private:
  prove::cartella_temporanea dir_;
};

TEST_F(InsiemeRiletto, ABuildReadsBackWithOrWithoutItsTrack) {
  const auto file = compattazione_piccola();
  metti(file);
  const insieme_letto s = leggi_insieme(dir(), "L", "T");
  // ASSERT stops the test here, because the lines after it dereference all three.
  ASSERT_TRUE(s.celle && s.tabella && s.tracciato);
  EXPECT_EQ(*s.celle, leggi_griglia(file.at("L_T.dat")));
  EXPECT_EQ(*s.tabella, leggi_tabella(file.at("L_T.sim")));
  // The track is compared by its last metre only.
  EXPECT_EQ(s.tracciato->ultimo_metro, leggi_tracciato(file.at("L_linea.dat")).ultimo_metro);

  std::filesystem::remove(percorso("L_linea.dat"));
  const insieme_letto senza = leggi_insieme(dir(), "L", "T");
  EXPECT_TRUE(senza.celle && senza.tabella);
  EXPECT_FALSE(senza.tracciato);
}

// Each file of a build is refused under its own name: its own layout broken,
// or a length that contradicts the table's route.
TEST_F(InsiemeRiletto, EachRefusalNamesItsFile) {
  const auto giusti = compattazione_piccola();
  // A 12000-metre build gives a grid and a track whose sizes contradict the 10000-metre table of
  // giusti, while each follows its own layout.
  const auto altra_lunghezza = compattazione_piccola("12000");
  const struct {
    const char* nome;
    std::string file;       // the file replaced
    std::string contenuto;  // with this
    std::string atteso;     // start of the refusal, after DIR/
  } casi[] = {
      {"grid of another route", "L_T.dat", altra_lunghezza.at("L_T.dat"), "L_T.dat: byte "},
      {"track of another route", "L_linea.dat", altra_lunghezza.at("L_linea.dat"),
       "L_linea.dat: byte "},
      {"table cut short", "L_T.sim", giusti.at("L_T.sim").substr(0, 100), "L_T.sim: byte "},
      {"grid cut short", "L_T.dat", giusti.at("L_T.dat").substr(0, 20), "L_T.dat: byte 15: "},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    // Each case starts from the correct files, so only the replaced file differs; metti overwrites
    // files of the same name.
    auto file = giusti;
    file[c.file] = c.contenuto;
    metti(file);
    const std::string r = rifiuto([&] { leggi_insieme(dir(), "L", "T"); });
    // The expected start has the directory path in front, as leggendo prefixes the full path it
    // opened.
    EXPECT_TRUE(r.starts_with(percorso(c.atteso))) << r;
  }
  // A file that is not there is no refusal of its bytes: the system says why.
  std::filesystem::remove(percorso("L_T.dat"));
  const std::string r = rifiuto([&] { leggi_insieme(dir(), "L", "T"); });
  // The platform's error text starts with the path of the missing file.
  EXPECT_TRUE(r.starts_with("errore_file " + percorso("L_T.dat"))) << r;
}

TEST_F(InsiemeRiletto, OneFileIsRecognisedOrRefusedUnderItsName) {
  metti(compattazione_piccola());
  EXPECT_EQ(leggi_file_su_disco(percorso("L_T.sim")).genere, genere_file::tabella);
  EXPECT_EQ(leggi_file_su_disco(percorso("L_linea.dat")).genere, genere_file::tracciato);
  // The name rotto.dat suggests a grid, and three bytes make no whole cell, so the refusal comes
  // prefixed with the file's path.
  prove::scrivi_tutto(percorso("rotto.dat"), "abc");
  const std::string r = rifiuto([&] { leggi_file_su_disco(percorso("rotto.dat")); });
  EXPECT_TRUE(r.starts_with(percorso("rotto.dat") + ": ")) << r;
}

}  // namespace
}  // namespace compattatore
