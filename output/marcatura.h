// The approach marking pass: after the reader, adds speed check points (type
// 12, speed 180) before signals near a slowdown's warning point, before and
// inside slowdowns and before the first signal after one. Records 11, 12 and
// 13 with their position and goes on; reads and writes only cells 0 to
// numero_celle.
#pragma once

#include <cstdint>

#include "model/modello.h"
#include "model/oggetti_ferroviari.h"

namespace compattatore {

// The speed of every check point the pass adds.
inline constexpr std::int16_t velocita_abbattimento = 180;

// Where the pass may put or cap check points for a slowdown: from two cells
// before the farthest signal it serves before the warning point (before the
// start, without one) to the cell past the last it searches for a signal
// after the end (after the start, without one).
zona_celle zona_marcatura_rallentamento(const rallentamento& r);
// Where a check point may stand because of an event in cell `cella`: the pass
// puts one a cell or two before a signal, and an event in its way pushes one
// up to two cells aside.
zona_celle zona_marcatura_evento(std::int64_t cella);

// The smaller of x and y: y when x > y, otherwise x.
std::int32_t minimo(const std::int32_t& x, const std::int32_t& y);

void marca_abbattimenti(modello& m);

}  // namespace compattatore
