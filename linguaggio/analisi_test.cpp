#include "linguaggio/analisi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linguaggio/testo_editore.h"
#include "model/testo_valori.h"
#include "sources/scenario.h"
#include "tests/scenario_autore.h"

namespace compattatore::linguaggio {
namespace {

// `testo` with its first `da` replaced by `a`.
std::string con(std::string testo, const std::string& da, const std::string& a) {
  const std::size_t p = testo.find(da);
  EXPECT_NE(p, std::string::npos) << da;
  if (p == std::string::npos) return testo;
  return testo.replace(p, da.size(), a);
}

testi_scenario scenario(std::string linea, std::optional<std::string> servizio) {
  testi_scenario t;
  t.linea = "V";
  t.treno = "2";
  t.nome_file_linea = "V_linea.txt";
  t.nome_file_servizio = "V_2-.txt";
  t.testo_linea = utf8_da_1252(linea);
  if (servizio) t.testo_servizio = utf8_da_1252(*servizio);
  return t;
}

// The author's scenario of the tests, which compacts clean.
testi_scenario autore() {
  return scenario(prove::linea_autore, prove::servizio_autore);
}

// The text of `dove` in its line.
std::string testo_in(const testi_scenario& t, const luogo_testo& l) {
  const std::string& testo = l.file == sorgente::linea ? *t.testo_linea : *t.testo_servizio;
  const std::vector<std::string_view> righe = righe_di(testo);
  const std::string_view riga = righe.at(static_cast<std::size_t>(l.dove.inizio.riga));
  EXPECT_EQ(l.dove.inizio.riga, l.dove.fine.riga);
  const std::size_t da = byte_di_colonna(riga, l.dove.inizio.colonna);
  return std::string(riga.substr(da, byte_di_colonna(riga, l.dove.fine.colonna) - da));
}

// The first place of `cosa` on line `riga` (0-based) of a source, in the
// editor's columns.
punto su(const testi_scenario& t, sorgente s, std::int32_t riga, const std::string& cosa) {
  const std::string& testo = s == sorgente::linea ? *t.testo_linea : *t.testo_servizio;
  const std::string_view r = righe_di(testo).at(static_cast<std::size_t>(riga));
  const std::size_t b = r.find(cosa);
  EXPECT_NE(b, std::string_view::npos) << cosa << " in " << r;
  return {riga, colonna_di_byte(r, b)};
}

// The scenario of controlla's test, one mistake in each part: a bad number
// in the line source, a station too close to the one before, a slowdown whose
// start falls on a board, a signal on a taken cell.
testi_scenario molti_errori() {
  const std::string segnale = "segnale,   17400,   2, 3, 1,  0, 0,    2,  2,0,0, 0";
  const std::string linea = con(
      con(testo_da_righe(righe_linea()), "pendenza,  19000,   -30", "pendenza,  19000,   -3O"),
      "[indicazioni]", "indicatori_vmax,  75000,  60,  60,  60,  0,  ,  ,  ,  0\r\n[indicazioni]");
  const std::string servizio =
      con(con(testo_da_righe(righe_treno()), "stazione,    3400,", "stazione,     700,"), segnale,
          segnale + "\r\nsegnale,   17410,   1, 3, 1,  0, 0,    1,  2,0,0, 0");
  return scenario(linea, servizio);
}

TEST(Analisi, OgniErroreAllaSuaVoceConIlSuoNumero) {
  const testi_scenario t = molti_errori();
  const analisi a(t);
  struct atteso {
    sorgente file;
    std::int32_t riga;  // 1-based, as controlla lists it
    std::int32_t numero;
    std::string voce;  // the item's text
    std::string inizio_messaggio;
  };
  const atteso attesi[] = {
      {sorgente::linea, 72, 25, "-3O", "errore 25: errore di lettura delle sorgenti: voce \"-3O\""},
      {sorgente::servizio, 24, 22, "700", "errore 22, posizione 700 m: zona di stazione"},
      {sorgente::servizio, 48, 18, "75000",
       "errore 18, posizione 75000 m: inizio di rallentamento"},
      {sorgente::servizio, 58, 16, "17410", "errore 16, posizione 17410 m: segnale su una cella"},
  };
  const std::vector<diagnostica>& d = a.diagnostiche();
  ASSERT_EQ(d.size(), std::size(attesi));
  for (std::size_t i = 0; i < d.size(); ++i) {
    const atteso& e = attesi[i];
    SCOPED_TRACE(e.voce);
    EXPECT_EQ(d[i].dove.file, e.file);
    EXPECT_EQ(d[i].dove.dove.inizio.riga, e.riga - 1);
    EXPECT_EQ(testo_in(t, d[i].dove), e.voce);
    EXPECT_EQ(d[i].livello, gravita::errore);
    EXPECT_EQ(d[i].numero, e.numero);
    EXPECT_EQ(d[i].messaggio.substr(0, e.inizio_messaggio.size()), e.inizio_messaggio);
  }
  // The other party of a cell taken: the board of the line source, the
  // signal of the line before.
  ASSERT_EQ(d[2].correlate.size(), 1u);
  EXPECT_EQ(d[2].correlate[0].dove.file, sorgente::linea);
  EXPECT_EQ(d[2].correlate[0].dove.dove.inizio.riga, 130 - 1);
  ASSERT_EQ(d[3].correlate.size(), 1u);
  EXPECT_EQ(d[3].correlate[0].dove.file, sorgente::servizio);
  EXPECT_EQ(d[3].correlate[0].dove.dove.inizio.riga, 57 - 1);
  EXPECT_NE(d[3].correlate[0].messaggio.find("segnale"), std::string::npos)
      << d[3].correlate[0].messaggio;
}

// Warnings at their item, or at the whole line when they are about none.
TEST(Analisi, AvvisiAllaVoceOAllaRiga) {
  testi_scenario t = autore();
  t.testo_servizio = con(*t.testo_servizio, "velocita,   14000,    80", "velocita,   14000,    82");
  t.testo_servizio = con(*t.testo_servizio, "segnale,   26000,   1, 4, 0,  0, 0,    1,  3,0,0, 0",
                         "segnale,   26000,   1, 4, 0,  0, 0,    1,  3,0,0, 0, 7");
  const analisi a(t);
  const std::vector<diagnostica>& d = a.diagnostiche();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].livello, gravita::avvertenza);
  EXPECT_EQ(testo_in(t, d[0].dove), "82");
  EXPECT_NE(d[0].messaggio.find("non multipla di 5"), std::string::npos) << d[0].messaggio;
  // Items left over after a record: the first of them.
  EXPECT_EQ(testo_in(t, d[1].dove), "7");
  EXPECT_NE(d[1].messaggio.find("voci in piu'"), std::string::npos) << d[1].messaggio;
}

