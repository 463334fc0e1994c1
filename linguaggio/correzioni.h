// The fixes that are certain, for the lines of a source within `dove`: a
// keyword in the wrong case, a misspelt keyword with one candidate, items
// left over after a complete record, a missing comma after a keyword. Each
// names the finding of `trovate` it mends, when there is one.
#pragma once

#include <string_view>
#include <vector>

#include "linguaggio/analisi.h"

namespace compattatore::linguaggio {

std::vector<correzione> correzioni_di(sorgente file, std::string_view testo, estensione dove,
                                      const std::vector<diagnostica>& trovate);

}  // namespace compattatore::linguaggio
