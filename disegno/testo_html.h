// Texts and numbers as the page writes them. The model's texts are
// Windows-1252 bytes; the page is UTF-8 and must also read as XML, so that a
// test (or any tool) can take it apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/testo_valori.h"  // numero, in_chiaro

namespace compattatore {

// A text of the scenario (Windows-1252) as every tool shows it (in_chiaro:
// control characters and undefined bytes as \xNN), with &, <, > and "
// written as references: safe in text and in attribute values, and in XML.
std::string html(std::string_view testo_1252);

// Text already in UTF-8 with &, <, > and " written as references.
std::string html_utf8(std::string_view testo);

// Metres as the chainage an author reads on a line: "12+345", "-0+500".
std::string progressiva(std::int64_t metri);

// Seconds of the day as "h:mm:ss".
std::string ora(std::int32_t secondi);

}  // namespace compattatore
