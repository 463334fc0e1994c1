// The trains of a line in a directory, found by their service sources
// (`<linea>_<treno>-.txt` beside each other), for the commands that work on a
// whole line.
#pragma once

#include <string>
#include <vector>

namespace compattatore {

// The trains of `linea` in `directory`, in the listing's order. A name that
// another line of the directory could claim too (line Monte beside
// Monte_Alto: Monte_Alto_5-.txt is train Alto_5 of one or train 5 of the
// other), or that is no usable train, is told on standard error as the
// command `comando`'s and left out. No train at all is an errore_uso.
std::vector<std::string> treni_della_linea(const std::string& directory, const std::string& linea,
                                           const std::string& comando);

}  // namespace compattatore
