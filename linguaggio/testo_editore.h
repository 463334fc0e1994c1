// An editor's text (UTF-8) by lines and columns: a column counts characters
// (code points) of its line, as punto does. Invalid UTF-8 bytes count one
// character each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace compattatore::linguaggio {

// The lines of a text, without their ends (LF, CR LF or CR alone). A text
// ending with a line end has an empty last line after it, as editors count.
std::vector<std::string_view> righe_di(std::string_view testo);

// The byte of `riga` where column `colonna` starts; the line's length past
// its end.
std::size_t byte_di_colonna(std::string_view riga, std::int32_t colonna);
// The column of the character that holds byte `byte` of `riga`; the line's
// length in characters past its end.
std::int32_t colonna_di_byte(std::string_view riga, std::size_t byte);
// The line's length in characters.
std::int32_t colonne_di(std::string_view riga);

}  // namespace compattatore::linguaggio
