/*
 * Turns the cell vector into the grid file image and back, writing each cell's eleven fields
 * through the codificatore and reading them in the same order through the decodificatore; the two
 * field lists must stay in step, since the bytes carry no field markers.
 */
#include "output/file_griglia.h"

#include <cassert>

namespace compattatore {

immagine immagine_celle(const std::vector<cella>& celle) {
  immagine out;
  out.reserve(celle.size() * byte_cella);
  codificatore c(out);
  for (const cella& k : celle) {
    c.u8(k.tipo_cella);
    c.i16(k.dato_1);
    c.i16(k.dato_2);
    c.i16(k.dato_3);
    c.i16(k.dato_4);
    c.u8(k.tempo_segnale);
    c.u8(k.avviso);
    c.u8(k.tipo_montagna);
    c.u8(k.velocita_linea);
    c.u8(k.pendenza);
    c.u8(k.aderenza);
  }
  // Eleven fields give 1 + 4 × 2 + 6 = 15 bytes per cell, matching byte_cella.
  assert(out.size() == celle.size() * byte_cella);
  return out;
}

std::vector<cella> leggi_griglia(std::string_view byte) {
  if (byte.empty()) throw file_non_valido(0, "almeno una cella di 15 byte", "un file vuoto");
  // A 31-byte file holds 2 whole cells and is refused at offset 30, where the partial cell starts.
  const std::size_t intere = byte.size() / byte_cella;
  if (byte.size() % byte_cella != 0)
    throw file_non_valido(intere * byte_cella, "una cella intera di 15 byte",
                          "la fine del file dopo " + testo_byte(byte.size() % byte_cella));
  std::vector<cella> celle(intere);
  decodificatore d(byte);
  for (cella& c : celle) {
    c.tipo_cella = d.u8();
    c.dato_1 = d.i16();
    c.dato_2 = d.i16();
    c.dato_3 = d.i16();
    c.dato_4 = d.i16();
    c.tempo_segnale = d.u8();
    c.avviso = d.u8();
    c.tipo_montagna = d.u8();
    c.velocita_linea = d.u8();
    c.pendenza = d.u8();
    c.aderenza = d.u8();
  }
  return celle;
}

}  // namespace compattatore
