// What may be written at a place of a source: at a line's start the records
// and part headers of that file and part, each as a snippet whose
// placeholders are its fields' names; inside a record the field there, with
// its range; station names where a name is expected.
#pragma once

#include <string_view>
#include <vector>

#include "linguaggio/analisi.h"

namespace compattatore::linguaggio {

std::vector<completamento> completamenti(sorgente file, std::string_view testo, punto p);

}  // namespace compattatore::linguaggio
