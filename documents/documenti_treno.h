// The driver's papers of an author's train: the train sheet and the slowdown
// order, in the frames of the built-in train's (documenti.h), filled from the
// train's compacted model and its railway objects, so that every station,
// time, speed and restriction they show is the one the files carry. What the
// files do not carry comes from the author's file (dati_documenti.h) or stays
// blank. The notes stay the author's prose: no notes are made here.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "documents/dati_documenti.h"
#include "model/modello.h"
#include "model/oggetti_ferroviari.h"

namespace compattatore {

// The least body rows of each table, as on the built-in papers: a shorter
// table is filled with empty rows, a longer one grows.
inline constexpr std::size_t righe_minime_scheda = 33;
inline constexpr std::size_t righe_minime_ordine = 26;

struct documenti_treno {
  // Lines without their CR LF, Windows-1252.
  std::vector<std::string> scheda;
  std::vector<std::string> rallentamenti;
  // What the author's file names and the model does not have (a recovery
  // time for a station the train has not): no papers are made.
  std::vector<errore_documenti> errori;
  // A text cut to the width of its cell, for the author to know.
  std::vector<std::string> avvertenze;
};

// The papers of the train of `m`, a model that compacted without error.
documenti_treno fai_documenti(const modello& m, const oggetti_ferroviari& o,
                              const dati_documenti& d);

// Each paper alone. `recuperi` holds the recovery times by station slot;
// the sheet adds to `avvertenze` what it had to cut.
std::vector<std::string> righe_scheda_treno(const modello& m, const oggetti_ferroviari& o,
                                            const dati_documenti& d,
                                            const std::map<int, std::string>& recuperi,
                                            std::vector<std::string>& avvertenze);
std::vector<std::string> righe_ordine_rallentamenti(const modello& m, const oggetti_ferroviari& o);

}  // namespace compattatore
