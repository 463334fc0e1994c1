// Compacted files read back from disk: one file of any kind, or the files of
// one build. A file that breaks its layout is refused with its name; a file
// that cannot be read at all is the system's failure (piattaforma::errore_file).
#pragma once

#include <stdexcept>
#include <string>

#include "ispezione/confronto.h"
#include "ispezione/file_riletti.h"

namespace compattatore {

// A file that breaks its layout: "FILE: byte N: atteso: ...".
class file_rifiutato : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One file of any of the three kinds, recognised as leggi_file_compattato
// does.
file_letto leggi_file_su_disco(const std::string& file);

// The build of LINEA and TRENO in `directory`, as compatta leaves it: the grid
// and the table must be there and agree; the track may be missing (a build
// made without it), but must agree with the table when there.
insieme_letto leggi_insieme(const std::string& directory, const std::string& linea,
                            const std::string& treno);

}  // namespace compattatore
