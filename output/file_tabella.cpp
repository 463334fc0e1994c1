/*
 * Writes the 87 service slots as one byte image and reads them back, field by field in the same
 * fixed order. Each text is preceded by its 16-bit length, so no slot has a fixed offset: the
 * reader walks the slots in turn and checks each length against the bytes left.
 */
#include "output/file_tabella.h"

#include <cstdint>
#include <string>

namespace compattatore {

immagine immagine_tabella(const tabella_letta& tabella) {
  immagine out;
  std::size_t testi = 0;
  for (const voce_servizio& v : tabella) testi += v.testo.size();
  out.reserve(dimensione_file_tabella(testi));
  codificatore c(out);
  for (const voce_servizio& v : tabella) {
    c.u8(v.tipo_voce);
    c.i32(v.valore_1);
    c.i32(v.valore_2);
    c.i32(v.valore_3);
    c.u8(v.codice_1);
    // The length field holds at most 65535, so a longer text is cut here to keep the written
    // length and the written bytes in step.
    const std::string_view testo = std::string_view(v.testo).substr(0, 0xFFFF);
    c.u16(static_cast<std::uint16_t>(testo.size()));
    c.byte(testo);
    c.i16(v.intero_1);
    c.i16(v.intero_2);
    c.i16(v.intero_3);
    c.i16(v.intero_4);
    c.i16(v.intero_5);
    c.u8(v.codice_2);
    c.u8(v.codice_3);
    c.u8(v.codice_4);
    c.u8(v.codice_5);
    c.i32(v.orario);
  }
  return out;
}

tabella_letta leggi_tabella(std::string_view byte) {
  tabella_letta t{};
  decodificatore d(byte);
  for (int slot = 0; slot < numero_voci; ++slot) {
    voce_servizio& v = t[static_cast<std::size_t>(slot)];
    d.richiedi(byte_prima_del_testo, "la voce " + std::to_string(slot));
    v.tipo_voce = d.u8();
    v.valore_1 = d.i32();
    v.valore_2 = d.i32();
    v.valore_3 = d.i32();
    v.codice_1 = d.u8();
    const std::size_t inizio_testo = d.posizione();
    const std::uint16_t n = d.u16();
    // Text and the 18 trailing bytes are checked together, so an overlong length is refused at its
    // own offset: with n = 5 and 20 bytes left, 5 + 18 > 20.
    if (d.resto() < n + byte_dopo_il_testo)
      throw file_non_valido(inizio_testo,
                            "un testo di " + testo_byte(n) + " e il resto della voce " +
                                std::to_string(slot) + " (" + testo_byte(byte_dopo_il_testo) + ")",
                            "la fine del file dopo " + testo_byte(d.resto()));
    v.testo = d.testo(n);
    v.intero_1 = d.i16();
    v.intero_2 = d.i16();
    v.intero_3 = d.i16();
    v.intero_4 = d.i16();
    v.intero_5 = d.i16();
    v.codice_2 = d.u8();
    v.codice_3 = d.u8();
    v.codice_4 = d.u8();
    v.codice_5 = d.u8();
    v.orario = d.i32();
  }
  if (d.resto() != 0)
    throw file_non_valido(d.posizione(), "la fine del file dopo la voce 86",
                          "altri " + testo_byte(d.resto()));
  return t;
}

}  // namespace compattatore
