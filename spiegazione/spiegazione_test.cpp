#include "spiegazione/spiegazione.h"

#include <gtest/gtest.h>

#include "output/compattazione.h"
#include "sources/campi_record.h"
#include "sources/fonte_memoria.h"
#include "sources/scenario.h"
#include "tests/scenario_autore.h"

namespace compattatore {
namespace {

// The built-in scenario explained at a few cells: each field and its record
// are those of the sources (lines of the service source 23 QUARVE, 48 the
// slowdown, 57 the signal at 17400; of the line source 84 the mountain
// stretch).
class Spiegazione : public ::testing::Test {
 protected:
  void SetUp() override {
    fonte_memoria fonte(testo_da_righe(righe_linea()), testo_da_righe(righe_treno()));
    fonte.conserva_file();
    m.nome_linea = "Quarve_Lentra";
    m.numero_treno = "58213";
    ASSERT_EQ(compatta(m, fonte, 1).errore, 0);
    righe = leggi_righe(fonte);
  }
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
  // The signals around it by where they were written, their cells beside.
  EXPECT_NE(t.find("sezione di segnale: dopo il segnale di servizio.txt:57, scritto a 17400 m, "
                   "nella cella 349 (17450\u201317500 m); prima del segnale di servizio.txt:58, "
                   "scritto a 24700 m, nella cella 495 (24750\u201324800 m)\n"),
            std::string::npos)
      << t;
  // The event's own record was written 50 m before its cell.
  EXPECT_NE(t.find("tempo 0\n  scritto a 17400 m\n"), std::string::npos) << t;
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
  const std::string codice = spiega(8, 420);
  EXPECT_NE(codice.find("avviso 81, da servizio.txt:23 (stazione,"), std::string::npos) << codice;
  EXPECT_NE(codice.find("zona di stazione: stazione 1 QUARVE, da -500 a 500 m\n"),
            std::string::npos)
      << codice;
}

TEST_F(Spiegazione, TheSlowdownsWarningCellAndACheckPointThePassAdded) {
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
  const std::string t = spiega(1);
  EXPECT_NE(t.find("evento: nessuno\nmarchio: marca " + std::to_string(m.celle[1].dato_1) +
                   " codice di controllo " + std::to_string(m.celle[1].dato_2) +
                   ", scritti dal programma alla fine\n"),
            std::string::npos)
      << t;
  EXPECT_NE(m.celle[1].dato_1, 0);
}

TEST_F(Spiegazione, TheTrackAtTheMetre) {
  // Before the first curve the track runs straight along the second component.
  EXPECT_NE(spiega(20, 1000).find("tracciato al metro 1000: x 0.000 m, y 1000.000 m, direzione "
                                  "0.0000 gradi\n"),
            std::string::npos);
}

// An author's scenario read as the author wrote it: the records written at
// a position are told there, each with the cell it landed in.
class SpiegazioneAutore : public ::testing::Test {
 protected:
  void SetUp() override {
    fonte_memoria fonte(prove::linea_autore, prove::servizio_autore);
    fonte.conserva_file();
    m.nome_linea = "Valle";
    m.numero_treno = "2417";
    ASSERT_EQ(compatta(m, fonte, 1).errore, 0);
    ASSERT_EQ(m.numero_avvertenze, 0u);
    righe = leggi_righe(fonte);
  }
  std::string spiega(std::int32_t metro) const {
    return spiega_cella(m, metro / metri_cella, metro, righe);
  }
  modello m;
  righe_sorgenti righe;
};

TEST_F(SpiegazioneAutore, TheRecordsWrittenAtAPositionAndTheirCells) {
  const struct {
    std::int32_t metri;
    std::string scritti;
  } casi[] = {
      {12500,
       "scritti tra 12500 e 12550 m:\n  segnale di servizio.txt:29, scritto a 12500 m, nella "
       "cella 251 (12550\u201312600 m)\nevento: nessuno\n"},
      {9000,
       "scritti tra 9000 e 9050 m:\n  rallentamento di servizio.txt:17, scritto da 9000 a 9600 "
       "m, inizio nella cella 181 (9050\u20139100 m), fine nella cella 193 (9650\u20139700 m)\n"},
      // Its end is written here, its end cell lies 50 m on.
      {9620, "scritti tra 9600 e 9650 m:\n  rallentamento di servizio.txt:17, scritto da 9000"},
      {950,
       "scritti tra 950 e 1000 m:\n  indicatore velocita' massima di linea.txt:20, scritto a "
       "950 m, nella cella 20 (1000\u20131050 m)\n"},
      // A gradient row lands in the cell of its position: no cell to add.
      {5000,
       "scritti tra 5000 e 5050 m:\n  pendenza di linea.txt:16, scritta a 5000 m\n"
       "evento: nessuno\n"},
      {7000,
       "scritti tra 7000 e 7050 m:\n  stazione 2 ROVET\u00D2 di servizio.txt:14, scritta a 7000 "
       "m, fermata nella cella 145 (7250\u20137300 m)\n"},
      {12450, "scritti tra 12450 e 12500 m: nessun record\n"},
  };
  for (const auto& c : casi) {
    const std::string t = spiega(c.metri);
    EXPECT_NE(t.find(c.scritti), std::string::npos) << t;
  }
  // The cell the signal stands in says where it was written.
  EXPECT_NE(spiega(12560).find("evento: segnale, da servizio.txt:29 (segnale,   12500,"),
            std::string::npos);
  EXPECT_NE(spiega(12560).find("tempo 0\n  scritto a 12500 m\n"), std::string::npos);
}

// One line of a source: what it wrote, where, and every cell field it set.
TEST_F(SpiegazioneAutore, OneLineOfASource) {
  const std::string segnale = spiega_riga(m, fonte_origine::servizio, 29, righe);
  EXPECT_TRUE(
      segnale.starts_with("Valle 2417, servizio.txt:29\n"
                          "scritto: segnale,   12500,   1, 4, 0,  0, 0,    1,  3,0,0, 0\n"
                          "record: segnale di servizio.txt:29, scritto a 12500 m, nella cella 251 "
                          "(12550\u201312600 m)\n"
                          "campi di segnale:\n  posizione 12500 m: "))
      << segnale;
  // Every field with what was written for it and where it goes, as the
  // field table says; then every cell field the line set.
  for (const campo_record& c : trova_record("segnale")->campi)
    EXPECT_NE(segnale.find("\n  " + std::string(c.nome) + " "), std::string::npos) << c.nome;
  EXPECT_TRUE(segnale.ends_with(
      "il simulatore trova:\n"
      "  cella 243 (12150\u201312200 m): avviso 44\n"
      "  cella 245 (12250\u201312300 m): avviso 43\n"
      "  cella 247 (12350\u201312400 m): avviso 42\n"
      "  cella 249 (12450\u201312500 m): avviso 41\n"
      "  cella 251 (12550\u201312600 m): segnale: sx 1 s1 4 s2 0 s3 0 rapp 0 dx 1 d1 3 d2 0 "
      "d3 0 tempo 0\n"))
      << segnale;
  // The slowdown's cells, and the check points the marking pass added for it.
  const std::string rallentamento = spiega_riga(m, fonte_origine::servizio, 17, righe);
  EXPECT_NE(rallentamento.find("  cella 157 (7850\u20137900 m): avviso rallentamento: velocita "
                               "60 km/h d_v 0\n  4 celle da 163 a 189 (8150\u20139500 m): "
                               "abbattimento aggiunto dal programma: velocita 180 km/h\n"),
            std::string::npos)
      << rallentamento;
  // A fill's row, a curve, a station with its code-page name.
  EXPECT_NE(spiega_riga(m, fonte_origine::linea, 16, righe)
                .find("il simulatore trova:\n  celle 100\u2013219 (5000\u201311000 m): "
                      "pendenza 8 per mille\n"),
            std::string::npos);
  EXPECT_NE(spiega_riga(m, fonte_origine::linea, 11, righe)
                .find("  tracciato: curva dal metro 4001 al metro 4600\n"),
            std::string::npos);
  const std::string stazione = spiega_riga(m, fonte_origine::servizio, 14, righe);
  EXPECT_NE(stazione.find("0,36, 0, ROVET\u00D2\n"), std::string::npos) << stazione;
  EXPECT_NE(stazione.find("  tabella: voce 2, stazione 2 ROVET\u00D2\n"), std::string::npos)
      << stazione;
  // A line that places nothing says so.
  EXPECT_NE(spiega_riga(m, fonte_origine::linea, 2, righe)
                .find("record: nessuno, nulla e' posato sulla griglia o sul tracciato\n"),
            std::string::npos);
}

// A station's name in the code page reads as mostra, confronta and the page
// show it; a byte the code page leaves undefined is escaped as they escape it.
TEST_F(SpiegazioneAutore, CodePageNamesAsEveryToolShowsThem) {
  EXPECT_NE(spiega(12500).find("dopo stazione 2 ROVET\u00D2 (fino a 7300 m)"), std::string::npos);
  m.tabella_servizio[2].testo = "ROVET\x81";
  EXPECT_NE(spiega(12500).find("dopo stazione 2 ROVET\\x81 (fino a 7300 m)"), std::string::npos);
}

}  // namespace
}  // namespace compattatore
