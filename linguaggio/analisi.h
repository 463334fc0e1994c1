// One scenario's two sources as an editor holds them, checked as `controlla`
// checks them, and what an editor asks of them: the findings at their items,
// what an item is, what may be written at a place, the outline, the records
// that share a cell, the fixes that are certain, the cell after a position.
// Nothing here touches the disk or the protocol: the editor's texts come in,
// places and words go out.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sources/fonte.h"

namespace compattatore::linguaggio {

// A place in an editor's text: 0-based line, and 0-based column counted in
// characters (Unicode code points) of that line. Every character a source
// may hold in Windows-1252 is one character here.
struct punto {
  std::int32_t riga = 0;
  std::int32_t colonna = 0;
  auto operator<=>(const punto&) const = default;
};
// From `inizio` to `fine`, the end excluded.
struct estensione {
  punto inizio;
  punto fine;
  bool operator==(const estensione&) const = default;
};
struct luogo_testo {
  sorgente file = sorgente::linea;
  estensione dove;
  bool operator==(const luogo_testo&) const = default;
};

// The sources of one scenario as the editor holds them (UTF-8), or as the
// disk holds them, already turned into UTF-8 by the caller.
struct testi_scenario {
  std::string linea;  // LINEA
  std::string treno;  // TRENO; empty when only the line source is checked
  // The files' names as messages give them.
  std::string nome_file_linea;
  std::string nome_file_servizio;
  // Absent when there is no such file.
  std::optional<std::string> testo_linea;
  std::optional<std::string> testo_servizio;
};

enum class gravita { errore, avvertenza };

struct informazione_correlata {
  luogo_testo dove;
  std::string messaggio;
};

// A finding of the check, at the item it is about (the whole line where it
// is about no one item).
struct diagnostica {
  luogo_testo dove;
  gravita livello = gravita::errore;
  std::optional<std::int32_t> numero;  // the error's number, for a numbered error
  std::string messaggio;               // as controlla words it, without FILE:LINE:
  // The other party: the record already in the cell, the record a pass
  // error comes from.
  std::vector<informazione_correlata> correlate;
};

// The answer to a pointer resting on an item.
struct risposta_hover {
  std::string markdown;
  estensione dove;  // the item
};

enum class genere_completamento { parola_chiave, sezione, campo, stazione };
struct completamento {
  std::string etichetta;
  std::string dettaglio;       // one short line
  std::string documentazione;  // Markdown
  std::string inserimento;     // the text put in; a snippet when `snippet`
  bool snippet = false;        // placeholders as ${1:nome}
  genere_completamento genere = genere_completamento::parola_chiave;
};

enum class genere_simbolo { parte, curva, stazione, segnale, rallentamento, cartello, altro };
struct simbolo {
  std::string nome;
  std::string dettaglio;  // a station's chainage and time, a board's speeds...
  genere_simbolo genere = genere_simbolo::altro;
  estensione dove;       // the whole record (or part)
  estensione selezione;  // its name or keyword
  std::vector<simbolo> figli;
};

struct modifica_testo {
  luogo_testo dove;
  std::string testo;
};
// A fix that is certain, for the finding it mends.
struct correzione {
  std::string titolo;
  std::vector<modifica_testo> modifiche;
  std::optional<diagnostica> per;
};

// A word the editor shows inside the text, after `dove`: the cell of a position.
struct suggerimento {
  punto dove;
  std::string testo;
};

class analisi {
 public:
  explicit analisi(testi_scenario testi);
  ~analisi();
  analisi(const analisi&) = delete;
  analisi& operator=(const analisi&) = delete;

  // Every finding of both files, in the order the check found them.
  const std::vector<diagnostica>& diagnostiche() const;

  std::optional<risposta_hover> hover(sorgente file, punto p) const;
  std::vector<completamento> completa(sorgente file, punto p) const;
  std::vector<simbolo> simboli(sorgente file) const;
  // From a position to the record that occupies its cell; every record that
  // wrote into the cell at a place.
  std::vector<luogo_testo> definizione(sorgente file, punto p) const;
  std::vector<luogo_testo> riferimenti(sorgente file, punto p) const;
  // The certain fixes for the findings within `dove`.
  std::vector<correzione> correzioni(sorgente file, estensione dove) const;
  std::vector<suggerimento> suggerimenti(sorgente file, estensione dove) const;

 private:
  std::string_view testo(sorgente file) const;

  struct stato;
  std::unique_ptr<stato> s_;
};

}  // namespace compattatore::linguaggio
