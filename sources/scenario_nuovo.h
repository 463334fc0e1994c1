// The starting point of `nuovo`: a small scenario of a few kilometres that
// compacts with no warning, each record preceded by a comment naming its
// fields, as tables of lines closed by the end marker.
#pragma once

#include "sources/testi.h"

namespace compattatore {

tabella_righe righe_linea_nuova();
tabella_righe righe_treno_nuovo();

}  // namespace compattatore
