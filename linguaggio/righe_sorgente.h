// A source in an editor, line by line as the reader takes it: before
// [generale], where nothing is read; the line source's [generale] part; a
// data part. And what a line's first item is: a comment, a section header,
// a record of its part.
#pragma once

#include <string_view>
#include <vector>

#include "linguaggio/analisi.h"
#include "sources/campi_record.h"

namespace compattatore::linguaggio {

enum class zona_riga { preambolo, generale, dati };

// For each line, the zone it is in: a header line is in the part it opens.
// The zone before line `k` is the zone of line `k - 1` (the preamble for the
// first).
std::vector<zona_riga> zone_di(sorgente file, const std::vector<std::string_view>& righe);

// The part a record of `zona` belongs to; the preamble reads no record.
parte_sorgente parte_di(zona_riga zona);

// The line's first item without the blanks around it.
std::string_view prima_voce(std::string_view riga);
// An item with a hyphen is a comment; one within brackets a section header.
bool e_commento(std::string_view voce);
bool e_intestazione(std::string_view voce);

// The line read as a record of its zone: none for the preamble, a comment,
// a header or an unknown keyword.
riga_record record_della_riga(sorgente file, zona_riga zona, std::string_view riga);

// Bytes of a line as the editor's place.
punto punto_di(std::int32_t riga, std::string_view testo_riga, std::size_t byte);
estensione estensione_di(std::int32_t riga, std::string_view testo_riga, std::size_t da,
                         std::size_t a);

// A chainage in metres as the documents write it: "3+400", "0+000".
std::string in_km(std::int64_t metri);

}  // namespace compattatore::linguaggio
