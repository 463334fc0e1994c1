/*
 * Implements sorgente_letta: the constructor converts the editor's UTF-8 text to Windows-1252 and,
 * in the same pass over the converted bytes, records where each editor line and each reader line
 * starts. The other methods map between byte offsets, editor points and reader lines by binary
 * search over these two sorted tables, so a column here is a byte offset within a line of the
 * converted text. voci_della_riga uses the sources reader to list where a line's items lie.
 */
#include "linguaggio/sorgente_letta.h"

#include <algorithm>
#include <string>

#include "sources/voci.h"

namespace compattatore::linguaggio {

sorgente_letta::sorgente_letta(std::string_view utf8) : presente_(true), t_(in_1252(utf8)) {
  const std::string& s = t_.testo;
  inizi_editore_.push_back(0);
  inizi_lettore_.push_back(0);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n') {
      inizi_editore_.push_back(i + 1);
      inizi_lettore_.push_back(i + 1);
    } else if (s[i] == '\r') {
      // The CR of a CR LF pair starts nothing; the LF after it starts a line in both tables. A
      // lone CR ends an editor line only. For example, "a\rb\nc" has editor starts 0, 2, 4 and
      // reader starts 0, 4.
      if (i + 1 < s.size() && s[i + 1] == '\n') continue;
      inizi_editore_.push_back(i + 1);
    }
  }
}

punto sorgente_letta::punto_di(std::size_t byte) const {
  byte = std::min(byte, t_.testo.size());
  // upper_bound minus one is the last start at or before the byte; it never falls before the first
  // start because that start is 0.
  const auto r = std::upper_bound(inizi_editore_.begin(), inizi_editore_.end(), byte) - 1;
  return {static_cast<std::int32_t>(r - inizi_editore_.begin()),
          static_cast<std::int32_t>(byte - *r)};
}

std::size_t sorgente_letta::byte_di(punto p) const {
  if (p.riga < 0) return 0;
  // Points before the first line map to byte 0, and points past the last to the text's end; the
  // column is clamped to the line, so it never lands on a line break.
  if (p.riga >= righe()) return t_.testo.size();
  const std::size_t inizio = inizi_editore_[static_cast<std::size_t>(p.riga)];
  return inizio + std::min<std::size_t>(static_cast<std::size_t>(std::max(p.colonna, 0)),
                                        riga(p.riga).size());
}

std::string_view sorgente_letta::riga(std::int32_t r) const {
  if (r < 0 || r >= righe()) return {};
  const std::string_view s = t_.testo;
  const std::size_t inizio = inizi_editore_[static_cast<std::size_t>(r)];
  std::size_t fine = inizio;
  while (fine < s.size() && s[fine] != '\n' && s[fine] != '\r') ++fine;
  return s.substr(inizio, fine - inizio);
}

std::int32_t sorgente_letta::riga_lettore(std::int32_t riga_editore) const {
  if (inizi_lettore_.empty()) return 1;
  const std::size_t byte = byte_di({riga_editore, 0});
  return static_cast<std::int32_t>(
      std::upper_bound(inizi_lettore_.begin(), inizi_lettore_.end(), byte) -
      inizi_lettore_.begin());
}

std::int32_t sorgente_letta::riga_editore(std::int32_t riga_lettore) const {
  if (riga_lettore < 1 || inizi_lettore_.empty()) return 0;
  // A reader line past the last is clamped to the last one.
  const std::size_t k = std::min(static_cast<std::size_t>(riga_lettore), inizi_lettore_.size()) - 1;
  return punto_di(inizi_lettore_[k]).riga;
}

estensione sorgente_letta::riga_intera(std::int32_t riga_lettore) const {
  const std::int32_t r = riga_editore(riga_lettore);
  return {{r, 0}, {r, static_cast<std::int32_t>(riga(r).size())}};
}

std::vector<voce_della_riga> voci_della_riga(std::string_view riga) {
  std::vector<voce_della_riga> voci;
  lettore_voci lettore(riga);
  std::string voce;
  while (!lettore.fine()) {
    // A throw, such as from a quoted text never closed, ends the list, and the items already read
    // are kept.
    try {
      lettore.leggi_testo(voce);
    } catch (const std::exception&) {
      break;
    }
    const auto [inizio, fine] = lettore.tratto_ultima_voce();
    voci.push_back({inizio, fine});
  }
  return voci;
}

}  // namespace compattatore::linguaggio
