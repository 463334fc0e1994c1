/*
 * Holds the out-of-line members of the route model: sizing the grid, clearing the service table,
 * and recording the run's errors, warnings and authors' errors. The three recording methods share
 * one running count, so each entry's `ordine` places it among every finding of the run, whatever
 * its kind. Past massimo_segnalazioni they only count. Also holds the rounding that turns metres
 * into cell indices.
 */
#include "model/modello.h"

#include <cmath>
#include <stdexcept>

namespace compattatore {

void modello::svuota_tabella() {
  for (voce_servizio& v : tabella_servizio) v = voce_servizio{};
}

void modello::dimensiona(std::int32_t lunghezza) {
  // Grid length is the route plus the 7000 m margin. A 10000 m route gives 17000 m, and
  // cella_di(17000) = 340 cells.
  lunghezza_griglia = lunghezza + margine_griglia;
  numero_celle = static_cast<std::int32_t>(cella_di(lunghezza_griglia));
  // Cells are indexed 0..numero_celle inclusive, hence the +1: 341 entries for the example above.
  celle.assign(static_cast<std::size_t>(numero_celle) + 1, cella{});
  // origini is indexed like celle. The replacements and placed records are cleared because they
  // name cells of the grid being discarded.
  origini.assign(celle.size(), origini_cella{});
  sostituzioni.clear();
  posati.clear();
  tracciato = genera_linea != 0 ? tracciato_piano(lunghezza_griglia) : tracciato_piano();
}

void modello::registra_errore(codice_errore_numero codice, std::optional<std::int32_t> posizione,
                              luogo_errore luogo) {
  const scheda_errore* s = scheda_di(codice);
  // A number outside the table, or a position where the table says there is
  // none (or none where it says there is one), is the program's own fault.
  if (s == nullptr || s->con_posizione != posizione.has_value())
    throw std::logic_error("errore " + std::to_string(codice) + " registrato in modo incoerente");
  // codice_errore keeps the latest error while `errori` keeps the earliest; an error without a
  // position leaves posizione_errore as it was.
  codice_errore = codice;
  if (posizione) posizione_errore = *posizione;
  // Taken before the count grows, so the run's first finding of any kind gets 0, the next 1, and
  // so on.
  const std::uint64_t ordine = numero_errori + numero_avvertenze + numero_errori_autore;
  ++numero_errori;
  if (errori.size() < massimo_segnalazioni)
    errori.push_back({codice, posizione, std::move(luogo), ordine});
}

void modello::registra_avvertenza(std::string file, std::int32_t riga, std::string testo,
                                  std::optional<tratto_voce> voce) {
  const std::uint64_t ordine = numero_errori + numero_avvertenze + numero_errori_autore;
  ++numero_avvertenze;
  if (avvertenze.size() < massimo_segnalazioni)
    avvertenze.push_back({std::move(file), riga, std::move(testo), ordine, false, voce});
}

void modello::registra_errore_autore(std::string file, std::int32_t riga, std::string testo,
                                     std::optional<tratto_voce> voce) {
  const std::uint64_t ordine = numero_errori + numero_avvertenze + numero_errori_autore;
  ++numero_errori_autore;
  // Authors' errors share the warnings list, told apart by the true flag. The cap is therefore
  // checked against both kinds together.
  if (avvertenze.size() < massimo_segnalazioni)
    avvertenze.push_back({std::move(file), riga, std::move(testo), ordine, true, voce});
}

void modello::azzera_errori() {
  codice_errore = 0;
  errori.clear();
  numero_errori = 0;
  avvertenze.clear();
  numero_avvertenze = 0;
  numero_errori_autore = 0;
  interruzione.clear();
}

luogo_errore modello::luogo_di(origine o) const {
  luogo_errore l;
  switch (o.fonte) {
    // A marking-pass origin names a slowdown in the service source, so it reports that file and
    // the slowdown's line.
    case fonte_origine::linea:
      l.file = file_linea;
      break;
    case fonte_origine::servizio:
    case fonte_origine::passata:
      l.file = file_servizio;
      break;
    case fonte_origine::nessuna:
      return l;
  }
  l.riga = o.riga;
  return l;
}

std::int64_t nearest(double x) {
  // nearbyint rounds in the current mode, which is round-half-to-even unless
  // someone changed it; this program never does.
  return static_cast<std::int64_t>(std::nearbyint(x));
}

std::int64_t cella_di(double metri, double scarto) {
  // Examples: cella_di(75) = nearest(1.5) = 2, and cella_di(125) = nearest(2.5) = 2, because
  // halves go to the even neighbour.
  return nearest(in_celle(metri) + scarto);
}

}  // namespace compattatore
