// What the drawing takes from the model, found once: the route's extent, its
// railway objects (model/oggetti_ferroviari.h), the altitude where the
// gradient changes. The plan, the profile, the table and the pointer readout
// all draw from this; each stretch value is taken as runs (tratti_costanti)
// where it is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/modello.h"
#include "model/oggetti_ferroviari.h"

namespace compattatore {

// A value that holds from cell `cella` up to the next run's first cell.
struct tratto_costante {
  std::int32_t cella = 0;
  std::int32_t valore = 0;

  bool operator==(const tratto_costante&) const = default;
};

// The altitude where the gradient changes, in centimetres: a cell's gradient
// g (per mille) over its 50 m raises it by 5·g cm.
struct punto_quota {
  std::int32_t metro = 0;
  std::int64_t centimetri = 0;

  bool operator==(const punto_quota&) const = default;
};

struct scena {
  std::int32_t lunghezza_percorso = 0;  // metres; 0 when never read
  std::int32_t celle_in_griglia = 0;    // 0 when the grid was never sized
  std::int32_t metri_griglia() const { return celle_in_griglia * metri_cella; }
  // Where the drawings stop: the route's end, or, when a record wrote
  // something beyond it (or the marking pass did, for one), a little past
  // the last of it; never past the grid. The grid's margin holds nothing
  // else worth drawing: the fills only carry their last value on, and the
  // last cells keep zeros.
  std::int32_t fine_disegno = 0;
  oggetti_ferroviari oggetti;
  std::vector<punto_quota> quote;  // profilo_quote of the grid
};

scena leggi_scena(const modello& m);

// The scene's fine_disegno for a route of `lunghezza` metres.
std::int32_t fine_disegno(const modello& m, std::int32_t lunghezza);

// The runs of one stretch value over the grid, from cell 0.
template <class F>
std::vector<tratto_costante> tratti_costanti(const std::vector<cella>& celle, F valore) {
  std::vector<tratto_costante> r;
  for (std::size_t k = 0; k < celle.size(); ++k) {
    const std::int32_t v = valore(celle[k]);
    if (r.empty() || r.back().valore != v) r.push_back({static_cast<std::int32_t>(k), v});
  }
  return r;
}

// From metre 0 at altitude 0 to the end of the last cell, a point at every
// change of gradient.
std::vector<punto_quota> profilo_quote(const std::vector<cella>& celle);

// The middle of a cell, in metres: where the drawings put its event.
inline double centro_cella(std::size_t cella) {
  return static_cast<double>(cella) * metri_cella + metri_cella / 2.0;
}

}  // namespace compattatore
