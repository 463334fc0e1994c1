// Every record of the two source files and every field of each, in one
// table: the keyword and its test words, and for each field its name, width,
// the values the authors' guide allows, its unit, where it goes in the
// compacted files and what it does. The reader reads each field with the
// width and the name given here and checks its range against it; the guide's
// field reference is made from it (riferimento_campi), and so is any other
// description of a record (spiega, an editor).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sources/fonte.h"
#include "sources/voci.h"

namespace compattatore {

// Where in its file a record is read: the line source's [generale] part, or
// the data part (the whole service source is one data part).
enum class parte_sorgente { generale, dati };

struct campo_record {
  std::string_view nome{};  // as messages and the guide name it: "sx", "posizione"
  larghezza ampiezza = larghezza::intero_32;
  bool testo = false;  // a text item; `ampiezza` then means nothing
  // The values the guide allows; where none is given, any value the width
  // holds. `fuori` says what a value outside them gets: a warning, an error.
  std::optional<std::int64_t> minimo{};
  std::optional<std::int64_t> massimo{};
  std::int64_t multiplo = 1;
  std::string_view fuori{};
  std::string_view vincolo{};  // any further condition, in words
  std::string_view unita{};    // "m", "km/h", "per mille", "%", "h", "min", "s"; "" for none
  // Where the value goes in the compacted files: a cell field or a slot of
  // the service table, with how it is stored.
  std::string_view destinazione{};
  // What it does, where the system knows; with `solo_simulatore` the system
  // only stores it, and only the simulator knows what it means.
  std::string_view effetto{};
  bool solo_simulatore = false;
};

struct record_sorgente {
  std::string_view nome{};       // as messages name it: "indicatori_vmax"
  std::string_view scrittura{};  // how it is written, when not as its name (Markdown)
  sorgente file{};
  parte_sorgente parte{};
  // The keyword item is this record when it holds both words (the second may
  // be empty), with exact case if `maiuscole`, else in any case.
  std::string_view parola_1{};
  std::string_view parola_2{};
  bool maiuscole = false;
  bool solo_con_tracciato = false;  // not read with --senza-tracciato
  bool cifre_nella_parola = false;  // digits in its keyword are its own (curvad5, 4 codici)
  bool una_volta = false;           // one value: a second record replaces the first
  std::string_view descrizione{};
  std::string_view esempio{};  // one line, as an author writes it
  std::span<const campo_record> campi{};
};

// Every record, by file and part, each part's records in the order the
// reader tests a keyword item against them.
std::span<const record_sorgente> record_sorgenti();

// By name; nullptr when there is none.
const record_sorgente* trova_record(std::string_view nome);
const campo_record* trova_campo(const record_sorgente& r, std::string_view nome);

// Whether a keyword item is this record.
bool parola_del_record(const record_sorgente& r, std::string_view parola);

// The section headers of a file's data part, as its writer uses them: the
// line source's [generale] part ends at one, and in a data part an item that
// is one of them, in any case, is passed over.
std::span<const std::string_view> intestazioni_dati(sorgente file);

// A source line read as the record its keyword names among `file`'s (among
// those of `parte` alone, when given): each field with the item written for
// it, as far as the items read (a field that does not read ends the list).
// No record when the keyword names none. Places are bytes of the line: an
// item's start past its leading blanks, its end before its trailing ones.
struct campo_scritto {
  const campo_record* campo;
  std::string valore;
  std::size_t inizio = 0;
  std::size_t fine = 0;
};
struct riga_record {
  const record_sorgente* record = nullptr;
  std::string parola;  // the keyword item as read
  std::size_t inizio_parola = 0;
  std::size_t fine_parola = 0;
  std::vector<campo_scritto> campi;
  // Where the reading stopped: past the last item read and its delimiter.
  std::size_t fine_lettura = 0;
};
riga_record leggi_riga_record(sorgente file, std::string_view riga,
                              std::optional<parte_sorgente> parte = std::nullopt);

// The allowed values, the width's own limits where the table gives none.
std::int64_t minimo_ammesso(const campo_record& c);
std::int64_t massimo_ammesso(const campo_record& c);
bool valore_ammesso(const campo_record& c, std::int64_t v);

// In words for the guide and for hovering in an editor (Markdown): the width
// ("intero a 16 bit"), the allowed values ("da 0 a 9, multiplo di 5").
std::string larghezza_in_parole(const campo_record& c);
std::string valori_in_parole(const campo_record& c);

// One record's reference in Markdown: its heading, what it is, its example
// and the table of its fields.
std::string scheda_record(const record_sorgente& r);

// The guide's field reference: every record's scheda, file by file.
std::string riferimento_campi();

}  // namespace compattatore
