#include "ispezione/confronto.h"

#include <gtest/gtest.h>

#include "tests/compattazione_di_prova.h"
#include "tests/scenario_autore.h"

namespace compattatore {
namespace {

using prove::compatta_incorporato;
using prove::immagini_build;
using prove::sostituisci;
using modifica = std::function<void(std::string& linea, std::string& servizio)>;

insieme_letto leggi(const immagini_build& b) {
  return {leggi_griglia(b.griglia), leggi_tabella(b.tabella), leggi_tracciato(b.tracciato)};
}

std::string unite(const std::vector<std::string>& righe) {
  std::string t;
  for (const std::string& r : righe) t += r + "\n";
  return t;
}

const insieme_letto& originale() {
  static const insieme_letto o = leggi(compatta_incorporato());
  return o;
}

TEST(Confronto, ABuildEqualsItself) {
  EXPECT_EQ(unite(confronta(originale(), originale())), "");
}

// One edit of the built-in sources, one line that names it: what the edit
// brings with it (approach codes, check points of the marking pass, markers,
// a stop cell, the rest of the track) is part of that line.
TEST(Confronto, EachSingleEditGivesOneLineNamingIt) {
  const struct {
    const char* nome;
    modifica m;
    std::string riga;
  } casi[] = {
      {"segnale spostato",
       [](std::string&, std::string& s) {
         sostituisci(s, "segnale,   17400,", "segnale,   17500,");
       },
       "17400 m: segnale spostato a 17500 m"},
      {"orario di una stazione",
       [](std::string&, std::string& s) {
         sostituisci(s, "60,   1,19, 0, PASSO VERDINA", "60,   1,20, 0, PASSO VERDINA");
       },
       "stazione 5 PASSO VERDINA: orario 1.19 → 1.20"},
      {"pendenza",
       [](std::string& l, std::string&) {
         sostituisci(l, "pendenza,  45900,   18", "pendenza,  45900,   20");
       },
       "pendenza 45900–52300 m: 18 → 20"},
      // A curve is named by its record, with what it does to the track after
      // it (up to the route's end: past it the track only runs on straight).
      {"curva girata dall'altra parte",
       [](std::string& l, std::string&) {
         sostituisci(l, "curvas4,  72750,  450", "curvad4,  72750,  450");
       },
       "72750 m: curva curvas4, 72750, 450: lato sinistra → destra; il tracciato dopo si scosta "
       "fino a 29139.7 m (a 106000 m)"},
      {"curva allungata",
       [](std::string& l, std::string&) {
         sostituisci(l, "curvas4,  72750,  450", "curvas4,  72750,  600");
       },
       "72750 m: curva curvas4, 72750, 450: lunghezza 450 → 600 m; il tracciato dopo si scosta "
       "fino a 4973.6 m (a 106000 m)"},
      {"curva di un altro grado",
       [](std::string& l, std::string&) {
         sostituisci(l, "curvas4,  72750,  450", "curvas3,  72750,  450");
       },
       "72750 m: curva curvas4, 72750, 450: grado 4 → 3; il tracciato dopo si scosta fino a 9013.9 "
       "m (a 106000 m)"},
      {"curva spostata",
       [](std::string& l, std::string&) {
         sostituisci(l, "curvas4,  72750,  450", "curvas4,  72850,  450");
       },
       "72750 m: curva curvas4, 72750, 450: spostata a 72850 m; il tracciato dopo si scosta fino a "
       "45.5 m (a 106000 m)"},
      {"curva aggiunta",
       [](std::string& l, std::string&) {
         sostituisci(l, "curvas3,  74100,  300", "curvas3,  74100,  300\r\ncurvad1,  76000,  200");
       },
       "76000 m: curva curvad1, 76000, 200 aggiunta; il tracciato dopo si scosta fino a 606.2 m (a "
       "106000 m)"},
      {"cartello rinominato",
       [](std::string& l, std::string&) {
         sostituisci(l, "(PONTE SUL QUARNA)", "(PONTE SUL QUARNA NUOVO)");
       },
       "2800 m: cartello indicatore: testo \"(PONTE SUL QUARNA)\" → \"(PONTE SUL QUARNA NUOVO)\""},
      // The pass moves its check points with the slowdown.
      {"rallentamento spostato",
       [](std::string&, std::string& s) {
         sostituisci(s, "rallentamento,   75000,", "rallentamento,   74000,");
       },
       "75000 m: rallentamento spostato a 74000 m"},
      // The stop cell and the station's approach codes go with it.
      {"stazione spostata",
       [](std::string&, std::string& s) {
         sostituisci(s, "stazione,   82500,", "stazione,   82600,");
       },
       "stazione 19 PRAVELLO: spostata da 82500 m a 82600 m"},
      // Its check point before the signal goes with it.
      {"segnale tolto vicino al rallentamento",
       [](std::string&, std::string& s) {
         sostituisci(s, "segnale,   75500,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n", "");
       },
       "75500 m: segnale tolto (sx 1, s1 4, s2 0, s3 0, rapp 0, dx 1, d1 3, d2 0, d3 0, tempo 0)"},
      {"velocita di linea",
       [](std::string&, std::string& s) {
         sostituisci(s, "velocita,   61400,    80", "velocita,   61400,    85");
       },
       "velocita di linea 61400–79000 m: 80 → 85 km/h"},
      {"segni di montagna tolti",
       [](std::string& l, std::string&) {
         sostituisci(l, "montagna,   3000,  17600,  11", "montagna,   3000,  17600,  1");
       },
       "segni di montagna 3150–17600 m: 68 tolti"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    const insieme_letto b = leggi(compatta_incorporato(c.m));
    if (HasFailure()) return;
    EXPECT_EQ(unite(confronta(originale(), b)), c.riga + "\n");
  }
}

// Two files of one kind alone say what they can: a grid's boards by their
// slot, a table's board texts by their slot.
TEST(Confronto, OneKindOfFileAlone) {
  const insieme_letto b = leggi(compatta_incorporato([](std::string& l, std::string& s) {
    sostituisci(l, "(PONTE SUL QUARNA)", "(PONTE)");
    sostituisci(s, "segnale,   17400,", "segnale,   17500,");
  }));
  const auto solo = [](const insieme_letto& i, genere_file g) {
    insieme_letto s;
    if (g == genere_file::griglia) s.celle = i.celle;
    if (g == genere_file::tabella) s.tabella = i.tabella;
    if (g == genere_file::tracciato) s.tracciato = i.tracciato;
    return s;
  };
  EXPECT_EQ(
      unite(confronta(solo(originale(), genere_file::griglia), solo(b, genere_file::griglia))),
      "17400 m: segnale spostato a 17500 m\n");
  EXPECT_EQ(
      unite(confronta(solo(originale(), genere_file::tabella), solo(b, genere_file::tabella))),
      "testo del cartello in voce 80: testo \"(PONTE SUL QUARNA)\" → \"(PONTE)\"\n");
  EXPECT_EQ(
      unite(confronta(solo(originale(), genere_file::tracciato), solo(b, genere_file::tracciato))),
      "");
}

// A grid one cell short of the other: the count is told, and the cells both
// have are compared as ever, up to the last of them.
TEST(Confronto, AGridOneCellShort) {
  const std::vector<cella>& intera = *originale().celle;
  std::vector<cella> corta(intera.begin(), intera.end() - 1);
  const auto griglia = [](const std::vector<cella>& celle) {
    insieme_letto s;
    s.celle = celle;
    return s;
  };
  EXPECT_EQ(unite(confronta(griglia(intera), griglia(corta))), "griglia: celle 2261 → 2260\n");
  EXPECT_EQ(unite(confronta(griglia(corta), griglia(intera))), "griglia: celle 2260 → 2261\n");
  corta.back().avviso = 81;
  EXPECT_EQ(unite(confronta(griglia(intera), griglia(corta))),
            "griglia: celle 2261 → 2260\n112950 m: codice di avviso 0 → 81\n");
}

// A board added on the line shifts the slots of the board texts: with the
// grid the boards are compared by their texts, and only the new one is told.
TEST(Confronto, ABoardAddedIsOneLineThoughTheSlotsShift) {
  const insieme_letto b = leggi(compatta_incorporato([](std::string& l, std::string&) {
    sostituisci(l, "cartello_indicatore,  2800,",
                "cartello_indicatore,  2300,   (NUOVO)\r\ncartello_indicatore,  2800,");
  }));
  EXPECT_EQ(unite(confronta(originale(), b)), "2300 m: cartello indicatore aggiunto \"(NUOVO)\"\n");
}

// An author's sources compacted into the three images.
immagini_build compatta_sorgenti(const std::string& linea, const std::string& servizio) {
  fonte_memoria fonte(linea, servizio);
  modello m;
  m.nome_linea = "Valle";
  m.numero_treno = "2417";
  const risultato_compattazione r = compatta(m, fonte, 1);
  EXPECT_EQ(r.errore, 0);
  if (r.file.size() != 3) return {};
  return {r.file[0].contenuto(), r.file[1].contenuto(), r.file[2].contenuto()};
}

// A route shortened from 28 to 15 km, and what stood past the new grid taken
// away: the length and what was taken away are told, and nothing of the
// cells past the new end, where the fills only carry their last value on
// and the last cells keep zeros.
TEST(Confronto, AShortenedRouteTellsItsEditsNotTheGridsEnd) {
  std::string linea = prove::linea_autore;
  std::string servizio = prove::servizio_autore;
  sostituisci(linea, "lunghezza percorso,    28000", "lunghezza percorso,    15000");
  for (const char* r : {"stazione,   27000,  4,  800,  0, 1, 0,  4,1,1,  4,1,1,    1,   0,55, 0, "
                        "CAPOLINEA\r\n",
                        "segnale,   22000,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n",
                        "segnale,   24500,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n",
                        "segnale,   26000,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"})
    sostituisci(servizio, r, "");
  const insieme_letto a = leggi(compatta_sorgenti(prove::linea_autore, prove::servizio_autore));
  const insieme_letto b = leggi(compatta_sorgenti(linea, servizio));
  EXPECT_EQ(
      unite(confronta(a, b)),
      "griglia: celle 701 → 441\n"
      "treno: lunghezza percorso 28000 → 15000 m\n"
      "22000 m: segnale tolto (sx 1, s1 4, s2 0, s3 0, rapp 0, dx 1, d1 3, d2 0, d3 0, tempo 0)\n"
      "24500 m: segnale tolto (sx 2, s1 4, s2 0, s3 0, rapp 0, dx 2, d1 2, d2 0, d3 0, tempo 0)\n"
      "26000 m: segnale tolto (sx 1, s1 4, s2 0, s3 0, rapp 0, dx 1, d1 3, d2 0, d3 0, tempo 0)\n"
      "stazione 3 CAPOLINEA tolta (posizione 27000 m)\n"
      "tracciato: metri 0–35000 → 0–22000\n");
  // What a record puts past the end is told as ever.
  sostituisci(servizio, "velocita,   14000,    80\r\n",
              "velocita,   14000,    80\r\nvelocita,   18000,    60\r\n");
  EXPECT_EQ(unite(confronta(b, leggi(compatta_sorgenti(linea, servizio)))),
            "velocita di linea 18000–21900 m: 80 → 60 km/h\n");
}

}  // namespace
}  // namespace compattatore
