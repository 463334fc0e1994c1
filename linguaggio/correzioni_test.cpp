/*
 * Tests `correzioni_di` on mistakes made in a small sound scenario. Each case writes one mistake,
 * runs the full check to get findings at 0-based rows, asks for fixes on that row, applies the one
 * offered, and checks again. The result must give no finding and be the sound text itself. Other
 * tests ask for no fix where none is certain and look only at the rows asked.
 */
#include "linguaggio/correzioni.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "linguaggio/testo_editore.h"
#include "model/modello.h"
#include "output/compattazione.h"
#include "sources/fonte_memoria.h"
#include "sources/scenario.h"
#include "sources/scenario_nuovo.h"
#include "tests/scenario_piccolo.h"
#include "tests/testi_prova.h"

namespace compattatore::linguaggio {
namespace {

// The model after the check and the findings made from its warnings and errors.
struct verifica {
  modello m;
  std::vector<diagnostica> trovate;
};

// The check of the two sources, its findings as an editor gets them: at
// their line (0-based), the message as the check words it.
verifica controlla_testi(const std::string& linea, const std::string& servizio) {
  // Line and train name are set on the model before `controlla` runs on an in-memory source
  // holding both texts.
  verifica v;
  v.m.nome_linea = "Prova";
  v.m.numero_treno = "1";
  fonte_memoria fonte(linea, servizio);
  fonte.conserva_file();
  controlla(v.m, fonte, 1);
  // A finding's file is told by name: the line source's name gives the line source, any other the
  // service source.
  const auto file_di = [&](const std::string& nome) {
    return nome == fonte.nome(sorgente::linea) ? sorgente::linea : sorgente::servizio;
  };
  const auto aggiungi = [&](const std::string& file, std::int32_t riga, std::string testo,
                            gravita g) {
    diagnostica d;
    // The check counts lines from 1, the editor from 0; each finding is given a zero-width range
    // at column 0 of its row.
    d.dove = {file_di(file), {{riga - 1, 0}, {riga - 1, 0}}};
    d.livello = g;
    d.messaggio = std::move(testo);
    v.trovate.push_back(std::move(d));
  };
  for (const avvertenza& a : v.m.avvertenze)
    aggiungi(a.file, a.riga, a.testo, a.errore ? gravita::errore : gravita::avvertenza);
  for (const errore_registrato& e : v.m.errori)
    aggiungi(e.luogo.file, e.luogo.riga, e.luogo.dettaglio, gravita::errore);
  return v;
}

// The text with the fixes' edits made, the later ones first.
std::string applica(std::string testo, std::vector<modifica_testo> modifiche) {
  // Edits are made from the latest start back, so an earlier edit's place is still valid when it
  // is made.
  std::sort(modifiche.begin(), modifiche.end(),
            [](const auto& a, const auto& b) { return b.dove.dove.inizio < a.dove.dove.inizio; });
  for (const modifica_testo& m : modifiche) {
    // Rows are split again after each replace, since their views point into the text that the
    // replace changes.
    const std::vector<std::string_view> righe = righe_di(testo);
    const auto byte = [&](punto p) {
      const std::string_view r = righe[static_cast<std::size_t>(p.riga)];
      // A place's byte is its row's offset within the text plus the column turned into bytes.
      return static_cast<std::size_t>(r.data() - testo.data()) + byte_di_colonna(r, p.colonna);
    };
    const std::size_t da = byte(m.dove.dove.inizio);
    testo.replace(da, byte(m.dove.dove.fine) - da, m.testo);
  }
  return testo;
}

// Each fix, on one mistake of a small sound scenario: the check tells the
// mistake at its line, the one fix offered names that finding, and the
// sources it gives check with no finding at all.
TEST(Correzioni, OgniCorrezioneDaSorgentiSenzaSegnalazioni) {
  const std::string& L = prove::linea_valida;
  const std::string& S = prove::servizio_valido;
  struct caso {
    const char* nome;
    sorgente file;
    std::string da, a;  // the mistake: `da` written as `a`
    std::int32_t riga;  // 0-based line of the mistake
    const char* segnalazione;
    const char* titolo;
  };
  const caso casi[] = {
      {"lower-case words with a capital", sorgente::linea, "sfondo uno", "Sfondo uno", 5,
       "vanno scritte in minuscolo", "Scrivi \"sfondo uno\" in minuscolo"},
      {"lower-case words in capitals", sorgente::linea, "progressiva chilometrica tre",
       "PROGRESSIVA CHILOMETRICA TRE", 4, "vanno scritte in minuscolo",
       "Scrivi \"progressiva chilometrica tre\" in minuscolo"},
      {"two letters swapped", sorgente::servizio, "segnale,    2700", "segnlae,    2700", 15,
       "parola chiave sconosciuta", "Correggi in \"segnale\""},
      {"a letter missing", sorgente::linea, "pendenza,  1900", "pendeza,  1900", 13,
       "parola chiave sconosciuta", "Correggi in \"pendenza\""},
      {"a curve's letter missing", sorgente::linea, "curvad5", "curvd5", 10,
       "parola chiave sconosciuta", "Correggi in \"curvad5\""},
      {"a letter too many in two words", sorgente::servizio, "numero vetture", "numero vettture", 2,
       "parola chiave sconosciuta", "Correggi in \"numero vetture\""},
      {"a field too many", sorgente::servizio, "2,0,0, 0\r\n[fine]", "2,0,0, 0, 7\r\n[fine]", 15,
       "voci in piu' dopo il record", "Togli le voci in più dopo il record \"segnale\""},
      {"items after a station's name", sorgente::servizio, "0, PRIMA", "0, PRIMA, binario, 2", 11,
       "voci in piu' dopo il record", "Togli le voci in più dopo il record \"stazione\""},
      {"keyword without its comma", sorgente::servizio, "segnale,    1550", "segnale    1550", 14,
       "manca la virgola dopo la parola chiave", "Aggiungi la virgola dopo \"segnale\""},
      {"two words without their comma", sorgente::servizio, "numero vetture,", "numero vetture", 2,
       "manca la virgola dopo la parola chiave", "Aggiungi la virgola dopo \"numero vetture\""},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const bool linea = c.file == sorgente::linea;
    // The mistaken source is the sound one with `da` replaced by `a`; the other source stays
    // sound.
    const std::string sbagliato = prove::con(linea ? L : S, c.da, c.a);
    const std::string& giusto = linea ? L : S;
    const verifica prima = linea ? controlla_testi(sbagliato, S) : controlla_testi(L, sbagliato);
    const auto trovata =
        std::find_if(prima.trovate.begin(), prima.trovate.end(), [&](const auto& d) {
          return d.dove.file == c.file && d.dove.dove.inizio.riga == c.riga &&
                 d.messaggio.find(c.segnalazione) != std::string::npos;
        });
    // The finding must exist at the case's row, so that the fix's link to it can be checked.
    ASSERT_NE(trovata, prima.trovate.end()) << "the check no longer tells this mistake";

    const std::vector<correzione> v =
        correzioni_di(c.file, sbagliato, {{c.riga, 0}, {c.riga, 0}}, prima.trovate);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].titolo, c.titolo);
    ASSERT_TRUE(v[0].per.has_value());
    // The fix names its finding by the same message.
    EXPECT_EQ(v[0].per->messaggio, trovata->messaggio);
    for (const modifica_testo& m : v[0].modifiche) EXPECT_EQ(m.dove.file, c.file);

