// The outline of a source: its parts, and in them the curves, stations
// (with chainage and time), signals, slowdowns and boards, by its records.
#pragma once

#include <string_view>
#include <vector>

#include "linguaggio/analisi.h"

namespace compattatore::linguaggio {

std::vector<simbolo> simboli_di(sorgente file, std::string_view testo);

}  // namespace compattatore::linguaggio
