/*
 * Converts between the editor's positions, counted in UTF-16 units or UTF-8 bytes, and character
 * columns, keeps each open document's text current, and maps file URIs to paths and back.
 * testo_righe splits a text into lines once, and in_punto, in_posizione and byte_di clamp a
 * position into that text. They then walk one line a character at a time through unita_di_colonna
 * and colonna_di_unita. documenti_aperti gives a document a new shared testo_righe on every edit,
 * so whoever holds the old pointer keeps a consistent text.
 */
#include "linguaggio/documenti_aperti.h"

#include <algorithm>
#include <cctype>

#include "linguaggio/testo_editore.h"

namespace compattatore::linguaggio {

namespace {

// The length of the UTF-8 sequence at `i` and its code point; an invalid
// byte is one character of one unit.
std::size_t carattere_a(std::string_view s, std::size_t i, char32_t& c) {
  // The end of the first character comes from byte_di_colonna on the rest of the line; a result of
  // 0 is taken as one byte so every walk always advances.
  const std::size_t fine = byte_di_colonna(s.substr(i), 1);
  const std::size_t n = fine == 0 ? 1 : fine;
  const auto b = static_cast<unsigned char>(s[i]);
  // Only four-byte sequences lie above U+FFFF, so any other sequence gets its lead byte, which is
  // below 0x10000 and counts as one unit.
  c = n == 4 ? 0x10000 : b;  // only whether it needs two UTF-16 units matters
  return n;
}

// In UTF-8 a character counts its bytes; in UTF-16 it counts one unit, or two for a code point
// above U+FFFF.
std::int64_t unita_carattere(char32_t c, std::size_t byte, codifica_posizioni cod) {
  if (cod == codifica_posizioni::utf8) return static_cast<std::int64_t>(byte);
  return c >= 0x10000 ? 2 : 1;
}

// -1 for anything that is not a hexadecimal digit; the caller then keeps the '%' as it is.
int valore_esadecimale(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool lettera_unita(std::string_view s) {
  return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

}  // namespace

// The loop also stops at the line's end, so a column past it gives the units of the whole line.
std::int64_t unita_di_colonna(std::string_view riga, std::int32_t colonna, codifica_posizioni c) {
  std::int64_t unita = 0;
  std::size_t i = 0;
  for (std::int32_t k = 0; k < colonna && i < riga.size(); ++k) {
    char32_t car = 0;
    const std::size_t n = carattere_a(riga, i, car);
    unita += unita_carattere(car, n, c);
    i += n;
  }
  return unita;
}

// A character is counted only when all its units fit in `unita`: on "a", "è", "𝄞" with 3 UTF-16
// units the sum reaches 4 at the third character, so the loop stops at column 2.
std::int32_t colonna_di_unita(std::string_view riga, std::int64_t unita, codifica_posizioni c) {
  std::int32_t colonna = 0;
  std::size_t i = 0;
  std::int64_t contate = 0;
  while (i < riga.size()) {
    char32_t car = 0;
    const std::size_t n = carattere_a(riga, i, car);
    contate += unita_carattere(car, n, c);
    if (contate > unita) break;
    i += n;
    ++colonna;
  }
  return colonna;
}

// righe_ holds views into testo_, built from the string after it has been moved in.
testo_righe::testo_righe(std::string testo) : testo_(std::move(testo)), righe_(righe_di(testo_)) {}

punto testo_righe::in_punto(posizione p, codifica_posizioni c) const {
  // A line before the first gives the text's start (0,0); a line past the last gives the last
  // line's end, whatever the column.
  if (p.riga < 0) return {};
  if (p.riga >= static_cast<std::int64_t>(righe_.size())) {
    const auto ultima = static_cast<std::int32_t>(righe_.size() - 1);
    return {ultima, colonne_di(righe_.back())};
  }
  const auto r = static_cast<std::int32_t>(p.riga);
  // A negative column is raised to 0 before the units become a column.
  return {r, colonna_di_unita(righe_[r], std::max<std::int64_t>(p.colonna, 0), c)};
}

posizione testo_righe::in_posizione(punto p, codifica_posizioni c) const {
  if (p.riga < 0) return {};
  // Past the last line the answer is the end of the last line, in the editor's units.
  if (static_cast<std::size_t>(p.riga) >= righe_.size())
    return {static_cast<std::int64_t>(righe_.size() - 1),
            unita_di_colonna(righe_.back(), colonne_di(righe_.back()), c)};
  return {p.riga, unita_di_colonna(righe_[p.riga], p.colonna, c)};
}

std::size_t testo_righe::byte_di(posizione p, codifica_posizioni c) const {
  const punto q = in_punto(p, c);
  const std::string_view riga = righe_[q.riga];
  // Each line is a view into testo_, so its offset in the text is a pointer difference; the bytes
  // of its first q.colonna characters are added to it.
  return static_cast<std::size_t>(riga.data() - testo_.data()) + byte_di_colonna(riga, q.colonna);
}

std::optional<std::string> percorso_da_uri(std::string_view uri) {
  constexpr std::string_view schema = "file://";
  if (uri.size() < schema.size() ||
      !std::equal(schema.begin(), schema.end(), uri.begin(),
                  [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
    return std::nullopt;
  uri.remove_prefix(schema.size());
  // Query and fragment are cut before decoding, so a "%23" still becomes a '#' in the path.
  uri = uri.substr(0, uri.find_first_of("?#"));
  std::string p;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // A '%' needs two hex digits after it; otherwise it is kept as a plain character, as in
    // "/a%2".
    if (uri[i] == '%' && i + 2 < uri.size() && valore_esadecimale(uri[i + 1]) >= 0 &&
        valore_esadecimale(uri[i + 2]) >= 0) {
      p += static_cast<char>(valore_esadecimale(uri[i + 1]) * 16 + valore_esadecimale(uri[i + 2]));
      i += 2;
    } else {
      p += uri[i];
    }
  }
  if (p.starts_with("localhost/")) p.erase(0, 9);
  if (!p.starts_with("/")) return "//" + p;  // a host: a network share
  // "/C:/..." is a Windows path with its drive.
  if (lettera_unita(std::string_view(p).substr(1))) p.erase(0, 1);
  if (p.empty()) return std::nullopt;
  return p;
}

std::string uri_da_percorso(std::string_view percorso) {
  std::string p(percorso);
  // Backslashes become slashes first, so a Windows path is encoded like any other.
  std::replace(p.begin(), p.end(), '\\', '/');
  std::string uri = "file://";
  if (p.starts_with("//")) {
    p.erase(0, 2);  // the host follows the scheme
  } else if (!p.starts_with("/")) {
    uri += '/';
  }
  constexpr std::string_view cifre = "0123456789ABCDEF";
  for (std::size_t i = 0; i < p.size(); ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    // Only letters, digits, "/-_.~" and a drive colon at index 1 stay as they are; every other
    // byte, each byte of a multibyte UTF-8 character included, becomes %XX in uppercase hex.
    const bool libero = std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' ||
                        c == '~' || (c == ':' && i == 1 && lettera_unita(p));
    if (libero) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += cifre[c >> 4];
      uri += cifre[c & 15];
    }
  }
  return uri;
}

void documenti_aperti::apri(const std::string& uri, std::int64_t versione, std::string testo) {
  documento d;
  d.uri = uri;
  d.percorso = percorso_da_uri(uri);
  d.versione = versione;
  d.testo = std::make_shared<const testo_righe>(std::move(testo));
  // Opening a URI that is already open replaces its entry.
  documenti_[uri] = std::move(d);
}

bool documenti_aperti::cambia(const std::string& uri, std::int64_t versione,
                              const std::vector<cambiamento>& cambiamenti, codifica_posizioni c) {
  const auto it = documenti_.find(uri);
  if (it == documenti_.end()) return false;
  // Edits are applied in order, each to the text the previous one left, and the document is
  // updated only after the last one.
  std::shared_ptr<const testo_righe> testo = it->second.testo;
  for (const cambiamento& k : cambiamenti) {
    // A change missing either end of its range replaces the whole text.
    if (!k.inizio || !k.fine) {
      testo = std::make_shared<const testo_righe>(k.testo);
      continue;
    }
    std::size_t da = testo->byte_di(*k.inizio, c);
    std::size_t a = testo->byte_di(*k.fine, c);
    // A reversed range is swapped so the slice stays well formed.
    if (a < da) std::swap(da, a);
    std::string nuovo;
    nuovo.reserve(testo->testo().size() - (a - da) + k.testo.size());
    nuovo.append(testo->testo(), 0, da);
    nuovo.append(k.testo);
    nuovo.append(testo->testo(), a);
    testo = std::make_shared<const testo_righe>(std::move(nuovo));
  }
  // A new testo_righe is stored, never the old one changed, so an analysis holding the previous
  // pointer keeps the text it read.
  it->second.testo = std::move(testo);
  it->second.versione = versione;
  return true;
}

void documenti_aperti::chiudi(const std::string& uri) {
  documenti_.erase(uri);
}

// Null when the URI is not open; the pointer refers to the map's entry until that entry is erased.
const documento* documenti_aperti::trova(const std::string& uri) const {
  const auto it = documenti_.find(uri);
  return it == documenti_.end() ? nullptr : &it->second;
}

}  // namespace compattatore::linguaggio
