/*
 * Turns values into the text the inspection commands print: strings quoted with controls escaped,
 * reals in fixed notation, and seconds of the day as times through the model's orario with a dot
 * separator.
 */
#include "ispezione/formato.h"

#include <charconv>
#include <cstdio>

#include "model/testo_valori.h"

namespace compattatore {

std::string tra_virgolette(std::string_view utf8) {
  // Writes one byte as a backslash, x and two uppercase hex digits; eight characters hold those
  // four and the terminator.
  const auto come_codice = [](std::string& out, unsigned char codice) {
    char testo[8];
    std::snprintf(testo, sizeof testo, "\\x%02X", codice);
    out += testo;
  };
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    const auto u = static_cast<unsigned char>(c);
    // The C1 controls U+0080 to U+009F are 0xC2 followed by their number.
    const unsigned char dopo = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      come_codice(out, u);
    } else if (u == 0xC2 && dopo >= 0x80 && dopo <= 0x9F) {
      come_codice(out, dopo);
      ++i;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string reale_breve(double v) {
  char buffer[400];
  // Fixed format with no precision gives the shortest digits that read back as the same double;
  // 400 characters hold even the smallest subnormal written out in full.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  std::string testo(buffer, r.ptr);
  // Negative zero would print as "-0", so it is shown as plain zero.
  return testo == "-0" ? "0" : testo;
}

std::string orario_completo(std::int64_t secondi) {
  return orario(secondi, '.');
}

std::string orario_breve(std::int64_t secondi) {
  const std::string completo = orario_completo(secondi);
  // Drops the last three characters, so "1.19.00" becomes "1.19", only when the seconds are a
  // whole number of minutes.
  return secondi % 60 == 0 ? completo.substr(0, completo.size() - 3) : completo;
}

}  // namespace compattatore
