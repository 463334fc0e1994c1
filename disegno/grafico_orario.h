// The time-distance graph of a line: every train's scheduled times at its
// stations as one line, the stations of every train on the distance axis.
// Where two lines cross one train overtakes the other (or, running the
// other way, meets it); where they come near, the trains run close. Found
// here once, drawn by svg_grafico and read by the page's script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/oggetti_ferroviari.h"

namespace compattatore {

// What the graph takes of a train: its name (the system's text, like the
// file names) and its stations with their times.
struct treno_in_linea {
  std::string treno;
  std::int32_t lunghezza_percorso = 0;
  std::vector<stazione> stazioni;
};

// A train at a station: metres, seconds of the day, the station's name
// (Windows-1252).
struct passaggio {
  std::int32_t metro = 0;
  std::int32_t secondi = 0;
  std::string stazione;

  bool operator==(const passaggio&) const = default;
};

// One train's line: its timed stations along the route. A station with no
// time (0:00:00) is passed without one and is not a point of the line.
struct corsa {
  std::string treno;
  std::vector<passaggio> passaggi;  // by position
};

// A place on the distance axis: every position where a train has a station,
// named as the first train that has a station there names it.
struct stazione_asse {
  std::int32_t metro = 0;
  std::string nome;  // Windows-1252

  bool operator==(const stazione_asse&) const = default;
};

// Where the lines of two trains (indexes into the graph's corse) cross:
// `secondo`, behind `primo` before, passes it there; or, when they run in
// opposite directions, they meet.
struct incrocio {
  std::size_t primo = 0;
  std::size_t secondo = 0;
  double metro = 0;
  double secondi = 0;
  bool incontro = false;
};

// Two trains at the same place less than `distanza_minima` apart in time:
// where they are closest among the places both pass with a time (a
// station of either, by the other's line between its stations).
struct vicinanza {
  std::size_t primo = 0;
  std::size_t secondo = 0;
  std::int32_t metro = 0;
  double secondi_fra = 0;
};

inline constexpr double distanza_minima = 180;  // seconds

struct grafico_orario {
  std::vector<corsa> corse;  // in the trains' order
  std::vector<stazione_asse> stazioni;
  std::int32_t lunghezza = 0;  // metres: the longest route, or the farthest station
  // The time axis, in seconds: whole steps of `passo` around every time.
  std::int32_t da = 0;
  std::int32_t a = 0;
  std::int32_t passo = 3600;
  std::vector<incrocio> incroci;
  std::vector<vicinanza> vicinanze;
};

grafico_orario grafico_della_linea(const std::vector<treno_in_linea>& treni);

// The time of a train's line at metre m, between the two timed stations
// around it; false outside its first and last.
bool secondi_al_metro(const corsa& c, double metro, double& secondi);

// The graph as an <svg id="grafico_orario"> with one <polyline class="corsa">
// per train, and its data for the pointer as JSON safe inside <script>.
std::string svg_grafico(const grafico_orario& g);
std::string dati_grafico(const grafico_orario& g);

}  // namespace compattatore
