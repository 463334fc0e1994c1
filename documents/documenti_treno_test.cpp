/*
 * Tests a train's papers by compacting a train in memory from line and service sources, building
 * the papers from its model and reading them back as table rows split at their bars. Each paper's
 * frame is compared with the fixed built-in paper: the lines above the body must be equal except
 * the few that carry the train's own values, the body rows must keep the fixed cell widths, and
 * the lines after the body move down by as many rows as the body grew. The cases cover the
 * built-in train, a header with the built-in values, a small train whole, tables that grow, long
 * and code-page names, where a restriction is placed, recovery errors and the cell formatters.
 */
#include "documents/documenti_treno.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "documents/caselle.h"
#include "documents/documenti.h"
#include "model/testo_valori.h"
#include "output/compattazione.h"
#include "output/file_griglia.h"
#include "output/file_tabella.h"
#include "sources/fonte_memoria.h"
#include "tests/righe.h"
#include "tests/scenario_piccolo.h"
#include "tests/testi_prova.h"

namespace compattatore {
namespace {

using prove::con;

// A train compacted in memory, with its papers.
struct treno_compattato {
  modello m;
  risultato_compattazione r;
  documenti_treno d;
};

// Line name and train number are set before compacting. Papers are made only if compaction
// returned 0; otherwise `d` stays empty and the expectation fails the test.
std::unique_ptr<treno_compattato> compatta_treno(const std::string& linea,
                                                 const std::string& servizio,
                                                 const dati_documenti& dati = {},
                                                 const std::string& treno = "58213") {
  auto t = std::make_unique<treno_compattato>();
  t->m.nome_linea = "Prova";
  t->m.numero_treno = treno;
  fonte_memoria fonte(linea, servizio);
  t->r = compatta(t->m, fonte, 1);
  EXPECT_EQ(t->r.errore, 0);
  if (t->r.errore == 0) t->d = fai_documenti(t->m, trova_oggetti(t->m), dati);
  return t;
}

// The fixed paper as lines of text, the same form as the generated lines.
std::vector<std::string> fisse(tabella_righe righe) {
  return prove::righe_di(testo_da_righe(righe));
}

// The cells of a table row " |a|b|...|": the texts between the bars.
std::vector<std::string> celle_di(const std::string& riga) {
  // Text before the first bar and after the last is dropped, and a line with no bars gives no
  // cells. For " |a|bc|" the cells are "a" and "bc".
  std::vector<std::string> celle;
  std::size_t bar = riga.find('|');
  while (bar != std::string::npos) {
    const std::size_t prossima = riga.find('|', bar + 1);
    if (prossima == std::string::npos) break;
    celle.push_back(riga.substr(bar + 1, prossima - bar - 1));
    bar = prossima;
  }
  return celle;
}

// Widths in bytes, so a code-page letter counts as one.
std::vector<std::size_t> larghezze(const std::string& riga) {
  std::vector<std::size_t> l;
  for (const std::string& c : celle_di(riga)) l.push_back(c.size());
  return l;
}

// Trims spaces only; an empty or all-space text gives "". For "  3+400" it gives "3+400".
std::string senza_bordi(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

// The body rows of a table: those between the rule under the headings and
// the closing rule, which has the same text.
std::vector<std::string> corpo(const std::vector<std::string>& righe, std::size_t regola) {
  // The closing rule repeats the rule under the headings, so the body stops at the first line
  // equal to it, or at the end if there is none.
  std::vector<std::string> c;
  for (std::size_t i = regola + 1; i < righe.size() && righe[i] != righe[regola]; ++i)
    c.push_back(righe[i]);
  return c;
}
// Index 15 is the rule under the sheet's headings.
std::vector<std::string> corpo_scheda(const std::vector<std::string>& righe) {
  return corpo(righe, 15);
}
// Index 11 is the rule under the order's headings.
std::vector<std::string> corpo_ordine(const std::vector<std::string>& righe) {
  return corpo(righe, 11);
}

// Checks a paper's frame against the fixed paper's: every line outside the
// body equal but for `propri` (1-based, in the fixed paper's numbering), the
// body rows with the fixed cell widths and at least the fixed count of them.
void stessa_cornice(const std::vector<std::string>& generata, const std::vector<std::string>& fissa,
                    std::size_t regola, std::size_t righe_corpo,
                    const std::vector<std::size_t>& propri) {
  // The expected widths come from the fixed paper's first body row.
  const std::vector<std::size_t> colonne = larghezze(fissa[regola + 1]);
  const std::size_t corpo_fisso = corpo(fissa, regola).size();
  // If the fixed paper's body changes size, this fails first.
  ASSERT_EQ(corpo_fisso, righe_corpo);
  const std::vector<std::string> c = corpo(generata, regola);
  ASSERT_GE(c.size(), corpo_fisso);
  // A generated body of 40 rows against a fixed one of 33 makes the paper 7 lines longer.
  ASSERT_EQ(generata.size(), fissa.size() + c.size() - corpo_fisso);
  for (std::size_t i = 0; i <= regola; ++i) {
    // `propri` counts from 1, hence i + 1.
    if (std::find(propri.begin(), propri.end(), i + 1) == propri.end()) {
      EXPECT_EQ(generata[i], fissa[i]) << "line " << i + 1;
    }
  }
  for (const std::string& r : c) {
    EXPECT_EQ(r.size(), fissa[regola].size()) << r;
    EXPECT_TRUE(r.starts_with(" |")) << r;
    EXPECT_EQ(larghezze(r), colonne) << r;
  }
  // The lines after the body are compared shifted by the rows the body grew.
  for (std::size_t i = regola + 1 + corpo_fisso; i < fissa.size(); ++i)
    EXPECT_EQ(generata[i + c.size() - corpo_fisso], fissa[i]) << "fixed line " << i + 1;
}

// On the built-in sources, every station of the .sim is on the sheet with its
// chainage and time, and every slowdown of the grid is in the order; both
// papers keep the frames of the built-in train's.
TEST(DocumentiTreno, BuiltInPapersCarryWhatTheFilesCarry) {
  const auto t = compatta_treno(prove::linea_incorporata(), prove::servizio_incorporato());
  ASSERT_EQ(t->r.file.size(), 3u);
  ASSERT_TRUE(t->d.errori.empty());
  const tabella_letta sim = leggi_tabella(t->r.file[1].contenuto());
  const std::vector<cella> griglia = leggi_griglia(t->r.file[2].contenuto());

  const std::vector<std::string> scheda = corpo_scheda(t->d.scheda);
  // Each search starts after the previous station's row, so the stations must come in route order.
  std::size_t dopo = 0;  // stations in route order, rows in route order
  int stazioni = 0;
  // Slots from 1 up to the first sign slot, stopping at the first empty text.
  for (int slot = 1; slot < slot_primo_cartello && !sim[slot].testo.empty(); ++slot, ++stazioni) {
    const voce_servizio& v = sim[static_cast<std::size_t>(slot)];
    SCOPED_TRACE(v.testo);
    const auto riga =
        std::find_if(scheda.begin() + static_cast<std::ptrdiff_t>(dopo), scheda.end(),
                     [&](const std::string& r) { return senza_bordi(celle_di(r)[4]) == v.testo; });
    ASSERT_NE(riga, scheda.end());
    dopo = static_cast<std::size_t>(riga - scheda.begin()) + 1;
    const std::vector<std::string> c = celle_di(*riga);
    EXPECT_EQ(senza_bordi(c[2]), senza_bordi(progressiva_km(v.valore_3)));
    // A zero time leaves the cell empty.
    EXPECT_EQ(senza_bordi(c[5]), v.orario == 0 ? "" : ora_scheda(v.orario));
  }
  EXPECT_EQ(stazioni, 24);
  // Without the train's rank a board's row keeps the line speed; the boards
  // before it name what they are.
  EXPECT_NE(
      std::find(scheda.begin(), scheda.end(),
                " | 100 |     | 15+400   |     | Preavviso, 2 strisce       |                |"
                "     |"),
      scheda.end());
  EXPECT_NE(
      std::find(scheda.begin(), scheda.end(),
                " | 100 |     |  6+350   |     | Cartello indicatore        |                |"
                "     |"),
      scheda.end());
  // Rows 4 and 5 of the header name the first and last station in their middle cell.
  EXPECT_EQ(senza_bordi(celle_di(t->d.scheda[4])[1]), "da: QUARVE");
  EXPECT_EQ(senza_bordi(celle_di(t->d.scheda[5])[1]), "a: LENTRA SCALO");

  // Each start cell of the grid, numbered in cell order.
  const std::vector<std::string> ordine = corpo_ordine(t->d.rallentamenti);
  std::vector<std::string> numerate;
  // A slowdown's first row carries its number; its other rows have that cell blank.
  for (const std::string& r : ordine)
    if (!senza_bordi(celle_di(r)[0]).empty()) numerate.push_back(r);
  std::vector<std::string> attese;
  // Each start cell of the grid, with its chainage and dato_1 for the speed column, numbered in
  // cell order.
  for (std::size_t k = 0; k < griglia.size(); ++k)
    if (griglia[k].tipo_cella == cella_inizio_rallentamento)
      attese.push_back(std::to_string(attese.size() + 1) + " " +
                       senza_bordi(progressiva_km(inizio_cella(static_cast<std::int64_t>(k)))) +
                       " " + std::to_string(griglia[k].dato_1));
  ASSERT_EQ(attese.size(), 1u);
  std::vector<std::string> trovate;
  for (const std::string& r : numerate) {
    const std::vector<std::string> c = celle_di(r);
    trovate.push_back(senza_bordi(c[0]) + " " + senza_bordi(c[2]) + " " + senza_bordi(c[3]));
  }
  EXPECT_EQ(trovate, attese);

  stessa_cornice(t->d.scheda, fisse(righe_scheda()), 15, 33, {5, 6, 10});
  stessa_cornice(t->d.rallentamenti, fisse(righe_rallentamenti()), 11, 26, {5});
}

// With the built-in train's own values in the author's file, the header of
// its sheet is the fixed sheet's, byte for byte (without the yard beyond the
// route's end, LENTRA is the last station).
TEST(DocumentiTreno, HeaderWithTheBuiltInValuesIsTheFixedHeader) {
  const std::string servizio = con(
      prove::servizio_incorporato(),
      "stazione,  108000, 28, 1000,  0, 0, 0,  0,0,0,  0,0,0,    0,  11, 0, 0, LENTRA SCALO\r\n",
      "");
  dati_documenti d;
  d.categoria = "V100 A";
  d.classificazione = "MERCI/TEC";
  d.massa_bloccata = 630;
  d.marcia = {{0, 70, 1}};
  const auto t = compatta_treno(prove::linea_incorporata(), servizio, d);
  const std::vector<std::string> fissa = fisse(righe_scheda());
  // With no line left out, the whole header must equal the fixed one.
  stessa_cornice(t->d.scheda, fissa, 15, 33, {});
  EXPECT_EQ(t->d.scheda[16], fissa[16]);  // QUARVE, 75 and 70 as the fixed sheet has them
  // Nothing was cut, so there are no warnings.
  EXPECT_EQ(t->d.avvertenze, std::vector<std::string>{});
}

// The small scenario of the tests with a speed board, a change of speed and
// one slowdown, and the author's values: both papers whole.
TEST(DocumentiTreno, SmallTrainPapersAsWritten) {
  const std::string linea = con(prove::linea_valida, "[fine]",
                                "[indicazioni]\r\n"
                                "indicatori_vmax,  4100,  60,  60,  60,  1,  ,  ,  ,  0\r\n"
                                "indicatori_vmax,  4500,  60,  60,  60,  0,  ,  ,  ,  0\r\n"
                                "[fine]");
  const std::string servizio = con(con(prove::servizio_valido, "[stazioni]",
                                       "velocita,    5000,    60\r\n"
                                       "[stazioni]"),
                                   "[segnali]",
                                   "[rallentamenti]\r\n"
                                   "rallentamento,    6000,    30,  200, 1,  0,  0\r\n"
                                   "[segnali]");
  dati_documenti d;
  d.categoria = "V80";
  d.rango = 'A';
  d.classificazione = "REG";
  d.massa_bloccata = 210;
  // A change of running speed at 4000 gets its own row, 4+000, with no station name.
  d.marcia = {{0, 70, 1}, {4000, 55, 2}};
  // The Rec cell of SECONDA's row shows this time.
  d.recuperi = {{"SECONDA", "1", 3}};
  const auto t = compatta_treno(linea, servizio, d, "2417");
  // The header and the first five body rows.
  const std::vector<std::string> scheda(t->d.scheda.begin(), t->d.scheda.begin() + 21);
  EXPECT_EQ(
      scheda,
      (std::vector<std::string>{
          "",
          "",
          "  ___________________                                               ______________",
          " |                   |                    SCHEDA                   |              |",
          " |   TRENO n.2417    |                   da: PRIMA                 |     V80      |",
          " |___________________|                    a: SECONDA               |     75 %     |",
          "                                                                   |______________|",
          "  ___________________                ___________________",
          " |  CLASSIFICAZIONE  |              |  MASSA BLOCCATA   |       ",
          " |    REG            |              |      210 T        |",
          " |___________________|              |___________________|",
          "",
          "  ________________________________________________________________________________",
          " | Vel.| Vel.| Progr Km |  No |   Localita' di  Servizio   |     Orario     | Rec |",
          " | Lim.|Marc.|          |  Rs |                            |                |     |",
          " |_____|_____|__________|_____|____________________________|________________|_____|",
          " | 75  | 70  |  0       |     | PRIMA                      |          0.55  |     |",
          " | 75  | 55  |  4+000   |     |                            |                |     |",
          " | 75  | 55  |  4+150   |     | Preavviso 60, 1 striscia   |                |     |",
          " | 60  | 55  |  4+550   |     | Cartello indicatore        |                |     |",
          " | 60  | 55  |  5+000   |     |                            |                |     |",
      }));
  EXPECT_EQ(t->d.scheda[21],
            " |     |     |  9+000   |     | SECONDA                    |1.05            | 1   |");
  // Past the last entry the body is filled with empty rows up to its least count.
  EXPECT_EQ(t->d.scheda[22],
            " |     |     |          |     |                            |                |     |");
  // The header of the order and the first rows of its table.
  const std::vector<std::string> ordine(t->d.rallentamenti.begin(),
                                        t->d.rallentamenti.begin() + 17);
  EXPECT_EQ(
      ordine,
      (std::vector<std::string>{
          "",
          "                               Modulo M. 3",
          "                           ORDINE DI RALLENTAMENTO",
          " ________________________________________________________________________________",
          "  Linea  PRIMA SECONDA",
          "",
          "  Si ordina al macchinista del treno 2417 di effettuare i seguenti rallentamenti",
          "  _______________________________________________________________________________",
          " |   |                            |Inizio dopo |          |         |            |",
          " | N.|      FRA LE STAZIONI       | il cippo   | Velocita'|Lunghezza|Prescrizioni|",
          " |   |   (o nelle Stazioni di)    |chilometrico|          |   metri | specifiche |",
          " |___|____________________________|____________|__________|_________|____________|",
          " |   |                            |            |          |         |            |",
          " | 1 | PRIMA e                    |   6+050    | 30       | 200     |  Tutto     |",
          " |   | SECONDA                    |            |          |         | il treno   |",
          " |   |                            |            |          |         |            |",
          " |   |                            |            |          |         |            |",
      }));
  stessa_cornice(t->d.scheda, fisse(righe_scheda()), 15, 33, {5, 6, 10});
  stessa_cornice(t->d.rallentamenti, fisse(righe_rallentamenti()), 11, 26, {5, 7});
}

// A train with more stations than the fixed sheet has rows: the table grows
// and keeps its frame; one without a slowdown gets the order with its table
// empty (an order that lists none), never an earlier order left standing.
TEST(DocumentiTreno, TablesGrowAndAnOrderWithoutSlowdownsIsEmpty) {
  // 40 stations 2000 m apart, the last at 78000, more than the 33 rows of the fixed sheet.
  std::string stazioni;
  constexpr int quante = 40;
  for (int i = 0; i < quante; ++i) {
    const std::string n = std::to_string(i + 1);
    stazioni += "stazione, " + std::to_string(2000 * i) + ", 4, 600, 0, 0, 0, 1,1,0, 4,1,1, 1, " +
                std::to_string(1 + i / 60) + ", " + std::to_string(i % 60) + ", 0, STAZIONE " + n +
                "\r\n";
  }
  // The route is set to 90000, beyond the last station.
  const std::string linea =
      con(prove::linea_valida, "lunghezza percorso,    10000", "lunghezza percorso,    90000");
  const std::string servizio = con(
      con(con(prove::servizio_valido,
              "stazione,       0,  4, 1000,  0, 1, 0,  1,1,0,  4,1,1,    1,   0,55, 0, PRIMA\r\n",
              stazioni),
          "stazione,    9000,  4,  600,  0, 0, 0,  1,1,0,  4,1,1,    1,   1,5, 0, SECONDA\r\n", ""),
      "segnale,    1550,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
      "segnale,    2700,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n",
      "");
  const auto t = compatta_treno(linea, servizio);
  const std::vector<std::string> c = corpo_scheda(t->d.scheda);
  // Exactly 40 rows: no empty rows are added once the stations pass the least count.
  ASSERT_EQ(c.size(), static_cast<std::size_t>(quante));
  for (int i = 0; i < quante; ++i)
    EXPECT_EQ(senza_bordi(celle_di(c[static_cast<std::size_t>(i)])[4]),
              "STAZIONE " + std::to_string(i + 1));
  stessa_cornice(t->d.scheda, fisse(righe_scheda()), 15, 33, {5, 6, 10});

  const std::vector<std::string> fissa = fisse(righe_rallentamenti());
  stessa_cornice(t->d.rallentamenti, fissa, 11, 26, {5, 7});
  // With no slowdowns every body row equals the fixed order's blank first body row.
  for (const std::string& r : corpo_ordine(t->d.rallentamenti)) EXPECT_EQ(r, fissa[12]);
}

// Names with letters of the code page stay single bytes, in the header as in
// the rows, and the frame keeps its widths; a name longer than its cell goes
// on in the rows below, and one too long for the header is cut with a
// warning.
TEST(DocumentiTreno, CodePageNamesAndLongNames) {
  // Longer than the 22 bytes of the header cell and the name column of the rows.
  const std::string lunga = "SAN GIOVANNI DELLA VAL DI TR\xC8SA SUPERIORE";  // 41 bytes
  const std::string servizio =
      con(con(prove::servizio_valido, ", PRIMA\r\n", ", CITT\xC0 VECCHIA\r\n"), ", SECONDA\r\n",
          ", " + lunga + "\r\n");
  const auto t = compatta_treno(prove::linea_valida, servizio);
  EXPECT_EQ(
      t->d.scheda[4],
      " |   TRENO n.58213   |                   da: CITT\xC0 VECCHIA         |              |");
  // Cut at 22 bytes: "SAN GIOVANNI DELLA VAL".
  EXPECT_EQ(t->d.scheda[5],
            " |___________________|                    a: SAN GIOVANNI DELLA VAL|     75 %     |");
  EXPECT_EQ(t->d.avvertenze,
            std::vector<std::string>{"la scheda tiene 22 caratteri per la destinazione: \"" +
                                     lunga + "\" vi compare tagliato"});
  const std::vector<std::string> c = corpo_scheda(t->d.scheda);
  ASSERT_GE(c.size(), 3u);
  EXPECT_EQ(
      c[0],
      " | 75  |     |  0       |     | CITT\xC0 VECCHIA              |          0.55  |     |");
  // The name wraps at a space: "SAN GIOVANNI DELLA VAL DI" is 25 bytes and fits, and the next word
  // would make it 31.
  EXPECT_EQ(c[1],
            " |     |     |  9+000   |     | SAN GIOVANNI DELLA VAL DI  |1.05            |     |");
  EXPECT_EQ(
      c[2],
      " |     |     |          |     | TR\xC8SA SUPERIORE            |                |     |");
  stessa_cornice(t->d.scheda, fisse(righe_scheda()), 15, 33, {5, 6, 10});
  // The order's line heading keeps the full name, uncut.
  EXPECT_EQ(t->d.rallentamenti[4], "  Linea  CITT\xC0 VECCHIA " + lunga);
}

// Where a restriction lies among the stations: between two, inside one, or
// before the first or beyond the last, as the railway objects place it.
TEST(DocumentiTreno, RestrictionsNameTheirStations) {
  // The route is lengthened and TERZA added at 12000. A restriction at 6000 lies between PRIMA and
  // SECONDA, one at 8800 is placed inside SECONDA, one at 9100 runs from SECONDA on to TERZA, and
  // one at 14000 is beyond TERZA.
  const struct {
    const char* caso;
    const char* rallentamento;
    std::vector<std::string> stazioni;
  } casi[] = {
      {"fra due stazioni",
       "rallentamento,    6000,    30,  200, 0,  0,  0",
       {" PRIMA e", " SECONDA"}},
      {"nella stazione", "rallentamento,    8800,    30,  300, 0,  0,  0", {" SECONDA"}},
      {"dalla stazione alla linea",
       "rallentamento,    9100,    30,  400, 0,  0,  0",
       {" SECONDA e", " TERZA"}},
      {"oltre l'ultima", "rallentamento,   14000,    30,  100, 0,  0,  0", {" oltre TERZA"}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    const std::string servizio =
        con(con(prove::servizio_valido, "[segnali]",
                std::string("[rallentamenti]\r\n") + c.rallentamento + "\r\n[segnali]"),
            "[segnali]",
            "stazione,   12000,  4,  600,  0, 0, 0,  1,1,0,  4,1,1,    1,   1,9, 0, TERZA\r\n"
            "[segnali]");
    const std::string linea =
        con(prove::linea_valida, "lunghezza percorso,    10000", "lunghezza percorso,    16000");
    const auto t = compatta_treno(linea, servizio);
    std::vector<std::string> trovate;
    for (const std::string& r : corpo_ordine(t->d.rallentamenti)) {
      const std::string s = celle_di(r)[1];
      // Only trailing spaces are cut, so the expected names keep their leading space.
      if (!senza_bordi(s).empty()) trovate.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
    }
    EXPECT_EQ(trovate, c.stazioni);
  }
}

// The author's recovery times name stations of the train, each once.
TEST(DocumentiTreno, RecoveryTimesNameOneStationEach) {
  // Each case must give its error and no papers at all.
  const struct {
    const char* caso;
    std::vector<recupero> recuperi;
    std::vector<errore_documenti> errori;
  } casi[] = {
      {"stazione che non c'e'",
       {{"TERZA", "1", 7}},
       {{7, "recupero: nessuna stazione del treno si chiama \"TERZA\""}}},
      {"stessa stazione due volte",
       {{"PRIMA", "1", 4}, {"PRIMA", "0.5", 9}},
       {{9, "recupero di \"PRIMA\" gia' dato alla riga 4"}}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    dati_documenti d;
    d.recuperi = c.recuperi;
    const auto t = compatta_treno(prove::linea_valida, prove::servizio_valido, d);
    EXPECT_EQ(t->d.errori, c.errori);
    EXPECT_TRUE(t->d.scheda.empty());
    EXPECT_TRUE(t->d.rallentamenti.empty());
  }
  // Two stations of one name: the time cannot say which.
  dati_documenti d;
  d.recuperi = {{"PRIMA", "1", 2}};
  const auto t = compatta_treno(prove::linea_valida,
                                con(prove::servizio_valido, ", SECONDA\r\n", ", PRIMA\r\n"), d);
  EXPECT_EQ(
      t->d.errori,
      (std::vector<errore_documenti>{
          {2, "recupero: le stazioni 1 e 2 si chiamano \"PRIMA\", il recupero non dice quale"}}));
}

// Chainages: metres as km+metres, with zero shown as "0" and the km padded to 3 places. Times:
// 3300 s is 0.55 and 4590 s is 1.16.30, with the seconds shown only when not zero. Wrapping splits
// at spaces, cuts a word wider than the cell, and gives one empty line for "". `casella_da` places
// a text from column 4 of 19, but a 17-byte text starts at 2 to fit. `al_centro` puts 13 bytes in
// 19 with 3 spaces on each side.
TEST(Caselle, ChainagesTimesAndLines) {
  EXPECT_EQ(progressiva_km(0), "  0");
  EXPECT_EQ(progressiva_km(3400), "  3+400");
  EXPECT_EQ(progressiva_km(16050), " 16+050");
  EXPECT_EQ(progressiva_km(101000), "101+000");
  EXPECT_EQ(progressiva_km(1007000), "1007+000");
  EXPECT_EQ(progressiva_km(-500), " -0+500");
  EXPECT_EQ(ora_scheda(3300), "0.55");
  EXPECT_EQ(ora_scheda(39600), "11.00");
  EXPECT_EQ(ora_scheda(4590), "1.16.30");
  EXPECT_EQ(a_capo("A B C", 3), (std::vector<std::string>{"A B", "C"}));
  EXPECT_EQ(a_capo("ABCDEFG", 3), (std::vector<std::string>{"ABC", "DEF", "G"}));
  EXPECT_EQ(a_capo("", 3), (std::vector<std::string>{""}));
  EXPECT_EQ(casella_da("MERCI/TEC", 4, 19), "    MERCI/TEC      ");
  EXPECT_EQ(casella_da("ABCDEFGHIJKLMNOPQ", 4, 19), "  ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(al_centro("TRENO n.58213", 19), "   TRENO n.58213   ");
}

}  // namespace
}  // namespace compattatore