// A character with no Windows-1252 form is read as one byte, so that every
// column after it still counts one byte per character; the check warns at it.
TEST(Analisi, CarattereSenzaFormaInWindows1252) {
  testi_scenario t = autore();
  t.testo_linea = con(*t.testo_linea, "cartello_indicatore,  6000,  ROVETO 1 KM",
                      "cartello_indicatore,  6000,  ROV\xE2\x9C\x93TO \xC3\x88 1 KM, 9");
  const analisi a(t);
  const std::vector<diagnostica>& d = a.diagnostiche();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].livello, gravita::avvertenza);
  EXPECT_EQ(testo_in(t, d[0].dove), "\xE2\x9C\x93");
  EXPECT_NE(d[0].messaggio.find("Windows-1252"), std::string::npos) << d[0].messaggio;
  // The item after it is found at its own columns.
  EXPECT_EQ(testo_in(t, d[1].dove), "9");
}

// An error of the marking pass is told at the signal it could not serve,
// with the slowdown it worked for as the other party.
TEST(Analisi, ErroreDellaPassataColSuoRallentamento) {
  testi_scenario t = autore();
  const std::string sesto = "segnale,    6500,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n";
  t.testo_servizio = con(*t.testo_servizio, sesto,
                         sesto + "segnale,    7000,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n" +
                             "segnale,    7050,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n" +
                             "segnale,    7100,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n");
  const analisi a(t);
  const auto e = std::find_if(a.diagnostiche().begin(), a.diagnostiche().end(),
                              [](const diagnostica& d) { return d.numero == 11; });
  ASSERT_NE(e, a.diagnostiche().end());
  EXPECT_EQ(e->dove.file, sorgente::servizio);
  EXPECT_EQ(e->dove.dove.inizio.riga, su(t, sorgente::servizio, 27, "7100").riga);
  ASSERT_EQ(e->correlate.size(), 1u);
  EXPECT_EQ(e->correlate[0].dove.file, sorgente::servizio);
  EXPECT_EQ(e->correlate[0].dove.dove.inizio.riga, 16);  // the slowdown
  EXPECT_NE(e->correlate[0].messaggio.find("rallentamento"), std::string::npos);
}

TEST(Analisi, SenzaServizioSoloLaLinea) {
  const testi_scenario molti = molti_errori();
  for (const bool treno_vuoto : {false, true}) {
    testi_scenario t = molti;
    if (treno_vuoto)
      t.treno.clear();
    else
      t.testo_servizio.reset();
    const analisi a(t);
    ASSERT_EQ(a.diagnostiche().size(), 1u) << treno_vuoto;
    EXPECT_EQ(a.diagnostiche()[0].dove.file, sorgente::linea);
    EXPECT_EQ(a.diagnostiche()[0].numero, 25);
  }
}

