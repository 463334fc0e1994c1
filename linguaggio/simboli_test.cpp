/*
 * Tests simboli_di on the built-in line and service sources, in both their older and newer forms,
 * and on a small hand-written text. verifica_forma checks rules that must hold for any source:
 * every symbol is a part in order, parts are disjoint, children lie inside their part, selections
 * are non-empty and inside their symbol, and children have no children. It also compares the child
 * count with a raw count of lines. The other tests pin exact names, details and ranges of chosen
 * symbols. The helpers nomi, parte and dentro keep the assertions short.
 */
#include "linguaggio/simboli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "linguaggio/testo_editore.h"
#include "sources/scenario.h"
#include "sources/scenario_nuovo.h"

namespace compattatore::linguaggio {
namespace {

std::vector<std::string> nomi(const std::vector<simbolo>& v) {
  std::vector<std::string> n;
  for (const simbolo& s : v) n.push_back(s.nome);
  return n;
}

// Fails the test without stopping it when no part has the name, and returns nullptr, so callers
// ASSERT_NE before dereferencing.
const simbolo* parte(const std::vector<simbolo>& v, const std::string& nome) {
  for (const simbolo& s : v)
    if (s.nome == nome) return &s;
  ADD_FAILURE() << "no part " << nome;
  return nullptr;
}

// Inclusive at both ends, relying on the ordering of points; a range equal to b counts as inside.
bool dentro(const estensione& a, const estensione& b) {
  return b.inizio <= a.inizio && a.fine <= b.fine;
}

// Every symbol within its container, its selection within itself, and as
// many records as the lines that are not headers, comments or blank after
// [generale]: a comment naming a record's fields is no record.
void verifica_forma(sorgente file, const std::string& testo) {
  const std::vector<simbolo> v = simboli_di(file, testo);
  std::size_t figli = 0;
  for (std::size_t k = 0; k < v.size(); ++k) {
    const simbolo& p = v[k];
    EXPECT_EQ(p.genere, genere_simbolo::parte);
    EXPECT_TRUE(dentro(p.selezione, p.dove)) << p.nome;
    if (k > 0) {
      // Strictly less: a part ends on its last non-blank line, which lies before the next header's
      // line.
      EXPECT_LT(v[k - 1].dove.fine, p.dove.inizio) << p.nome;
    }
    for (const simbolo& s : p.figli) {
      EXPECT_TRUE(dentro(s.dove, p.dove)) << s.nome;
      EXPECT_TRUE(dentro(s.selezione, s.dove)) << s.nome;
      // Holds because con_nome keeps the keyword's selection whenever a naming field is empty.
      EXPECT_LT(s.selezione.inizio, s.selezione.fine) << s.nome;
      EXPECT_TRUE(s.figli.empty());
    }
    figli += p.figli.size();
  }
  std::size_t record = 0;
  bool dopo_generale = false;
  // Works on untrimmed lines, so it matches only sources whose headers and comments start at
  // column 0, where every remaining non-empty line is a known record.
  for (std::string_view r : righe_di(testo)) {
    if (r == "[generale]") dopo_generale = true;
    if (dopo_generale && !r.empty() && !r.starts_with('[') && !r.starts_with("--")) ++record;
  }
  EXPECT_EQ(figli, record);
}

TEST(Simboli, LeFormeDelleSorgentiIncorporate) {
  verifica_forma(sorgente::linea, testo_da_righe(righe_linea()));
  verifica_forma(sorgente::servizio, testo_da_righe(righe_treno()));
  verifica_forma(sorgente::linea, testo_da_righe(righe_linea_nuova()));
  verifica_forma(sorgente::servizio, testo_da_righe(righe_treno_nuovo()));
}

TEST(Simboli, LineaIncorporata) {
  const std::vector<simbolo> v = simboli_di(sorgente::linea, testo_da_righe(righe_linea()));
  EXPECT_EQ(nomi(v), (std::vector<std::string>{"[generale]", "[curve]", "[pendenze]", "[montagne]",
                                               "[cartelli]", "[indicazioni]", "[fine]"}));
  const simbolo* generale = parte(v, "[generale]");
  ASSERT_NE(generale, nullptr);
  EXPECT_EQ(generale->dove, (estensione{{0, 0}, {8, 48}}));
  ASSERT_FALSE(generale->figli.empty());
  EXPECT_EQ(generale->figli.front().nome, "lunghezza percorso");
  // The generic branch gives the value with its unit, not a chainage.
  EXPECT_EQ(generale->figli.front().dettaglio, "106000 m");

  const simbolo* curve = parte(v, "[curve]");
  ASSERT_NE(curve, nullptr);
  ASSERT_FALSE(curve->figli.empty());
  const simbolo& prima = curve->figli.front();
  EXPECT_EQ(prima.genere, genere_simbolo::curva);
  // The selection covers columns 0 to 7, the seven characters of the keyword, while the range ends
  // at column 20, the line's length.
  EXPECT_EQ(prima.nome, "curvad5");
  EXPECT_EQ(prima.dettaglio, "km 1+850, 300 m");
  EXPECT_EQ(prima.selezione, (estensione{{10, 0}, {10, 7}}));
  EXPECT_EQ(prima.dove, (estensione{{10, 0}, {10, 20}}));

  const simbolo* cartelli = parte(v, "[indicazioni]");
  ASSERT_NE(cartelli, nullptr);
  ASSERT_FALSE(cartelli->figli.empty());
  const simbolo& ponte = cartelli->figli.front();
  EXPECT_EQ(ponte.genere, genere_simbolo::cartello);
  EXPECT_EQ(ponte.nome, "(PONTE SUL QUARNA)");
  EXPECT_EQ(ponte.dettaglio, "km 2+800");
  // The selection is the testo field's range: 48 − 30 = 18 columns, the length of "(PONTE SUL
  // QUARNA)".
  EXPECT_EQ(ponte.selezione, (estensione{{130, 30}, {130, 48}}));

  const simbolo* indicatori = parte(v, "[cartelli]");
  ASSERT_NE(indicatori, nullptr);
  ASSERT_FALSE(indicatori->figli.empty());
  EXPECT_EQ(indicatori->figli.front().genere, genere_simbolo::cartello);
  // indicatori_vmax has no naming field, so its name stays the record's name.
  EXPECT_EQ(indicatori->figli.front().nome, "indicatori_vmax");
}

TEST(Simboli, ServizioIncorporato) {
  const std::vector<simbolo> v = simboli_di(sorgente::servizio, testo_da_righe(righe_treno()));
  EXPECT_EQ(nomi(v),
            (std::vector<std::string>{"[generale]", "[aderenze]", "[vel_limite]", "[stazioni]",
                                      "[rallentamenti]", "[segnali]", "[codici]", "[fine]"}));
  const simbolo* stazioni = parte(v, "[stazioni]");
  ASSERT_NE(stazioni, nullptr);
  struct attesa {
    const char* nome;
    const char* dettaglio;
  };
  // A station without a time in the timetable shows its chainage alone.
  const attesa attese[] = {
      {"QUARVE", "km 0+000, 0.55"},         {"BRESSOLA", "km 3+400"},
      {"PASSO VERDINA", "km 18+000, 1.19"}, {"S.ANNA DI VERDA", "km 22+600"},
      {"LENTRA", "km 101+000, 2.36"},       {"LENTRA SCALO", "km 108+000, 11.00"}};
  // Stations are found by name rather than by position, so the order of the built-in list does not
  // matter.
  for (const attesa& a : attese) {
    const auto s = std::find_if(stazioni->figli.begin(), stazioni->figli.end(),
                                [&](const simbolo& x) { return x.nome == a.nome; });
    ASSERT_NE(s, stazioni->figli.end()) << a.nome;
    EXPECT_EQ(s->genere, genere_simbolo::stazione);
    EXPECT_EQ(s->dettaglio, a.dettaglio) << a.nome;
  }
  // QUARVE's name on the file's line 23.
  EXPECT_EQ(stazioni->figli.front().selezione, (estensione{{22, 72}, {22, 78}}));

  const simbolo* rallentamenti = parte(v, "[rallentamenti]");
  ASSERT_NE(rallentamenti, nullptr);
  // Exactly one slowdown record, and its detail carries all three optional pieces.
  ASSERT_EQ(rallentamenti->figli.size(), 1u);
  EXPECT_EQ(rallentamenti->figli.front().genere, genere_simbolo::rallentamento);
  EXPECT_EQ(rallentamenti->figli.front().dettaglio, "km 75+000, 50 km/h per 100 m");

  const simbolo* segnali = parte(v, "[segnali]");
  ASSERT_NE(segnali, nullptr);
  ASSERT_FALSE(segnali->figli.empty());
  EXPECT_EQ(segnali->figli.front().genere, genere_simbolo::segnale);
  EXPECT_EQ(segnali->figli.back().dettaglio, "km 106+150");
}

// Nothing before [generale] is read, and so is in no part; a line with an
// unknown keyword is no symbol.
TEST(Simboli, PreamboloEParoleSconosciute) {
  const std::string t =
      "segnale, 100, 1,4,0,0,0,1,3,0,0,0\r\n[generale]\r\nsegnlae, 200\r\nsabbia, 300\r\n";
  const std::vector<simbolo> v = simboli_di(sorgente::servizio, t);
  ASSERT_EQ(v.size(), 1u);
  ASSERT_EQ(v[0].figli.size(), 1u);
  EXPECT_EQ(v[0].figli[0].nome, "sabbia");
  EXPECT_EQ(v[0].figli[0].dettaglio, "300");
  EXPECT_EQ(v[0].dove, (estensione{{1, 0}, {3, 11}}));
}

}  // namespace
}  // namespace compattatore::linguaggio
