// A route of 6 km: a station at each end, a right-hand curve, a climb, the
// line speed raised from 60 to 80 km/h at 3000 m with a board announcing it,
// two signals, and a slowdown to 40 km/h past the board. Every line after a
// "--" comment is one record; the comment names its fields in order.
#include "sources/scenario_nuovo.h"

#include <array>
#include <string_view>

namespace compattatore {

namespace {

// clang-format off
constexpr std::array<std::string_view, 32 + 1> linea{
    "Scenario di partenza scritto da compattatore nuovo: una linea di 6 km.",
    "Le righe prima della parte generale sono ignorate. Quelle con un trattino sono commenti:",
    "al massimo due di fila e senza virgole. La guida per gli autori spiega ogni campo.",
    "[generale]",
    "-- lunghezza (m)",
    "lunghezza percorso,    6000",
    "-- primo valore (m)  secondo valore (m)  terzo valore",
    "progressiva chilometrica uno,    1000,    0,    0",
    "-- primo valore (m)  secondo valore (m)  terzo valore",
    "progressiva chilometrica due,    0,    0,    0",
    "-- primo valore (m)  secondo valore (m)  terzo valore",
    "progressiva chilometrica tre,    0,    0,    0",
    "-- sfondo",
    "sfondo uno,    4000",
    "-- sfondo",
    "sfondo due,    1000",
    "-- sfondo",
    "sfondo tre,    1",
    "-- inizio (m)  fine (m)",
    "ripetizione segnali 4 codici,    1000,    5500",
    "[curve]",
    "-- inizio (m)  lunghezza (m)",
    "curvad4,  2000,  400",
    "[pendenze]",
    "-- posizione (m)  pendenza (per mille)",
    "pendenza,     0,    0",
    "-- posizione (m)  pendenza (per mille)",
    "pendenza,  1500,   12",
    "[cartelli]",
    "-- posizione (m)  vas (km/h)  vbs (km/h)  vcs (km/h)  strisces  vad (km/h)  vbd (km/h)  vcd (km/h)  strisced",
    "indicatori_vmax,  3000,  80,  80,  80,  0,  ,  ,  ,  0",
    "[fine]",
    "riferimento fine del file",
};

// The service source for the same 6 km line, laid out the same way: 34 lines plus the end marker.
// Traced through the field table, the clock starts at 7:58:00. The two stations hold `orario`
// 8·3600 = 28800 and 28800 + 6·60 = 29160. The stop at 5000 m needs 5000 + 800 = 5800 m on a grid
// that ends at 13000. The speed row at 3000 m fills from cell 60 with 80/5 = 16. The slowdown at
// 3500 m takes start cell 71, warning cell round(2300/50 + 1) = 47 and end cell 77; with f_ta 0 it
// has no pre-warning cells.
constexpr std::array<std::string_view, 34 + 1> treno{
    "Scenario di partenza scritto da compattatore nuovo: il treno sulla linea di 6 km.",
    "Le righe prima della parte generale sono ignorate. Quelle con un trattino sono commenti:",
    "al massimo due di fila e senza virgole. La guida per gli autori spiega ogni campo.",
    "[generale]",
    "-- vetture",
    "numero vetture,    6",
    "-- massa frenata (%)",
    "percentuale massa frenata,    80",
    "-- sabbia",
    "sabbia,    300",
    "-- ore (h)  minuti (min)  secondi (s)",
    "orologio,    7,   58,    0",
    "[aderenze]",
    "-- posizione (m)  aderenza (%)",
    "aderenza,     0,   100",
    "[vel_limite]",
    "-- posizione (m)  velocita (km/h)",
    "velocita,     0,    60",
    "-- posizione (m)  velocita (km/h)",
    "velocita,  3000,    80",
    "[stazioni]",
    "-- posizione (m)  tipo  lunghezza (m)  codice_1  codice_5  codice_4  intero_1  intero_2  codice_2  intero_3  intero_4  intero_5  codice_3  ore (h)  minuti (min)  secondi (s)  nome",
    "stazione,     0,  4, 1000,  0, 1, 0,  1,1,0,  4,1,1,    1,   8, 0, 0, PARTENZA",
    "-- posizione (m)  tipo  lunghezza (m)  codice_1  codice_5  codice_4  intero_1  intero_2  codice_2  intero_3  intero_4  intero_5  codice_3  ore (h)  minuti (min)  secondi (s)  nome",
    "stazione,  5000,  4,  600,  0, 1, 0,  1,1,0,  4,1,1,    1,   8, 6, 0, ARRIVO",
    "[rallentamenti]",
    "-- x (m)  v (km/h)  l (m)  f_tt  f_ta  d_v",
    "rallentamento,  3500,    40,  300, 1,  0,  0",
    "[segnali]",
    "-- posizione (m)  sx  s1  s2  s3  rapp  dx  d1  d2  d3  tempo",
    "segnale,  1550,   1, 4, 0,  0, 0,    1,  3,0,0, 0",
    "-- posizione (m)  sx  s1  s2  s3  rapp  dx  d1  d2  d3  tempo",
    "segnale,  2700,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
    "[fine]",
    "riferimento fine del file",
};
// clang-format on

}  // namespace

// Returns the line table: 32 lines plus the end marker. Traced, the length 6000 gives grid cells 0
// to round(13000/50) = 260. Progressiva uno, with the largest first value (1000), goes to slot 81.
// The row `pendenza, 1500, 12` fills from cell 30 with 112. The 80 km/h board at 3000 m sits in
// cell 61 with `dato_1` = 16·100 + 0 = 1600.
tabella_righe righe_linea_nuova() {
  return linea;
}

// Returns the service table above, end marker included.
tabella_righe righe_treno_nuovo() {
  return treno;
}

}  // namespace compattatore