TEST(Analisi, HoverSuOrarioPosizioneECellaCondivisa) {
  testi_scenario t = autore();
  // A line speed row in the cell of the signal of line 29 (cell 251).
  t.testo_servizio = con(*t.testo_servizio, "velocita,   14000,    80\r\n",
                         "velocita,   12550,    90\r\nvelocita,   14000,    80\r\n");
  const analisi a(t);
  ASSERT_TRUE(a.diagnostiche().empty()) << a.diagnostiche()[0].messaggio;
  struct caso {
    std::int32_t riga;  // 0-based, in the service source
    std::string voce;
    std::vector<std::string> contiene;
  };
  const caso casi[] = {
      // ROVETÒ's time: 0.36.00, its minutes field.
      {14, ",36", {"**stazione**", "`minuti`", "min", "letto: `36`", "orario: 0.36.00"}},
      // The signal of line 30 (29 before the row added).
      {29,
       "12500",
       {"`posizione`", "progressiva 12+500", "cella 251 (12550\u201312600 m)",
        "V_2-.txt:30: segnale", "V_2-.txt:11: velocita_linea", "V_linea.txt:17: pendenza"}},
      // The row added shares cell 251 with the signal.
      {10, "12550", {"**velocita**", "cella 251", "V_2-.txt:30: segnale"}},
      // A slowdown's length: where its end lands.
      {17, "600", {"`l`", "fine a 9600 m, progressiva 9+600", "cella 193"}},
      // The keyword: the record's description.
      {29, "segnale", {"**segnale**", "```"}},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.voce);
    punto p = su(t, sorgente::servizio, c.riga, c.voce);
    if (c.voce.starts_with(",")) ++p.colonna;
    const std::optional<risposta_hover> h = a.hover(sorgente::servizio, p);
    ASSERT_TRUE(h);
    for (const std::string& s : c.contiene)
      EXPECT_NE(h->markdown.find(s), std::string::npos) << s << "\n" << h->markdown;
    EXPECT_EQ(h->dove.inizio, p);
  }
}

TEST(Analisi, DefinizioneERiferimenti) {
  const testi_scenario t = molti_errori();
  const analisi a(t);
  // From the collision to the signal already in the cell.
  const std::vector<luogo_testo> occupante =
      a.definizione(sorgente::servizio, su(t, sorgente::servizio, 57, "17410"));
  ASSERT_EQ(occupante.size(), 1u);
  EXPECT_EQ(occupante[0].file, sorgente::servizio);
  EXPECT_EQ(occupante[0].dove.inizio.riga, 56);
  // The records that wrote the cell of the collision: the signal already
  // there among them, the refused one not.
  const std::vector<luogo_testo> nella_cella =
      a.riferimenti(sorgente::servizio, su(t, sorgente::servizio, 57, "17410"));
  EXPECT_NE(std::find(nella_cella.begin(), nella_cella.end(), occupante[0]), nella_cella.end());
  EXPECT_TRUE(std::none_of(nella_cella.begin(), nella_cella.end(), [](const luogo_testo& l) {
    return l.file == sorgente::servizio && l.dove.inizio.riga == 57;
  }));
  // From the slowdown refused on the board to the board, in the other file.
  const std::vector<luogo_testo> cartello =
      a.definizione(sorgente::servizio, su(t, sorgente::servizio, 47, "75000"));
  ASSERT_EQ(cartello.size(), 1u);
  EXPECT_EQ(cartello[0].file, sorgente::linea);
  EXPECT_EQ(cartello[0].dove.inizio.riga, 129);
  // From the board's own position to itself; the records that wrote its
  // cell, across the two files, the board among them.
  const punto p = su(t, sorgente::linea, 129, "75000");
  const std::vector<luogo_testo> se_stesso = a.definizione(sorgente::linea, p);
  ASSERT_EQ(se_stesso.size(), 1u);
  EXPECT_EQ(se_stesso[0].dove.inizio.riga, 129);
  const std::vector<luogo_testo> r = a.riferimenti(sorgente::linea, p);
  EXPECT_NE(std::find(r.begin(), r.end(), se_stesso[0]), r.end());
  EXPECT_TRUE(std::any_of(r.begin(), r.end(),
                          [](const luogo_testo& l) { return l.file == sorgente::servizio; }));
}

TEST(Analisi, SuggerimentiConLaCellaDopoOgniPosizione) {
  const testi_scenario t = autore();
  const analisi a(t);
  const std::vector<suggerimento> s =
      a.suggerimenti(sorgente::servizio,
                     {{0, 0}, {static_cast<std::int32_t>(righe_di(*t.testo_servizio).size()), 0}});
  struct atteso {
    std::int32_t riga;  // 0-based
    std::string dopo;   // the item the hint follows
    std::string testo;
  };
  const atteso attesi[] = {
      {13, "7000", "cella 145 (fermata)"},  // ROVETÒ's stop
      {16, "9000", "cella 181"},            // the slowdown's start
      {16, "600", "cella 193"},             // and its end
      {28, "12500", "cella 251"},           // the signal of line 29
  };
  for (const atteso& e : attesi) {
    SCOPED_TRACE(e.testo);
    punto p = su(t, sorgente::servizio, e.riga, e.dopo);
    p.colonna += static_cast<std::int32_t>(e.dopo.size());
    EXPECT_TRUE(std::any_of(s.begin(), s.end(), [&](const suggerimento& x) {
      return x.dove == p && x.testo == e.testo;
    }));
  }
}

}  // namespace
}  // namespace compattatore::linguaggio
