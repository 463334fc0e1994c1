// The railway objects of a scenario, found once from its grid and its service
// table: the stations with their stop cells, the slowdowns from their start to
// their end cell with their warning point and pre-warnings, the signals, the
// boards and the check points. Each comes with the zone of cells its record
// wrote (a signal's approach codes, a slowdown's warning cells); the check
// points the marking pass puts around them are output/marcatura.h's to tell.
// The same objects come from a model and from the compacted files read back,
// with or without their table: the route page, confronta and spiega all take
// them from here. From a model each object also carries its record: the line
// that wrote it and the position written there, which the tools speak of.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/descrizione_campi.h"
#include "model/modello.h"

namespace compattatore {

// The service table, as the model holds it and as a .sim file reads back.
using tabella_voci = std::array<voce_servizio, numero_voci>;

// Cells `da` to `a`, both included.
struct zona_celle {
  std::int64_t da = 0;
  std::int64_t a = 0;

  bool contiene(std::int64_t k) const { return k >= da && k <= a; }
  bool operator==(const zona_celle&) const = default;
};

// The stop cell of a station slot: the first cell of the grid that names the
// slot. Its zone holds the approach codes its station wrote before it.
struct fermata {
  std::int32_t cella = 0;
  zona_celle zona;
};

// A station of the table. Stations fill the slots from 1 up without gaps,
// below the lowest slot that holds a board text.
struct stazione {
  int slot = 0;
  std::string nome;  // Windows-1252
  int tipo = 0;
  std::int32_t posizione = 0;  // metres
  std::int32_t inizio_zona = 0;
  std::int32_t fine_zona = 0;
  std::int32_t orario = 0;  // seconds of the day
  std::optional<std::int32_t> cella_fermata;
  std::optional<record_posato> record;  // from a model only
};

// A slowdown, from its start cell. Its end is the first end cell after the
// start and before the next start; its warning point the warning cell 24
// cells before the start, or one cell either side of that (a position that is
// not a multiple of 50 rounds either way); its pre-warnings the pre-warning
// cells among the four before the warning point. Slowdowns claim their cells
// in the order of their starts, and a cell claimed once is not claimed again.
struct rallentamento {
  std::int32_t inizio = 0;
  std::optional<std::int32_t> fine;  // none when no end comes before the next start
  std::optional<std::int32_t> punto_di_avviso;
  std::vector<std::int32_t> preavvisi;  // in cell order
  // The start cell's values: km/h (dato_1), d_v (dato_2), f_tt (dato_3).
  std::int16_t velocita = 0;
  std::int16_t d_v = 0;
  std::int16_t f_tt = 0;
  std::optional<record_posato> record;  // from a model only

