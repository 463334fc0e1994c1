#include "model/oggetti_ferroviari.h"

#include <gtest/gtest.h>

#include "model/collocazione.h"
#include "output/compattazione.h"
#include "sources/fonte_memoria.h"
#include "tests/scenario_piccolo.h"

namespace compattatore {
namespace {

constexpr std::uint8_t S = cella_segnale;
constexpr std::uint8_t F = cella_fine_rallentamento;
constexpr std::uint8_t I = cella_inizio_rallentamento;
constexpr std::uint8_t A = cella_avviso_rallentamento;
constexpr std::uint8_t P = cella_preavviso_rallentamento;
constexpr std::uint8_t V = cella_indicatore_v_max;
constexpr std::uint8_t T = cella_fermata;
constexpr std::uint8_t M = cella_montagna;
constexpr std::uint8_t K = cella_abbattimento;
constexpr std::uint8_t C = cella_cartello;

struct posa {
  std::int32_t cella;
  std::uint8_t tipo;
  std::int16_t dato_1 = 0;
};

// A grid of `n` cells with these events and nothing else.
std::vector<cella> griglia(std::size_t n, const std::vector<posa>& eventi) {
  std::vector<cella> celle(n);
  for (const posa& p : eventi) {
    celle[static_cast<std::size_t>(p.cella)].tipo_cella = p.tipo;
    celle[static_cast<std::size_t>(p.cella)].dato_1 = p.dato_1;
  }
  return celle;
}

std::string zona(const zona_celle& z) {
  return std::to_string(z.da) + ".." + std::to_string(z.a);
}

// Slowdowns and events one per line: "rallentamento 40..50 avviso 16
// preavvisi 12 13 14 15 [12..50]: velocita=60 lunghezza=500 ...", then
// "evento 5 tipo 2 [5..5]". A slowdown without an end shows "40..-".
std::string descrivi(const oggetti_ferroviari& o) {
  std::string t;
  for (const rallentamento& r : o.rallentamenti) {
    t += "rallentamento " + std::to_string(r.inizio) + ".." +
         (r.fine ? std::to_string(*r.fine) : "-");
    if (r.punto_di_avviso) t += " avviso " + std::to_string(*r.punto_di_avviso);
    if (!r.preavvisi.empty()) t += " preavvisi";
    for (std::int32_t p : r.preavvisi) t += " " + std::to_string(p);
    t += " [" + zona(r.zona()) + "]:";
    for (const campo_descritto& c : campi_rallentamento(r))
      t += " " + std::string(c.nome) + "=" + std::to_string(c.valore);
    t += "\n";
  }
  for (const evento_puntuale& e : o.eventi)
    t += "evento " + std::to_string(e.cella) + " tipo " + std::to_string(e.tipo) + " [" +
         zona(e.zona) + "]\n";
  return t;
}

// A slowdown claims its end and warning cells, and each cell only once:
// what no slowdown claims is an event of its own.
TEST(OggettiFerroviari, SlowdownsClaimTheirCells) {
  const struct {
    const char* caso;
    std::vector<posa> eventi;
    std::string atteso;
  } casi[] = {
      {"intero, avviso 24 celle prima dell'inizio",
       {{12, P}, {13, P}, {14, P}, {15, P}, {16, A}, {40, I, 60}, {50, F}},
       "rallentamento 40..50 avviso 16 preavvisi 12 13 14 15 [12..50]: velocita=60 "
       "lunghezza=500 f_tt=0 d_v=0 avviso=1 preavvisi=4\n"},
      {"la fine non arriva mai",
       {{40, I, 30}},
       "rallentamento 40..- [40..40]: velocita=30 f_tt=0 d_v=0 avviso=0 preavvisi=0\n"},
      {"avviso una cella dopo, e il preavviso di troppo resta",
       {{11, P}, {17, A}, {40, I}, {45, F}},
       "rallentamento 40..45 avviso 17 [17..45]: velocita=0 lunghezza=250 f_tt=0 d_v=0 avviso=1 "
       "preavvisi=0\nevento 11 tipo 5 [11..11]\n"},
      {"avviso due celle prima: di nessuno",
       {{14, A}, {40, I}, {45, F}},
       "rallentamento 40..45 [40..45]: velocita=0 lunghezza=250 f_tt=0 d_v=0 avviso=0 "
       "preavvisi=0\nevento 14 tipo 4 [14..14]\n"},
      {"due rallentamenti di seguito: la fine e' del secondo",
       {{16, A}, {17, A}, {40, I, 60}, {41, I, 40}, {50, F}},
       "rallentamento 40..- avviso 16 [16..40]: velocita=60 f_tt=0 d_v=0 avviso=1 preavvisi=0\n"
       "rallentamento 41..50 avviso 17 [17..50]: velocita=40 lunghezza=450 f_tt=0 d_v=0 "
       "avviso=1 preavvisi=0\n"},
      {"un avviso preso una volta sola",
       {{17, A}, {40, I}, {42, I}},
       "rallentamento 40..- avviso 17 [17..40]: velocita=0 f_tt=0 d_v=0 avviso=1 preavvisi=0\n"
       "rallentamento 42..- [42..42]: velocita=0 f_tt=0 d_v=0 avviso=0 preavvisi=0\n"},
      {"una fine prima di ogni inizio",
       {{5, F}, {40, I}, {60, F}},
       "rallentamento 40..60 [40..60]: velocita=0 lunghezza=1000 f_tt=0 d_v=0 avviso=0 "
       "preavvisi=0\nevento 5 tipo 2 [5..5]\n"},
      {"inizio sulla prima cella, avviso prima della griglia",
       {{0, I}, {3, F}},
       "rallentamento 0..3 [0..3]: velocita=0 lunghezza=150 f_tt=0 d_v=0 avviso=0 "
       "preavvisi=0\n"},
  };
  for (const auto& c : casi)
    EXPECT_EQ(descrivi(trova_oggetti(griglia(70, c.eventi), nullptr)), c.atteso) << c.caso;
}

// Signals, boards and check points are events on their own cells; a signal's
// zone reaches back over its approach codes, before the grid if need be.
// Stops, mountain markers and empty cells are not events.
TEST(OggettiFerroviari, PointEventsAndTheirZones) {
  const std::vector<cella> celle =
      griglia(40, {{3, S}, {10, S}, {12, M}, {20, V}, {21, K, 180}, {22, 13}, {25, T, 1}, {30, 9}});
  EXPECT_EQ(descrivi(trova_oggetti(celle, nullptr)),
            "evento 3 tipo 1 [-5..3]\nevento 10 tipo 1 [2..10]\nevento 20 tipo 6 [20..20]\n"
            "evento 21 tipo 12 [21..21]\nevento 22 tipo 13 [22..22]\nevento 30 tipo 9 [30..30]\n");
  EXPECT_EQ(nome_evento(I), "rallentamento");
  EXPECT_EQ(nome_evento(S), "segnale");
}

// Stations come from the table, from slot 1 up to the first empty slot; each
// takes the first stop cell that names its slot, the very first cell too.
TEST(OggettiFerroviari, StationsWithTheirStopCells) {
  tabella_voci tabella{};
  const char* nomi[] = {"", "PRIMA", "SECONDA", "TERZA", "", "DOPO IL VUOTO"};
  for (int slot = 1; slot <= 5; ++slot) {
    tabella[static_cast<std::size_t>(slot)].testo = nomi[slot];
    tabella[static_cast<std::size_t>(slot)].valore_3 = slot * 1000;
  }
  tabella[4] = voce_servizio{};
  const std::vector<cella> celle = griglia(40, {{0, T, 1}, {20, T, 3}, {25, T, 7}, {30, T, 3}});

  const oggetti_ferroviari o = trova_oggetti(celle, &tabella);
  ASSERT_EQ(o.stazioni.size(), 3u);
  EXPECT_EQ(o.stazioni[0].nome, "PRIMA");
  EXPECT_EQ(o.stazioni[0].cella_fermata, 0);
  EXPECT_EQ(o.stazioni[1].cella_fermata, std::nullopt);
  EXPECT_EQ(o.stazioni[2].posizione, 3000);
  EXPECT_EQ(o.stazioni[2].cella_fermata, 20);
  // The stops the grid names, by slot, with the station's approach codes
  // before each.
  const auto fermate = [](const oggetti_ferroviari& oggetti) {
    std::string t;
    for (const auto& [slot, f] : oggetti.fermate)
      t += std::to_string(slot) + ": " + std::to_string(f.cella) + " [" + zona(f.zona) + "]\n";
    return t;
  };
  const std::string attese = "1: 0 [-4..0]\n3: 20 [16..20]\n7: 25 [21..25]\n";
  EXPECT_EQ(fermate(o), attese);
  EXPECT_TRUE(o.eventi.empty());

  // Without the table the grid still knows its stops.
  const oggetti_ferroviari senza = trova_oggetti(celle, nullptr);
  EXPECT_TRUE(senza.stazioni.empty());
  EXPECT_EQ(fermate(senza), attese);
}

// The text boards take the slots from 80 down: one in the last slot leaves
// the stations 1 to 79, and a text board is its slot's text.
TEST(OggettiFerroviari, ABoardTextInTheLastSlot) {
  tabella_voci tabella{};
  for (int slot = 1; slot <= slot_primo_cartello; ++slot)
    tabella[static_cast<std::size_t>(slot)].testo = "VOCE " + std::to_string(slot);

  const oggetti_ferroviari senza_cartello = trova_oggetti(griglia(10, {}), &tabella);
  EXPECT_EQ(senza_cartello.primo_cartello, 81);
  EXPECT_EQ(senza_cartello.stazioni.size(), 80u);

  const std::vector<cella> celle = griglia(10, {{4, C, 80}, {6, C, 200}});
  const oggetti_ferroviari o = trova_oggetti(celle, &tabella);
  EXPECT_EQ(o.primo_cartello, 80);
  EXPECT_EQ(o.stazioni.size(), 79u);
  EXPECT_EQ(o.stazioni.back().slot, 79);
  ASSERT_EQ(o.eventi.size(), 2u);
  EXPECT_EQ(o.eventi[0].testo, "VOCE 80");
  EXPECT_EQ(o.eventi[1].testo, "");  // a slot the table does not have

  const oggetti_ferroviari sola_griglia = trova_oggetti(celle, nullptr);
  EXPECT_EQ(sola_griglia.primo_cartello, 80);
  EXPECT_EQ(sola_griglia.eventi[0].testo, std::nullopt);
}

TEST(OggettiFerroviari, WhereAMetreStandsAmongTheStations) {
  oggetti_ferroviari o;
  for (const auto& [slot, da, a] : {std::tuple{1, -500, 500}, {2, 8700, 9300}, {3, 12000, 12600}}) {
    stazione s;
    s.slot = slot;
    s.inizio_zona = da;
    s.fine_zona = a;
    o.stazioni.push_back(s);
  }
  const struct {
    std::int32_t metro;
    int nella_zona, alle_spalle, davanti;  // slots, 0 for none
  } casi[] = {
      {-600, 0, 0, 1}, {-500, 1, 0, 0},  {499, 1, 0, 0},   {500, 0, 1, 2},
      {9300, 0, 2, 3}, {12599, 3, 0, 0}, {20000, 0, 3, 0},
  };
  const auto slot = [](const stazione* s) { return s == nullptr ? 0 : s->slot; };
  for (const auto& c : casi) {
    const posto_fra_stazioni p = posto_del_metro(o, c.metro);
    EXPECT_EQ((std::array{slot(p.nella_zona), slot(p.alle_spalle), slot(p.davanti)}),
              (std::array{c.nella_zona, c.alle_spalle, c.davanti}))
        << c.metro;
  }
  EXPECT_EQ(posto_del_metro(oggetti_ferroviari{}, 0).davanti, nullptr);
}

TEST(OggettiFerroviari, TheSignalSectionOfACell) {
  const oggetti_ferroviari o = trova_oggetti(griglia(40, {{10, S}, {20, V}, {30, S}}), nullptr);
  const struct {
    std::int64_t cella;
    std::optional<std::int32_t> alle_spalle, davanti;
  } casi[] = {
      {0, std::nullopt, 10}, {9, std::nullopt, 10},  {10, 10, 30},
      {29, 10, 30},          {39, 30, std::nullopt},
  };
  for (const auto& c : casi) {
    const sezione_di_segnale s = sezione_della_cella(o, c.cella);
    EXPECT_EQ(s.segnale_alle_spalle, c.alle_spalle) << c.cella;
    EXPECT_EQ(s.segnale_davanti, c.davanti) << c.cella;
  }
  const sezione_di_segnale nessuno = sezione_della_cella(oggetti_ferroviari{}, 5);
  EXPECT_FALSE(nessuno.segnale_alle_spalle || nessuno.segnale_davanti);
}

// The objects of a compacted model where the placement put them: the small
// scenario's stations and two slowdowns, the second starting and ending on
// one cell, which leaves its start.
TEST(OggettiFerroviari, FoundWhereThePlacementPutThem) {
  modello m;
  fonte_memoria fonte(prove::linea_valida, prove::servizio_valido);
  ASSERT_EQ(compatta(m, fonte, 1).errore, 0);
  ASSERT_FALSE(memo_rallentamento(m, 4000, 60, 500, 0, 0, 0, {}));
  ASSERT_FALSE(memo_rallentamento(m, 6000, 30, 10, 0, 0, 0, {}));
  const oggetti_ferroviari o = trova_oggetti(m);
  EXPECT_EQ(o.primo_cartello, 81);
  ASSERT_EQ(o.stazioni.size(), 2u);
  EXPECT_EQ(o.stazioni[0].nome, "PRIMA");
  EXPECT_EQ(o.stazioni[0].cella_fermata, 9);
  EXPECT_EQ(o.stazioni[1].nome, "SECONDA");
  EXPECT_EQ(
      (std::array{o.stazioni[1].posizione, o.stazioni[1].inizio_zona, o.stazioni[1].fine_zona}),
      (std::array{9000, 8700, 9300}));
  EXPECT_EQ(o.stazioni[1].cella_fermata, 185);
  ASSERT_EQ(o.rallentamenti.size(), 2u);
  EXPECT_EQ((std::array{o.rallentamenti[0].inizio, o.rallentamenti[0].ultima_cella(),
                        std::int32_t{o.rallentamenti[0].velocita}}),
            (std::array{81, 91, 60}));
  EXPECT_EQ(o.rallentamenti[0].punto_di_avviso, 81 - 24);
  EXPECT_EQ(o.rallentamenti[1].inizio, 121);
  EXPECT_EQ(o.rallentamenti[1].fine, std::nullopt);
  EXPECT_EQ(o.rallentamenti[1].ultima_cella(), 121);
}

}  // namespace
}  // namespace compattatore
