// The compacted files as the authors' inspection reads them: a file of any
// of the three kinds recognised by its layout, and the files of one build
// checked against each other. Each layout is decoded by its own unit
// (output/file_griglia.h, file_tabella.h, file_tracciato.h), which checks
// every length and count the bytes hold against what is left before using
// it: a file that does not follow its layout is refused with the offset of
// the first byte that breaks it and what the layout wanted there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/modello.h"
#include "output/codifica.h"
#include "output/file_griglia.h"
#include "output/file_tabella.h"
#include "output/file_tracciato.h"

namespace compattatore {

enum class genere_file { griglia, tabella, tracciato };

// "griglia", "tabella", "tracciato".
std::string nome_genere(genere_file g);

// No compacted file is larger than the track of the longest route with a
// double in every element: a larger file is not read into memory.
inline constexpr std::size_t byte_massimi_file_compattato =
    2 * (std::size_t{lunghezza_massima_percorso} + margine_griglia + 1) * byte_elemento_massimo;

// One compacted file read back: only the member of its kind is filled.
struct file_letto {
  genere_file genere = genere_file::griglia;
  std::vector<cella> celle;
  tabella_letta tabella{};
  tracciato_letto tracciato;
};

// Reads a file of any of the three kinds, recognised by its layout: the
// name only decides between layouts that the bytes all follow. Bytes that
// follow none are refused with what the named kind (or each kind, for a
// name that suggests none) found wrong.
file_letto leggi_file_compattato(std::string_view nome, std::string_view byte);

// Files of one build must agree on the route's length: a grid or a track
// whose size contradicts the table is refused (file_non_valido).
void verifica_griglia(const std::vector<cella>& celle, const tabella_letta& t);
void verifica_tracciato(const tracciato_letto& tr, const tabella_letta& t);

}  // namespace compattatore
