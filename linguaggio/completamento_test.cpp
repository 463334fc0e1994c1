/*
 * Tests `completamenti` on two fixed sources, a line source and a service source, written with
 * CRLF endings and a trailing comment giving each line's 0-based row. Each case gives a place
 * (row, column) and checks the labels, insertions, details and kinds of the completions returned.
 * One test reads every record's snippet back through `leggi_riga_record`, so the snippet form must
 * stay one the reader accepts. Expected labels come from the record table behind
 * `record_sorgenti`, so adding or renaming a record or field can change these lists.
 */
#include "linguaggio/completamento.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>

#include "sources/campi_record.h"

namespace compattatore::linguaggio {
namespace {

// Row 0 is preamble, row 3 a blank line inside [generale], row 6 blanks only in the [curve] data
// part, row 7 the begun word "pen", and row 9 the unknown keyword "montagn" after [fine]. The
// cases below refer to these rows.
const std::string linea =
    "Una riga prima della parte generale\r\n"  // 0
    "[generale]\r\n"                           // 1
    "lunghezza percorso,    6000\r\n"          // 2
    "\r\n"                                     // 3
    "[curve]\r\n"                              // 4
    "curvad4,  2000,  400\r\n"                 // 5
    "   \r\n"                                  // 6
    "pen\r\n"                                  // 7
    "[fine]\r\n"                               // 8
    "montagn, 100, 200\r\n";                   // 9

// Row 2 is a clock whose two numbers are parted by blanks alone; rows 4 to 6 are three stations,
// the name on row 5 quoted because it holds a comma; row 8 is a comment that holds a comma.
const std::string servizio =
    ".\r\n"                                                                               // 0
    "[generale]\r\n"                                                                      // 1
    "orologio,    7      58\r\n"                                                          // 2
    "\r\n"                                                                                // 3
    "stazione,     0,  4, 1000,  0, 1, 0,  1,1,0,  4,1,1,    1,   8, 0, 0, PARTENZA\r\n"  // 4
    "stazione,  5000,  4,  600,  0, 1, 0,  1,1,0,  4,1,1,    1,   8, 6, 0, \"ARRIVO, EST\"\r\n"
    "stazione,  3000,  4,  600,  0, 1, 0,  1,1,0,  4,1,1,    1,   8, 3, 0, P\r\n"  // 6
    "segnale,  1550,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"                        // 7
    "-- posizione (m), sx\r\n";                                                    // 8

// Labels in the order `completamenti` returns them, so a test can compare a whole list or look one
// label up.
std::vector<std::string> etichette(const std::vector<completamento>& v) {
  std::vector<std::string> e;
  for (const completamento& c : v) e.push_back(c.etichetta);
  return e;
}

bool ha(const std::vector<std::string>& v, const std::string& e) {
  return std::find(v.begin(), v.end(), e) != v.end();
}

// At a line's start, the part the lines above leave decides: before
// [generale] only [generale]; the line source's [generale] part its own
// records and the headers that close it; a data part its records and
// headers, and nothing of the other part.
TEST(Completamento, AInizioRigaIRecordDellaParte) {
  // Every label in `presenti` must appear and none in `assenti`; any other label is allowed.
  struct caso {
    const char* nome;
    sorgente file;
    punto p;
    std::vector<std::string> presenti;
    std::vector<std::string> assenti;
  };
  // With no comma before the place, the part comes from the row above the place, or is the
  // preamble at row 0. Row 3 follows [generale] content, so the headers offered there close that
  // part. At {7, 3} the begun word "pen" does not narrow the list: the part's records are offered
  // whatever the line already holds.
  const caso casi[] = {
      {"line preamble",
       sorgente::linea,
       {0, 0},
       {"[generale]"},
       {"lunghezza percorso", "pendenza"}},
      {"line [generale]",
       sorgente::linea,
       {3, 0},
       {"lunghezza percorso", "progressiva chilometrica uno", "sfondo tre", "ripetizione segnali",
        "[curve]", "[fine]"},
       {"pendenza", "curva", "[generale]", "stazione"}},
      {"line data part, after blanks",
       sorgente::linea,
       {6, 3},
       {"pendenza", "curva", "montagna", "indicatori_vmax", "cartello_indicatore", "[pendenze]"},
       {"lunghezza percorso", "sfondo uno", "[generale]", "segnale"}},
      {"line data part, a word begun", sorgente::linea, {7, 3}, {"pendenza"}, {"sfondo uno"}},
      {"service preamble", sorgente::servizio, {0, 0}, {"[generale]"}, {"stazione"}},
      {"service data part",
       sorgente::servizio,
       {3, 0},
       {"numero vetture", "percentuale massa frenata", "orologio", "stazione", "segnale",
        "rallentamento", "[stazioni]", "[segnali]"},
       {"pendenza", "lunghezza percorso", "[curve]", "[generale]"}},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const auto v = completamenti(c.file, c.file == sorgente::linea ? linea : servizio, c.p);
    const auto e = etichette(v);
    for (const std::string& p : c.presenti) EXPECT_TRUE(ha(e, p)) << p;
    for (const std::string& a : c.assenti) EXPECT_FALSE(ha(e, a)) << a;
  }
  // Exact equality: the preamble offers [generale] and nothing else, since `a_inizio_riga` returns
  // right after adding it.
  EXPECT_EQ(etichette(completamenti(sorgente::linea, linea, {0, 0})),
            std::vector<std::string>{"[generale]"});
}

TEST(Completamento, SnippetConINomiDeiCampi) {
  // Row 6 holds only blanks, so the place is at a line's start in the [curve] data part.
  const auto v = completamenti(sorgente::linea, linea, {6, 0});
  // A missing label is reported as a failure and an empty completion returned, so the checks after
  // it fail instead of reading past the end.
  const auto trova = [&](const std::string& e) {
    const auto i =
        std::find_if(v.begin(), v.end(), [&](const auto& c) { return c.etichetta == e; });
    EXPECT_NE(i, v.end()) << e;
    return i == v.end() ? completamento{} : *i;
  };
  const completamento pendenza = trova("pendenza");
  // The keyword, then ", ${n:field name}" for each field, numbered from 1.
  EXPECT_EQ(pendenza.inserimento, "pendenza, ${1:posizione}, ${2:pendenza}");
  EXPECT_TRUE(pendenza.snippet);
  EXPECT_EQ(pendenza.genere, genere_completamento::parola_chiave);
  // The detail is the description cut after its first ". ", keeping the full stop.
  EXPECT_EQ(pendenza.dettaglio, "Una riga delle pendenze: la pendenza da una posizione in poi.");
  EXPECT_NE(pendenza.documentazione.find("#### `pendenza`"), std::string::npos);
  EXPECT_NE(pendenza.documentazione.find("| 2 | `pendenza` |"), std::string::npos);
  // A curve's keyword holds digits of its own: the label is the record's name, and its digit
  // becomes placeholder 1 with the example's 5 as default, so the fields' numbering starts at 2.
  EXPECT_EQ(trova("curva").inserimento, "curvad${1:5}, ${2:inizio}, ${3:lunghezza}");
  const completamento sezione = trova("[pendenze]");
  EXPECT_EQ(sezione.inserimento, "[pendenze]");
  EXPECT_FALSE(sezione.snippet);
  EXPECT_EQ(sezione.genere, genere_completamento::sezione);

  const auto g = completamenti(sorgente::linea, linea, {3, 0});
  // A record the file holds once says where it already is.
  const auto dettaglio = [&](const std::string& e) {
    const auto i =
        std::find_if(g.begin(), g.end(), [&](const auto& k) { return k.etichetta == e; });
    return i == g.end() ? std::string() : i->dettaglio;
  };
  EXPECT_EQ(dettaglio("lunghezza percorso"), "già alla riga 3: un secondo lo sostituisce");
  // A record not yet written keeps its description's first sentence as detail.
  EXPECT_EQ(dettaglio("sfondo uno"), "Un valore di ambientazione.");
  const auto r = std::find_if(g.begin(), g.end(),
                              [](const auto& c) { return c.etichetta == "ripetizione segnali"; });
  ASSERT_NE(r, g.end());
  // A digit in the middle of the keyword becomes a placeholder too, the text after it kept
  // literally.
  EXPECT_EQ(r->inserimento, "ripetizione segnali ${1:4} codici, ${2:inizio}, ${3:fine}");
}

// Every record's snippet, its placeholders taken at their defaults or as
// 0, reads back as that record with all its fields: the form is the reader's.
TEST(Completamento, OgniSnippetSiLeggeComeIlSuoRecord) {
  // Matches one placeholder "${n:text}", capturing its text.
  const std::regex segnaposto(R"(\$\{\d+:([^}]*)\})");
  for (const record_sorgente& r : record_sorgenti()) {
    SCOPED_TRACE(r.nome);
    const std::string testo = r.file == sorgente::linea ? linea : servizio;
    // Records of the [generale] part are asked at row 3, those of the line source's data part at
    // row 6; the service source's data records are also asked at row 3, where the first test's
    // service case finds them.
    const punto p = r.parte == parte_sorgente::generale ? punto{3, 0}
                    : r.file == sorgente::linea         ? punto{6, 0}
                                                        : punto{3, 0};
    const auto v = completamenti(r.file, testo, p);
    // The record's own completion is found by its documentation, since a digit record's label is
    // its name, not its keyword.
    const auto c = std::find_if(v.begin(), v.end(), [&](const completamento& k) {
      return k.genere == genere_completamento::parola_chiave &&
             k.documentazione == scheda_record(r);
    });
    ASSERT_NE(c, v.end());
    std::string riga;
    std::string resto = c->inserimento;
    // Each placeholder becomes its text when that is one digit (a keyword's default), else "0":
    // "curvad${1:5}, ${2:inizio}, ${3:lunghezza}" gives "curvad5, 0, 0".
    for (std::smatch m; std::regex_search(resto, m, segnaposto); resto = m.suffix()) {
      const std::string nome = m[1];
      riga += m.prefix().str() +
              (nome.size() == 1 && std::isdigit(static_cast<unsigned char>(nome[0])) ? nome : "0");
    }
    riga += resto;
    const riga_record letta = leggi_riga_record(r.file, riga, r.parte);
    EXPECT_EQ(letta.record, &r) << riga;
    EXPECT_EQ(letta.campi.size(), r.campi.size()) << riga;
  }
}

// Inside a record, the field at the place: after the comma that ends an
// item the next field, within an item that item's; numbers parted by blanks
// alone count as items; a comment, an unknown keyword or a place past the
// last field give nothing.
TEST(Completamento, DentroUnRecordIlCampoAlPunto) {
  // A null `campo` means no completion at all is expected.
  struct caso {
    const char* nome;
    sorgente file;
    punto p;
    const char* campo;  // nullptr: nothing
  };
  // Row 5 is "curvad4,  2000,  400": column 8 follows the keyword's comma, 12 is inside 2000, 14
  // is right after it (still its item, since no comma follows), 15 follows its comma, 20 is the
  // line's end. On the clock row, column 14 ends "7" and column 22 ends "58", the number parted by
  // blanks alone. The comment on row 8 holds a comma, so it reaches the in-record path and is
  // refused there.
  const caso casi[] = {
      {"after the keyword's comma", sorgente::linea, {5, 8}, "inizio"},
      {"within the first number", sorgente::linea, {5, 12}, "inizio"},
      {"right after it", sorgente::linea, {5, 14}, "inizio"},
      {"after its comma", sorgente::linea, {5, 15}, "lunghezza"},
      {"at the line's end", sorgente::linea, {5, 20}, "lunghezza"},
      {"a clock's second number after blanks", sorgente::servizio, {2, 22}, "minuti"},
      {"a clock's first number", sorgente::servizio, {2, 14}, "ore"},
      {"a station's type", sorgente::servizio, {4, 18}, "tipo"},
      {"a station's name", sorgente::servizio, {4, 72}, "nome"},
      {"a comment", sorgente::servizio, {8, 20}, nullptr},
      {"an unknown keyword", sorgente::linea, {9, 10}, nullptr},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const auto v = completamenti(c.file, c.file == sorgente::linea ? linea : servizio, c.p);
    if (c.campo == nullptr) {
      EXPECT_TRUE(v.empty());
      continue;
    }
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.front().etichetta, c.campo);
    EXPECT_EQ(v.front().genere, genere_completamento::campo);
  }
  // Past the last field of a complete record.
  const std::string lungo = "[generale]\r\nsabbia, 300, 4";
  // Column 13 is after "sabbia, 300, "; the trailing blank is trimmed, the comma remains, and the
  // field index then equals the record's field count, so nothing is returned.
  EXPECT_TRUE(completamenti(sorgente::servizio, lungo, {1, 13}).empty());