    const std::string corretto = applica(sbagliato, v[0].modifiche);
    const verifica dopo = linea ? controlla_testi(corretto, S) : controlla_testi(L, corretto);
    for (const diagnostica& d : dopo.trovate) ADD_FAILURE() << d.messaggio;
    EXPECT_TRUE(dopo.m.interruzione.empty()) << dopo.m.interruzione;
    // Each mistake here is one a fix undoes whole: the sound sources again.
    EXPECT_EQ(corretto, giusto);
  }
}

// Where no fix is certain, none is offered: several records one letter off,
// none near, a comment, a record read as meant in any case, the sound
// sources whole.
TEST(Correzioni, NessunaCorrezioneIncerta) {
  struct caso {
    const char* nome;
    sorgente file;
    std::string testo;
  };
  // Cases that must give no fix: a keyword one letter off two records, a word near none, a
  // comment, a keyword in capitals the reader still takes as its record, a data record in
  // [generale], extra items that read as a record or as a comment, a curve whose digits follow its
  // keyword without a comma, and a line before [generale].
  const caso casi[] = {
      {"one letter off two records", sorgente::linea, "[generale]\r\nsfondo tue, 1\r\n"},
      {"a word like none", sorgente::servizio, "[generale]\r\nlocomotiva, 3\r\n"},
      {"a comment", sorgente::servizio, "[generale]\r\n-- segnlae, 3\r\n"},
      {"any case is this record's", sorgente::servizio,
       "[generale]\r\nSEGNALE, 100, 1,4,0,0,0,1,3,0,0,0\r\n"},
      {"a data record in [generale] is not misspelt", sorgente::linea,
       "[generale]\r\npendenza, 0, 0\r\n"},
      {"items after a record that read as a record", sorgente::servizio,
       "[generale]\r\nsabbia, 300, sabbia\r\n"},
      {"a comment after a record", sorgente::servizio, "[generale]\r\nsabbia, 300, -- nota\r\n"},
      {"a curve's digits are its own", sorgente::linea,
       "[generale]\r\n[curve]\r\ncurvad5 100, 100\r\n"},
      {"before [generale] nothing is read", sorgente::servizio, "segnlae, 1\r\n[generale]\r\n"},
      {"the small sound line source", sorgente::linea, prove::linea_valida},
      {"the small sound service source", sorgente::servizio, prove::servizio_valido},
      {"the built-in line source", sorgente::linea, testo_da_righe(righe_linea())},
      {"the built-in service source", sorgente::servizio, testo_da_righe(righe_treno())},
      {"the new line source", sorgente::linea, testo_da_righe(righe_linea_nuova())},
      {"the new service source", sorgente::servizio, testo_da_righe(righe_treno_nuovo())},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const auto n = static_cast<std::int32_t>(righe_di(c.testo).size());
    // The range ends at row n, one past the last; `correzioni_di` keeps it within the text's rows.
    // No findings are passed, so any fix offered is a failure.
    for (const correzione& k : correzioni_di(c.file, c.testo, {{0, 0}, {n, 0}}, {}))
      ADD_FAILURE() << k.titolo;
  }
}

// Only the lines within the range asked are looked at.
TEST(Correzioni, SoloLeRigheChieste) {
  // Row 1 "segnlae" lies outside rows 2 to 3 and gets no fix; row 3 "sabia" is one letter off
  // "sabbia". Since no findings are passed, the fix names none.
  const std::string t = "[generale]\r\nsegnlae, 1\r\nsabbia, 300\r\nsabia, 300\r\n";
  const auto v = correzioni_di(sorgente::servizio, t, {{2, 0}, {3, 4}}, {});
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].titolo, "Correggi in \"sabbia\"");
  ASSERT_EQ(v[0].modifiche.size(), 1u);
  // The edit covers only the keyword, columns 0 to 5 of row 3.
  EXPECT_EQ(v[0].modifiche[0].dove.dove, (estensione{{3, 0}, {3, 5}}));
  EXPECT_FALSE(v[0].per.has_value());
}

}  // namespace
}  // namespace compattatore::linguaggio
