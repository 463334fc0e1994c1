// The cells of the papers' box-drawn tables: texts cut or filled with blanks
// to a cell's width, chainages and times as the driver reads them. One byte
// is one character: the papers are Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace compattatore {

// `testo` from the cell's first character, filled with blanks to `larghezza`;
// cut there if longer.
std::string casella(std::string_view testo, std::size_t larghezza);
// `testo` from character `margine`, or as far right as it still fits.
std::string casella_da(std::string_view testo, std::size_t margine, std::size_t larghezza);
// `testo` in the middle, the odd blank on the right.
std::string al_centro(std::string_view testo, std::size_t larghezza);
// `testo` ending at the cell's last character.
std::string a_destra(std::string_view testo, std::size_t larghezza);

// A chainage in metres as kilometres right-aligned in three characters, "+"
// and three digits of metres: "  3+400", " 16+400", "101+000"; metre 0 is
// "  0", as on the built-in sheet.
std::string progressiva_km(std::int64_t metri);

// Seconds of the day as hours, a full stop and two digits of minutes
// ("0.55", "11.00"), and the seconds after another full stop when there are
// any ("1.16.30").
std::string ora_scheda(std::int64_t secondi);

// `testo` in lines of at most `larghezza` characters, broken at blanks; a
// word longer than a line is broken where the line ends. At least one line.
std::vector<std::string> a_capo(std::string_view testo, std::size_t larghezza);

// The lines, each followed by CR LF, as the papers are written.
std::string testo_documento(const std::vector<std::string>& righe);

}  // namespace compattatore
