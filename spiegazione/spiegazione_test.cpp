/*
 * Compacts the built-in scenario into a model once per test, then checks the text spiega_cella
 * gives for a few cells. The cells cover a signal, a station stop and the approach code before it,
 * a slowdown's warning, a check point the marking pass added, the marked cell 1, and the track at
 * one metre. Each expectation quotes the source line a field came from. The expected texts are
 * therefore tied to the line numbers of righe_linea() and righe_treno(), and any edit to those
 * sources moves them.
 */
#include "spiegazione/spiegazione.h"

#include <gtest/gtest.h>

#include "output/compattazione.h"
#include "sources/fonte_memoria.h"
#include "sources/scenario.h"

namespace compattatore {
namespace {

// The built-in scenario explained at a few cells: each field and its record
// are those of the sources (lines of the service source 23 QUARVE, 48 the
// slowdown, 57 the signal at 17400; of the line source 84 the mountain
// stretch).
class Spiegazione : public ::testing::Test {
 protected:
  // conserva_file is called before compatta, and leggi_righe reads the same fonte after it, so the
  // quoted lines are those the compaction read. The names set here make the header read
  // "Quarve_Lentra 58213". The ASSERT ends the test if compaction fails, before any text is
  // explained.
  void SetUp() override {
    fonte_memoria fonte(testo_da_righe(righe_linea()), testo_da_righe(righe_treno()));
    fonte.conserva_file();
    m.nome_linea = "Quarve_Lentra";
    m.numero_treno = "58213";
    ASSERT_EQ(compatta(m, fonte, 1).errore, 0);
    righe = leggi_righe(fonte);
  }
  // With no metre given, the track is told at the cell's first metre.
  std::string spiega(std::int64_t cella, std::optional<std::int32_t> metro = {}) const {
    return spiega_cella(m, cella, metro, righe);
  }
  modello m;
  righe_sorgenti righe;
};

TEST_F(Spiegazione, ASignalWithItsRecord) {
  const std::string t = spiega(349, 17460);
  EXPECT_TRUE(t.starts_with("Quarve_Lentra 58213, 17460 m, cella 349, da 17450 a 17500 m\n")) << t;
  EXPECT_NE(t.find("evento: segnale, da servizio.txt:57 (segnale,   17400,   2, 3, 1,  0, 0,    "
                   "2,  2,0,0, 0)\n  sx 2 s1 3 s2 1 s3 0 rapp 0 dx 2 d1 2 d2 0 d3 0 tempo 0\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("tipo_montagna 1, da linea.txt:84 (montagna,   3000,  17600,  11)\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("sezione di segnale: dopo il segnale della cella 349 (17450 m, "
                   "servizio.txt:57), prima del segnale della cella 495"),
            std::string::npos)
      << t;
}

TEST_F(Spiegazione, AStationStopAndTheApproachCodesBeforeIt) {
  // The record's seventeen fields by name, its name too.
  EXPECT_NE(spiega(9).find("evento: fermata, da servizio.txt:23 (stazione,       0,  4, 1000,  "
                           "0, 1, 0,  1,1,0,  4,1,1,    1,   0,55, 0, QUARVE)\n  stazione 1\n"
                           "  riga 23: posizione 0 m, tipo 4, lunghezza 1000 m, codice_1 0, "
                           "codice_5 1, codice_4 0, intero_1 1, intero_2 1, codice_2 0, intero_3 "
                           "4, intero_4 1, intero_5 1, codice_3 1, ore 0 h, minuti 55 min, "
                           "secondi 0 s, nome QUARVE\n"),
            std::string::npos)
      << spiega(9);
  // Cell 8 (400 to 450 m) lies in QUARVE's zone, which spans -500 to 500 m (1000 m, the record's
  // length, at position 0). It takes approach code 81 from the same record.
  const std::string codice = spiega(8, 420);
  EXPECT_NE(codice.find("avviso 81, da servizio.txt:23 (stazione,"), std::string::npos) << codice;
  EXPECT_NE(codice.find("zona di stazione: stazione 1 QUARVE, da -500 a 500 m\n"),
            std::string::npos)
      << codice;
}

TEST_F(Spiegazione, TheSlowdownsWarningCellAndACheckPointThePassAdded) {
  // Cell 1477 starts at 73850 m, 1150 m before the slowdown at 75000 m. Cell 1496 holds a check
  // point at 180 km/h, which the program added for that slowdown rather than any record.
  const std::string avviso = spiega(1477);
  EXPECT_NE(avviso.find("evento: avviso rallentamento, da servizio.txt:48 (rallentamento,   "
                        "75000,    50,  100, 1,  0,  0)\n  velocita 50 km/h d_v 0\n"
                        "  riga 48: x 75000 m, v 50 km/h, l 100 m, f_tt 1, f_ta 0, d_v 0\n"),
            std::string::npos)
      << avviso;
  const std::string aggiunto = spiega(1496);
  EXPECT_NE(aggiunto.find("evento: abbattimento, aggiunto dal programma per il rallentamento di "
                          "servizio.txt:48 (rallentamento,"),
            std::string::npos)
      << aggiunto;
  EXPECT_NE(aggiunto.find("  velocita 180 km/h\n"), std::string::npos) << aggiunto;
}

// Cell 1 holds the mark and the check code the program writes at the end.
TEST_F(Spiegazione, TheMarkedCell) {
  // The expected mark and check code are read from the model's cell 1 rather than written out. The
  // last check adds that the mark is not 0.
  const std::string t = spiega(1);
  EXPECT_NE(t.find("evento: nessuno\nmarchio: marca " + std::to_string(m.celle[1].dato_1) +
                   " codice di controllo " + std::to_string(m.celle[1].dato_2) +
                   ", scritti dal programma alla fine\n"),
            std::string::npos)
      << t;
  EXPECT_NE(m.celle[1].dato_1, 0);
}

// Cell 20 starts at 1000 m, so the asked metre is its first. The expected x stays 0 while y equals
// the metre, at direction 0 degrees.
TEST_F(Spiegazione, TheTrackAtTheMetre) {
  // Before the first curve the track runs straight along the second component.
  EXPECT_NE(spiega(20, 1000).find("tracciato al metro 1000: x 0.000 m, y 1000.000 m, direzione "
                                  "0.0000 gradi\n"),
            std::string::npos);
}

}  // namespace
}  // namespace compattatore
