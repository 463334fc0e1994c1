/*
 * Builds fixed-width cells and lines for box-drawn papers, one byte per character. casella cuts or
 * pads, and casella_da, al_centro and a_destra place text through it. progressiva_km and
 * ora_scheda format chainages and times, a_capo breaks text into lines and testo_documento joins
 * them with CR LF.
 */
#include "documents/caselle.h"

#include <algorithm>

#include "model/testo_valori.h"

namespace compattatore {

std::string casella(std::string_view testo, std::size_t larghezza) {
  std::string c(testo.substr(0, larghezza));
  c.resize(larghezza, ' ');
  return c;
}

std::string casella_da(std::string_view testo, std::size_t margine, std::size_t larghezza) {
  // The margin is capped at the blanks left after the text, so a_destra can pass the whole width:
  // "ab" in 5 gets 3 blanks, "   ab".
  const std::size_t spazio = larghezza > testo.size() ? larghezza - testo.size() : 0;
  return casella(std::string(std::min(margine, spazio), ' ') + std::string(testo), larghezza);
}

std::string al_centro(std::string_view testo, std::size_t larghezza) {
  // Width 6, text "abc": (6-3)/2 = 1 blank on the left, and casella fills the other two on the
  // right.
  return casella_da(testo, larghezza > testo.size() ? (larghezza - testo.size()) / 2 : 0,
                    larghezza);
}

std::string a_destra(std::string_view testo, std::size_t larghezza) {
  return casella_da(testo, larghezza, larghezza);
}

std::string progressiva_km(std::int64_t metri) {
  if (metri == 0) return "  0";
  // The magnitude is taken in unsigned arithmetic: -500 gives m = 500, km "-0", and the result "
  // -0+500".
  const std::uint64_t m =
      metri < 0 ? 0 - static_cast<std::uint64_t>(metri) : static_cast<std::uint64_t>(metri);
  const std::string km = (metri < 0 ? "-" : "") + std::to_string(m / 1000);
  const std::string resto = std::to_string(m % 1000);
  return a_destra(km, std::max<std::size_t>(3, km.size())) + "+" +
         std::string(3 - resto.size(), '0') + resto;
}

std::string ora_scheda(std::int64_t secondi) {
  const std::string completa = orario(secondi, '.');
  // On a whole minute the trailing ".ss" is dropped: 3300 gives "0.55".
  return secondi % 60 == 0 ? completa.substr(0, completa.size() - 3) : completa;
}

std::vector<std::string> a_capo(std::string_view testo, std::size_t larghezza) {
  std::vector<std::string> righe;
  std::string riga;
  std::size_t p = 0;
  while (p < testo.size()) {
    if (testo[p] == ' ') {
      ++p;
      continue;
    }
    std::size_t fine = testo.find(' ', p);
    if (fine == std::string_view::npos) fine = testo.size();
    std::string_view parola = testo.substr(p, fine - p);
    p = fine;
    if (!riga.empty() && riga.size() + 1 + parola.size() <= larghezza) {
      riga += ' ';
      riga += parola;
      continue;
    }
    if (!riga.empty()) righe.push_back(std::move(riga));
    riga.clear();
    // A word too long for any line is cut: width 4 and "abcdefghij" give "abcd", "efgh", and "ij"
    // stays open.
    while (parola.size() > larghezza) {
      righe.emplace_back(parola.substr(0, larghezza));
      parola.remove_prefix(larghezza);
    }
    riga = std::string(parola);
  }
  // An empty or all-blank text still gives one empty line.
  if (!riga.empty() || righe.empty()) righe.push_back(std::move(riga));
  return righe;
}

std::string testo_documento(const std::vector<std::string>& righe) {
  std::string t;
  for (const std::string& r : righe) t += r + "\r\n";
  return t;
}

}  // namespace compattatore
