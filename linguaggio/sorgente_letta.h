// A source as the compactor reads it, beside the editor's text it came from:
// its Windows-1252 bytes, one for each character of the editor's text, and
// its lines both as the editor counts them (LF, CR LF or CR alone end one)
// and as the reader does (LF ends one). A byte of the text and an editor's
// place turn into each other here, and so do the reader's lines and the
// editor's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "linguaggio/analisi.h"
#include "model/testo_valori.h"

namespace compattatore::linguaggio {

class sorgente_letta {
 public:
  sorgente_letta() = default;
  explicit sorgente_letta(std::string_view utf8);

  bool presente() const { return presente_; }
  const std::string& testo() const { return t_.testo; }
  // Where a character had no Windows-1252 form (bytes of testo()).
  const std::vector<std::size_t>& senza_forma() const { return t_.senza_forma; }

  punto punto_di(std::size_t byte) const;
  std::size_t byte_di(punto p) const;
  // The editor's line `riga` (0-based), without its end; empty past the last.
  std::string_view riga(std::int32_t riga) const;
  std::int32_t righe() const { return static_cast<std::int32_t>(inizi_editore_.size()); }
  // The reader's line (1-based) of an editor's line, and back.
  std::int32_t riga_lettore(std::int32_t riga_editore) const;
  std::int32_t riga_editore(std::int32_t riga_lettore) const;
  // The reader's line `riga` as an editor's range, without its end; the first
  // line for 0 (a finding about the file as a whole).
  estensione riga_intera(std::int32_t riga_lettore) const;

 private:
  bool presente_ = false;
  testo_1252 t_;
  std::vector<std::size_t> inizi_editore_;
  std::vector<std::size_t> inizi_lettore_;
};

// The items of one line as the reader takes them (sources/voci.h): the
// keyword first, then each field's; bytes of the line, blanks around each
// left out. A quoted text never closed ends the list.
struct voce_della_riga {
  std::size_t inizio = 0;
  std::size_t fine = 0;
};
std::vector<voce_della_riga> voci_della_riga(std::string_view riga);

}  // namespace compattatore::linguaggio
