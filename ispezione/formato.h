// How the inspection commands write values: texts quoted, reals in their
// shortest form, times of day as the timetable writes them. The texts of the
// compacted files are decoded by model/testo_valori.h's utf8_da_1252, as
// every tool decodes them; reals with a fixed number of decimals are its
// numero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/testo_valori.h"

namespace compattatore {

// A text between double quotes; a quote, a backslash and control characters
// (C0, DEL and C1, as \xNN) escaped, so that one text stays on one line and
// none reaches a terminal as a command.
std::string tra_virgolette(std::string_view utf8);

// The shortest decimal form of `v` that reads back as the same double.
std::string reale_breve(double v);

// Seconds of the day as hours.minutes.seconds ("1.19.00").
std::string orario_completo(std::int64_t secondi);
// The same without the seconds when they are zero ("1.19").
std::string orario_breve(std::int64_t secondi);

}  // namespace compattatore
