/*
 * Words the refusals of file_non_valido and the refusal at an early end that decodificatore
 * raises.
 */
#include "output/codifica.h"

namespace compattatore {

// E.g. offset 12, "u16", "x" gives "byte 12: atteso: u16; trovato: x".
file_non_valido::file_non_valido(std::size_t offset, const std::string& atteso,
                                 const std::string& trovato)
    : std::runtime_error("byte " + std::to_string(offset) + ": atteso: " + atteso +
                         "; trovato: " + trovato),
      offset_(offset) {}

file_non_valido::file_non_valido(const std::string& motivi)
    : std::runtime_error(motivi), offset_(0) {}

std::string testo_byte(std::size_t n) {
  return std::to_string(n) + " byte";
}

// E.g. richiedi(8, "f64") at p_ 10 of 14 bytes throws "byte 10: atteso: f64 (8 byte); trovato: la
// fine del file dopo 4 byte".
void decodificatore::rifiuta_fine(std::size_t n, const std::string& cosa) const {
  throw file_non_valido(p_, cosa + " (" + testo_byte(n) + ")",
                        "la fine del file dopo " + testo_byte(resto()));
}

}  // namespace compattatore
