/*
 * Writes scenario texts and numbers as the page shows them: html first makes a Windows-1252 text
 * readable with in_chiaro, then html_utf8 replaces the four characters markup reserves, while
 * progressiva and ora format metres and seconds.
 */
#include "disegno/testo_html.h"

#include <cstdlib>

namespace compattatore {

std::string html(std::string_view testo_1252) {
  return html_utf8(in_chiaro(testo_1252));
}

std::string html_utf8(std::string_view testo) {
  std::string uscita;
  uscita.reserve(testo.size());
  for (const char b : testo) {
    switch (b) {
      case '&':
        uscita += "&amp;";
        break;
      case '<':
        uscita += "&lt;";
        break;
      case '>':
        uscita += "&gt;";
        break;
      case '"':
        uscita += "&quot;";
        break;
      default:
        uscita += b;
    }
  }
  return uscita;
}

std::string progressiva(std::int64_t metri) {
  const std::int64_t assoluti = std::llabs(metri);
  const std::int64_t resto = assoluti % 1000;
  std::string r(metri < 0 ? "-" : "");
  r += std::to_string(assoluti / 1000);
  // Metres are padded to three digits: 17007 gives resto 7, so "17+007"; -500 gives "-0+500".
  r += resto < 10 ? "+00" : resto < 100 ? "+0" : "+";
  r += std::to_string(resto);
  return r;
}

std::string ora(std::int32_t secondi) {
  return orario(secondi, ':');
}

}  // namespace compattatore
