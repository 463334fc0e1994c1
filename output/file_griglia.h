// The cell grid file, <linea>_<treno>.dat: the array `celle`, every cell
// from 0 to numero_celle in order, 15 bytes each (cell k at offset 15 × k):
//   u8 tipo_cella | i16 dato_1..dato_4 | u8 tempo_segnale | u8 avviso |
//   u8 tipo_montagna | u8 velocita_linea | u8 pendenza | u8 aderenza
// Any 15 bytes are some cell: a reader can only refuse a file that is empty
// or ends inside a cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/modello.h"
#include "output/codifica.h"

namespace compattatore {

inline constexpr std::size_t byte_cella = 15;

// The file of cells 0..numero_celle.
inline constexpr std::size_t dimensione_file_celle(std::int32_t numero_celle) {
  return (static_cast<std::size_t>(numero_celle) + 1) * byte_cella;
}

immagine immagine_celle(const std::vector<cella>& celle);
// Refuses (file_non_valido) an empty file or one that ends inside a cell.
std::vector<cella> leggi_griglia(std::string_view byte);

}  // namespace compattatore