  // The last cell it covers: its end, or its start when no end comes.
  std::int32_t ultima_cella() const { return fine.value_or(inizio); }
  // The cells its record wrote, from the first pre-warning (or the warning
  // point, or the start) to its last cell.
  zona_celle zona() const;
};

// Every other event of the grid, on its own cell: signals, speed boards, text
// boards, check points, a slowdown's cell that no slowdown claims, a type with
// no use. Stops, mountain markers and empty cells are not events here.
struct evento_puntuale {
  std::int32_t cella = 0;
  std::uint8_t tipo = 0;
  // The cells its record wrote: a signal's approach codes lie on every other
  // cell up to 8 before it; any other event has only its own cell.
  zona_celle zona;
  // A text board's text (Windows-1252) when the table is known: that of the
  // slot its cell names, empty for a slot the table does not have.
  std::optional<std::string> testo;
  // From a model, the record of a signal, a board or a check point an
  // author wrote; none for a check point the marking pass added.
  std::optional<record_posato> record;
};

struct oggetti_ferroviari {
  // The lowest slot holding a board text, as the grid's text boards name
  // them; 81 when there is none.
  int primo_cartello = slot_primo_cartello + 1;
  std::vector<stazione> stazioni;            // none without the table
  std::map<std::int32_t, fermata> fermate;   // by the station slot a stop cell names
  std::vector<rallentamento> rallentamenti;  // in cell order
  std::vector<evento_puntuale> eventi;       // in cell order
};

// The objects of a grid and, when given, of its table.
oggetti_ferroviari trova_oggetti(const std::vector<cella>& celle, const tabella_voci* tabella);
// Those of a model: its grid and its table.
oggetti_ferroviari trova_oggetti(const modello& m);

// Where a metre stands among the stations: in the zone of the first station
// whose zone holds it; otherwise after the last station whose zone ends at or
// before it and before the first whose zone begins beyond it. Pointers into
// the objects; null where there is no such station.
struct posto_fra_stazioni {
  const stazione* nella_zona = nullptr;
  const stazione* alle_spalle = nullptr;
  const stazione* davanti = nullptr;
};
posto_fra_stazioni posto_del_metro(const oggetti_ferroviari& o, std::int32_t metro);

// The signal section a cell lies in: after the last signal at or before it,
// before the first signal beyond it.
struct sezione_di_segnale {
  std::optional<std::int32_t> segnale_alle_spalle;
  std::optional<std::int32_t> segnale_davanti;
};
sezione_di_segnale sezione_della_cella(const oggetti_ferroviari& o, std::int64_t cella);

// An event by its name: "rallentamento" for a slowdown, named at its start
// cell; the cell type's name for any other.
std::string nome_evento(std::uint8_t tipo);

// Where an author writes a point event to put it in its cell: p lands in
// cell nearest(p/50 + 1), a check point in nearest(p/50). The written
// position when the record is known, otherwise the first such p.
std::int64_t posizione_scritta(const evento_puntuale& e);
// A slowdown's written start and end; without its record, those that land in
// its start and end cells.
std::int64_t inizio_scritto(const rallentamento& r);
std::int64_t fine_scritta(const rallentamento& r);

// A record's kind in words: "segnale", "rallentamento", "indicatore di
// velocita' massima", "cartello indicatore", "abbattimento", "stazione",
// "tratto di montagna", "pendenza", "velocita' di linea", "aderenza", "curva".
std::string nome_record(genere_record g);

// Where the author wrote a record: "scritto a 12500 m", "scritto da 9000 a
// 9600 m", "scritta a 0 m" (the participle agrees with the kind).
std::string scritto(const record_posato& r);

// What a record names, as every tool shows it (in_chiaro): a station's slot
// and name ("2 ROVETÒ"), a text board's text in quotes; empty otherwise.
std::string nome_del_record(const modello& m, const record_posato& r);

// A record by where its author wrote it, and the cells it landed in where
// they do not hold that position: "segnale di FILE:29, scritto a 12500 m,
// nella cella 251 (12550–12600 m)"; "rallentamento di FILE:31, scritto da
// 9000 a 9600 m, inizio nella cella 181 (9050–9100 m), fine nella cella 193
// (9650–9700 m)"; "stazione 2 ROVETÒ di FILE:14, scritta a 7000 m, fermata
// nella cella 145 (7250–7300 m)". `riga` is its FILE:LINE, `nome` what it
// names, each in the text the caller writes.
std::string record_scritto(const record_posato& r, const std::string& riga,
                           const std::string& nome);
// The same with its FILE:LINE and its name as the model has them.
std::string record_scritto(const modello& m, const record_posato& r);

// The record of a line (the slowdown's, for the marking pass); null when
// that line placed nothing.
const record_posato* record_della_riga(const modello& m, origine o);

// The records written from metre `da` up to (not including) metre `a`: those
// whose written position, or whose written end, lies there; in the order
// read.
std::vector<const record_posato*> scritti_tra(const modello& m, std::int64_t da, std::int64_t a);

// "cella 251 (12550–12600 m)".
std::string cella_e_metri(std::int64_t cella);

// The first cell past the route's end in a grid of `celle` cells: from the
// route's length in metres when the table is known, otherwise from the grid's
// size and its margin of 7000 m.
std::int64_t prima_cella_oltre_il_percorso(std::size_t celle,
                                           std::optional<std::int32_t> lunghezza);

// A slowdown's values: velocita (km/h), lunghezza (m, only with an end),
// f_tt, d_v, avviso (1 with a warning point, 0 without), preavvisi (how many).
std::vector<campo_descritto> campi_rallentamento(const rallentamento& r);

}  // namespace compattatore
