#include "disegno/grafico_orario.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "disegno/pagina.h"
#include "tests/pagina_xml.h"

namespace compattatore {
namespace {

using prove::pagina_letta;

// A train from "metres@h:mm" stations; a time of 0 is a station without one.
treno_in_linea treno(const std::string& nome,
                     std::vector<std::pair<std::int32_t, std::int32_t>> fermate,
                     std::int32_t lunghezza = 10000) {
  treno_in_linea t{nome, lunghezza, {}};
  int slot = 1;
  for (const auto& [metro, secondi] : fermate) {
    stazione st;
    st.slot = slot++;
    st.nome = "S" + std::to_string(metro);
    st.posizione = metro;
    st.orario = secondi;
    t.stazioni.push_back(st);
  }
  return t;
}

// Each train's line holds its timed stations by position; the distance axis
// every station of every train once, as the first train names it; the time
// axis whole steps around every time.
TEST(GraficoOrario, LinesAxisAndTimes) {
  treno_in_linea a = treno("A", {{0, 3600}, {4000, 0}, {10000, 4500}});
  treno_in_linea b = treno("B_2", {{7000, 5400}, {0, 4800}}, 12000);
  b.stazioni[1].nome = "ALTRO NOME";
  const grafico_orario g = grafico_della_linea({a, b});
  ASSERT_EQ(g.corse.size(), 2u);
  EXPECT_EQ(g.corse[0].treno, "A");
  EXPECT_EQ(g.corse[0].passaggi,
            (std::vector<passaggio>{{0, 3600, "S0"}, {10000, 4500, "S10000"}}));
  EXPECT_EQ(g.corse[1].passaggi,
            (std::vector<passaggio>{{0, 4800, "ALTRO NOME"}, {7000, 5400, "S7000"}}));
  EXPECT_EQ(g.stazioni, (std::vector<stazione_asse>{
                            {0, "S0"}, {4000, "S4000"}, {7000, "S7000"}, {10000, "S10000"}}));
  EXPECT_EQ(g.lunghezza, 12000);
  // 1:00 to 1:30: half-hour steps would be too few marks; 5 minutes.
  EXPECT_EQ(g.passo, 300);
  EXPECT_EQ(g.da, 3600);
  EXPECT_EQ(g.a, 5400);

  double s = 0;
  EXPECT_TRUE(secondi_al_metro(g.corse[0], 2500, s));
  EXPECT_DOUBLE_EQ(s, 3600 + 900 * 0.25);
  EXPECT_FALSE(secondi_al_metro(g.corse[1], 8000, s));

  const grafico_orario vuoto = grafico_della_linea({treno("C", {{0, 0}})});
  EXPECT_TRUE(vuoto.corse[0].passaggi.empty());
  EXPECT_LT(vuoto.da, vuoto.a);
}

// Who overtakes or meets whom, where and when, and who runs close: between
// stations, at a station, against a train running the other way, and two
// that never cross.
TEST(GraficoOrario, CrossingsAndTrainsRunningClose) {
  const struct {
    const char* caso;
    treno_in_linea secondo;
    // metre, seconds, meeting, the train that passes the other (0 is A)
    std::vector<std::tuple<double, double, bool, std::size_t>> incroci;
    std::optional<std::pair<std::int32_t, double>> vicini;  // metre, seconds apart
  } casi[] = {
      {"overtakes between stations",
       treno("B", {{0, 1200}, {10000, 1700}}),
       {{4000, 1400, false, 1}},
       std::pair{5000, 50.0}},
      {"overtakes at a station",
       treno("B", {{0, 1100}, {5000, 1500}, {10000, 1800}}),
       {{5000, 1500, false, 1}},
       std::pair{5000, 0.0}},
      {"is overtaken at a station",
       treno("B", {{0, 900}, {5000, 1500}, {10000, 2100}}),
       {{5000, 1500, false, 0}},
       std::pair{5000, 0.0}},
      {"meets a train the other way",
       treno("B", {{0, 2000}, {10000, 1000}}),
       {{5000, 1500, true, 1}},
       std::pair{5000, 0.0}},
      {"follows two minutes behind",
       treno("B", {{0, 1120}, {10000, 2120}}),
       {},
       std::pair{0, 120.0}},
      {"follows four minutes behind", treno("B", {{0, 1240}, {10000, 2240}}), {}, std::nullopt},
      {"runs on another stretch", treno("B", {{11000, 1500}, {12000, 1600}}), {}, std::nullopt},
  };
  const treno_in_linea a = treno("A", {{0, 1000}, {5000, 1500}, {10000, 2000}});
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    const grafico_orario g = grafico_della_linea({a, c.secondo});
    ASSERT_EQ(g.incroci.size(), c.incroci.size());
    for (std::size_t k = 0; k < c.incroci.size(); ++k) {
      EXPECT_EQ(g.incroci[k].secondo, std::get<3>(c.incroci[k]));
      EXPECT_EQ(g.incroci[k].primo, 1 - std::get<3>(c.incroci[k]));
      EXPECT_NEAR(g.incroci[k].metro, std::get<0>(c.incroci[k]), 1e-6);
      EXPECT_NEAR(g.incroci[k].secondi, std::get<1>(c.incroci[k]), 1e-6);
      EXPECT_EQ(g.incroci[k].incontro, std::get<2>(c.incroci[k]));
    }
    ASSERT_EQ(g.vicinanze.size(), c.vicini ? 1u : 0u);
    if (c.vicini) {
      EXPECT_EQ(g.vicinanze[0].metro, c.vicini->first);
      EXPECT_DOUBLE_EQ(g.vicinanze[0].secondi_fra, c.vicini->second);
    }
  }
}

// The drawing: one line per train, through its stations where the page's
// script places them from the data, so that the pointer finds what is drawn.
TEST(GraficoOrario, OneLinePerTrainWhereTheScriptLooksForIt) {
  const grafico_orario g =
      grafico_della_linea({treno("A", {{0, 3600}, {10000, 4500}}),
                           treno("B", {{0, 3900}, {5000, 4100}}), treno("C<&>", {{0, 0}})});
  const pagina_letta p = pagina_letta::da_xml(svg_grafico(g));
  ASSERT_TRUE(p.valida()) << p.errori();
  const auto linee = p.cerca(p.radice(), "polyline", "corsa");
  ASSERT_EQ(linee.size(), 3u);
  const nlohmann::json d = nlohmann::json::parse(dati_grafico(g));
  ASSERT_EQ(d["corse"].size(), 3u);
  for (std::size_t i = 0; i < linee.size(); ++i) {
    EXPECT_EQ(pagina_letta::attributo(linee[i], "data-treno"), d["corse"][i][0]);
    const auto punti = prove::punti_svg(pagina_letta::attributo(linee[i], "points"));
    ASSERT_EQ(punti.size(), d["corse"][i][1].size());
    for (std::size_t k = 0; k < punti.size(); ++k) {
      const double metro = d["corse"][i][1][k][0];
      const double secondi = d["corse"][i][1][k][1];
      const double x = d["x0"].get<double>() + (secondi - d["da"].get<double>()) /
                                                   (d["a"].get<double>() - d["da"].get<double>()) *
                                                   d["larghezza"].get<double>();
      const double y =
          d["y0"].get<double>() + metro / d["lunghezza"].get<double>() * d["altezza"].get<double>();
      EXPECT_NEAR(punti[k].x, x, 0.06);
      EXPECT_NEAR(punti[k].y, y, 0.06);
    }
  }
  EXPECT_EQ(pagina_letta::attributo(linee[2], "data-treno"), "C<&>");
  EXPECT_EQ(dati_grafico(g).find('<'), std::string::npos);
}

}  // namespace
}  // namespace compattatore
