// Values written as text, the same way by every tool that shows them (the
// inspection commands, spiega, the route page): the characters of the
// Windows-1252 bytes the model's texts are made of, UTF-8, reals with a fixed
// number of decimals, times of day. A station's name or a board's text reads
// the same in every command and on the page; each tool only quotes or
// escapes it as its output needs (JSON, HTML, a quoted string).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace compattatore {

// The character of a Windows-1252 byte: Latin-1 but for 0x80 to 0x9F. 0 for
// the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D), as for the byte 0.
char32_t carattere_1252(unsigned char byte);

// `c`, a character below U+10000, appended to `testo` in UTF-8.
void aggiungi_utf8(std::string& testo, char32_t c);

// Windows-1252 bytes as UTF-8. The five bytes the code page leaves undefined
// become the control characters of the same number, as Windows reads them.
std::string utf8_da_1252(std::string_view testo);

// UTF-8 (an editor's text) as Windows-1252, the other way: one byte for each
// character, so that a column counts the same in both. A character the code
// page has no byte for, and a byte that starts no UTF-8 character, becomes
// `sostituto`; `senza_forma` lists where (the bytes of the result).
struct testo_1252 {
  std::string testo;
  std::vector<std::size_t> senza_forma;
};
testo_1252 in_1252(std::string_view utf8, char sostituto = '?');

// A text of the scenario as every tool shows it on one line: UTF-8, with the
// control characters (C0, DEL, C1 and the five undefined bytes) written as
// \xNN, so that none cuts a line or reaches a terminal as a command.
std::string in_chiaro(std::string_view testo_1252);

// `valore` with exactly `decimali` decimals and '.' as the separator, never
// "-0": the same digits on every build.
std::string numero(double valore, int decimali);

// Seconds of the day as hours, minutes and seconds, the last two with two
// digits, parted by `separatore` ("1.19.00", "11:00:00"); a negative time
// with a "-" before it.
std::string orario(std::int64_t secondi, char separatore);

}  // namespace compattatore