  // The documentation is the field table's: width, values, unit.
  const auto v = completamenti(sorgente::linea, linea, {5, 15});
  ASSERT_FALSE(v.empty());
  const campo_record& c = *trova_campo(*trova_record("curva"), "lunghezza");
  // The detail is "campo <1-based index> di <record>: <width>", then ", <unit>" when the field has
  // one.
  EXPECT_EQ(v.front().dettaglio, "campo 2 di curva: intero a 32 bit, m");
  EXPECT_NE(v.front().documentazione.find(larghezza_in_parole(c)), std::string::npos);
  EXPECT_NE(v.front().documentazione.find(valori_in_parole(c)), std::string::npos);
}

// Where a station's name goes, the names the file's other stations have,
// quoted when they hold a comma.
TEST(Completamento, NomiDelleStazioni) {
  // Row 6's name field; row 6 itself is skipped, so the field's completion comes first, then the
  // names of rows 4 and 5 in line order.
  const auto v = completamenti(sorgente::servizio, servizio, {6, 71});
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].etichetta, "nome");
  EXPECT_EQ(v[1].etichetta, "PARTENZA");
  EXPECT_EQ(v[1].inserimento, "PARTENZA");
  EXPECT_EQ(v[1].genere, genere_completamento::stazione);
  // The km comes from the station's first field, 0 giving "0+000"; "riga 5" is row 4 plus one.
  EXPECT_EQ(v[1].dettaglio, "stazione a km 0+000, riga 5");
  EXPECT_EQ(v[2].etichetta, "ARRIVO, EST");
  // A name holding a comma is inserted quoted, the label left bare.
  EXPECT_EQ(v[2].inserimento, "\"ARRIVO, EST\"");
  // Another field of a station offers no name.
  EXPECT_EQ(completamenti(sorgente::servizio, servizio, {6, 18}).size(), 1u);
}

}  // namespace
}  // namespace compattatore::linguaggio
