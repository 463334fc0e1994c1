#include "disegno/scena.h"

#include <gtest/gtest.h>

#include "output/compattazione.h"
#include "sources/fonte_memoria.h"
#include "tests/scenario_piccolo.h"

namespace compattatore {
namespace {

TEST(Scena, AltitudeChangesWhereTheGradientDoes) {
  std::vector<cella> celle(6);
  const int pendenze[] = {0, 10, 10, -4, -4, 0};
  for (std::size_t k = 0; k < celle.size(); ++k)
    celle[k].pendenza = static_cast<std::uint8_t>(pendenze[k] + 100);
  // 10 per mille over 50 m: 50 cm a cell.
  EXPECT_EQ(profilo_quote(celle),
            (std::vector<punto_quota>{{0, 0}, {50, 0}, {150, 100}, {250, 60}, {300, 60}}));
  EXPECT_TRUE(profilo_quote({}).empty());
}

// The route's extent from the model, and its railway objects beside it.
TEST(Scena, TheRouteAndItsObjects) {
  modello m;
  fonte_memoria fonte(prove::linea_valida, prove::servizio_valido);
  ASSERT_EQ(compatta(m, fonte, 1).errore, 0);
  const scena s = leggi_scena(m);
  EXPECT_EQ(s.lunghezza_percorso, 10000);
  EXPECT_EQ(s.celle_in_griglia, 341);
  EXPECT_EQ(s.metri_griglia(), 17050);
  EXPECT_EQ(s.oggetti.stazioni.size(), 2u);
  EXPECT_EQ(s.quote, profilo_quote(m.celle));
}

// A reading that stopped before the route length sized no grid: the length
// is the one the table kept.
TEST(Scena, NoGridNoStations) {
  modello m;
  m.tabella_servizio[slot_treno].valore_2 = 4000;
  const scena s = leggi_scena(m);
  EXPECT_EQ(s.celle_in_griglia, 0);
  EXPECT_EQ(s.lunghezza_percorso, 4000);
  EXPECT_TRUE(s.oggetti.stazioni.empty());
  EXPECT_TRUE(s.oggetti.rallentamenti.empty());
}

}  // namespace
}  // namespace compattatore
