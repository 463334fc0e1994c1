// The service table file, <linea>_<treno>.sim: the 87 slots of
// `tabella_servizio` in order 0..86, each 34 + n bytes, n its text's length:
//   u8 tipo_voce | i32 valore_1 | i32 valore_2 | i32 valore_3 | u8 codice_1 |
//   u16 n | n bytes testo | i16 intero_1..intero_5 | u8 codice_2 | u8 codice_3 |
//   u8 codice_4 | u8 codice_5 | i32 orario
// Each slot starts right after the one before, and the file ends with slot
// 86: a reader checks every text length against what is left.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "model/modello.h"
#include "output/codifica.h"

namespace compattatore {

// A slot's bytes besides its text: 16 up to the end of the text's length,
// 18 after the text.
inline constexpr std::size_t byte_prima_del_testo = 16;
inline constexpr std::size_t byte_dopo_il_testo = 18;
inline constexpr std::size_t byte_voce_fissi = byte_prima_del_testo + byte_dopo_il_testo;
static_assert(byte_voce_fissi == 34);

using tabella_letta = std::array<voce_servizio, numero_voci>;

// The file with `testi` bytes of text in all.
inline constexpr std::size_t dimensione_file_tabella(std::size_t testi) {
  return numero_voci * byte_voce_fissi + testi;
}

// A text longer than its 16-bit length field is cut to 65535 bytes; the
// readers never store one.
immagine immagine_tabella(const tabella_letta& tabella);
// Refuses (file_non_valido) a file that ends inside a slot or goes on after
// slot 86.
tabella_letta leggi_tabella(std::string_view byte);

}  // namespace compattatore
