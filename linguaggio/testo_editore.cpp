/*
 * Maps between bytes and columns of UTF-8 editor text. Lines are split at LF, CR LF or a lone CR,
 * and each conversion steps through a line one character at a time using lunghezza_carattere, so
 * its cost grows with the line's length.
 */
#include "linguaggio/testo_editore.h"

namespace compattatore::linguaggio {

namespace {

// The length of the UTF-8 sequence that starts at byte `i`; 1 for a byte
// that starts none (a stray continuation byte, a sequence cut short).
std::size_t lunghezza_carattere(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length: 110xxxxx means 2, 1110xxxx means 3, 11110xxx means 4; a
  // continuation byte or a byte of 0xF8 and above counts alone.
  const std::size_t n = b < 0x80           ? 1
                        : (b >> 5) == 0x6  ? 2
                        : (b >> 4) == 0xE  ? 3
                        : (b >> 3) == 0x1E ? 4
                                           : 1;
  // A sequence cut short by the end of the line, or one whose following byte is not a continuation
  // byte, counts its lead byte as one character, and scanning resumes at the next byte.
  if (i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

std::vector<std::string_view> righe_di(std::string_view testo) {
  std::vector<std::string_view> righe;
  std::size_t inizio = 0;
  for (std::size_t i = 0; i < testo.size(); ++i) {
    if (testo[i] != '\n' && testo[i] != '\r') continue;
    righe.push_back(testo.substr(inizio, i - inizio));
    // Consumes CR LF as one line end: "a\r\nb" gives "a" and "b", while "a\r\rb" gives "a", "" and
    // "b".
    if (testo[i] == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n') ++i;
    inizio = i + 1;
  }
  // The last piece is always pushed, so an empty text gives one empty line.
  righe.push_back(testo.substr(inizio));
  return righe;
}

std::size_t byte_di_colonna(std::string_view riga, std::int32_t colonna) {
  std::size_t i = 0;
  // A column of zero or less gives byte 0.
  for (std::int32_t c = 0; c < colonna && i < riga.size(); ++c) i += lunghezza_carattere(riga, i);
  return i;
}

std::int32_t colonna_di_byte(std::string_view riga, std::size_t byte) {
  std::int32_t c = 0;
  for (std::size_t i = 0; i < riga.size(); ++c) {
    const std::size_t n = lunghezza_carattere(riga, i);
    // A byte inside a multi-byte character maps to that character's column: in "é" both bytes 0
    // and 1 give column 0.
    if (byte < i + n) return c;
    i += n;
  }
  return c;
}

std::int32_t colonne_di(std::string_view riga) {
  return colonna_di_byte(riga, riga.size());
}

}  // namespace compattatore::linguaggio
