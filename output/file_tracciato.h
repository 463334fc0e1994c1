// The plotted track file, <linea>_linea.dat: 2 × (L + 1) tagged elements,
// component 0 (x) of metres 0..L first, then component 1 (y):
//   u16 tag (0 empty, 2 int16, 5 double) | nothing, i16 or f64
// L is not stored: a reader splits the elements at half their count. The
// file reaches 20 MB, so the writer hands it over in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/tracciato.h"
#include "output/codifica.h"

namespace compattatore {

inline constexpr std::size_t byte_elemento_massimo = 2 + 8;  // tag and double

// The file of metres 0..lunghezza_griglia as the completion leaves it
// (metres 0 and 1 integers, the last two empty, doubles between). A curve
// ending on one of the last two metres plots them too: 16 bytes more for
// each.
inline constexpr std::size_t dimensione_file_tracciato(std::int32_t lunghezza_griglia) {
  // Per component: 2 integers of 4 bytes, L - 3 doubles of 10, 2 empties of 2.
  return 2 * (2 * 4 + (static_cast<std::size_t>(lunghezza_griglia) - 3) * 10 + 2 * 2);
}
inline constexpr std::size_t byte_metro_pieno_in_piu = 2 * (10 - 2);

// Encoded straight from the model into one buffer of about `pezzo` bytes
// that is handed to `scrivi` each time it fills: a long route never holds
// its whole image besides the track.
void produci_tracciato(const tracciato_piano& t, const scrittore& scrivi,
                       std::size_t pezzo = std::size_t{1} << 16);
// The same bytes, whole.
immagine immagine_tracciato(const tracciato_piano& t);

// One element read back: its tag and, unless empty, its value.
struct elemento_letto {
  tipo_elemento tipo = tipo_elemento::vuoto;
  double valore = 0;

  bool operator==(const elemento_letto&) const = default;
};

// The file read back: metres 0 to ultimo_metro, the two coordinates apart.
struct tracciato_letto {
  std::int32_t ultimo_metro = -1;
  std::vector<elemento_letto> x, y;

  std::size_t numero_elementi() const { return x.size() + y.size(); }
  bool ha_punto(std::int32_t metro) const {
    const auto m = static_cast<std::size_t>(metro);
    return x[m].tipo != tipo_elemento::vuoto && y[m].tipo != tipo_elemento::vuoto;
  }
};

// Refuses (file_non_valido) a tag the layout has not, a file that ends
// inside an element, and an odd count of elements or fewer than two.
tracciato_letto leggi_tracciato(std::string_view byte);

// Byte offset of element `indice` in file order (every x, then every y);
// the file's size for an index past the last.
std::size_t offset_elemento(const tracciato_letto& t, std::size_t indice);

}  // namespace compattatore
