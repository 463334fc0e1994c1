// The route page: one self-contained HTML file with the plan of the track, the
// profile along the chainage, what every cell holds under the pointer, the
// table of the stations and the messages of the compaction. Nothing in it is
// fetched: the styles, the drawing and the script are all inside.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "disegno/grafico_orario.h"
#include "model/modello.h"

namespace compattatore {

// One error or warning to list at the top. `file` may be empty (the text then
// says where itself), `riga` 0 when there is no line. Both texts are the
// system's, like the file names they hold (see utf8_di_sistema): the words
// a message quotes from a source come escaped to ASCII.
struct messaggio_pagina {
  std::string file;
  std::int32_t riga = 0;
  std::string testo;  // may hold several lines
  bool errore = false;
};

// The records that set a cell, as "FILE:LINE what" texts in the system's
// text, like the file names; an empty list when none is known.
using provenienza_celle = std::function<std::vector<std::string>(std::int32_t cella)>;

struct contenuto_pagina {
  std::vector<messaggio_pagina> messaggi;
  provenienza_celle provenienza;  // may be empty
  // The model was read as a check reads, past every error (every record but
  // the refused ones), rather than up to the first error as a compaction.
  bool oltre_gli_errori = false;
  // On a line's page: the errors and warnings of the line's source, which
  // the page lists once above every train's and `messaggi` leaves out.
  std::uint64_t errori_della_linea = 0;
  std::uint64_t avvisi_della_linea = 0;
};

// The page of the model as it stands: a model that stopped on an error is
// drawn as far as it was read.
std::string pagina_percorso(const modello& m, const contenuto_pagina& contenuto);

// What a train's page shows below its head, for a line's page that holds
// one of these for each train: its header and messages, plan, profile,
// readout, table of stations and the readout's data.
std::string vista_treno(const modello& m, const contenuto_pagina& contenuto);

// One train of a line's page.
struct treno_della_pagina {
  std::string treno;  // the system's text, like the file names
  std::string vista;  // vista_treno
  bool con_errori = false;
  // The train's service source as its records name it (the system's text):
  // the line's page gives it once for the train rather than in each of its
  // records' texts. May be empty.
  std::string sorgente;
};

// The page of a whole line `linea`: the time-distance graph of every train
// (`grafico`), the errors and warnings of the line's source once, and a
// choice of train that shows that train's own page (the first one unless
// the page's ?treno= names another). `treni` are in the order of the choice.
std::string pagina_linea(const std::string& linea, const std::vector<treno_della_pagina>& treni,
                         const grafico_orario& grafico,
                         const std::vector<messaggio_pagina>& messaggi_linea);

// File names, and the line and the train that name them, as UTF-8. They are
// the system's text, not the scenario's: UTF-8 already on Linux (a byte that
// is not, and a control character, becomes U+FFFD, so that the page stays
// UTF-8 and XML); on Windows bytes of the ANSI code page, which the program
// reads as Windows-1252 like all its texts. The scenario's own texts (names
// of stations, texts of boards) are Windows-1252 everywhere: in_chiaro.
std::string utf8_di_sistema(std::string_view testo);

}  // namespace compattatore
