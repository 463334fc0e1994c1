// The source reader `memorizza_dati`: reads the line source, then the service
// source, and fills the whole route model. On return the model's error record
// holds every error found (the first one ends the reading of its file, as the
// format requires) and its warnings list what an author wrote that the model
// leaves out.
#pragma once

#include <memory>

#include "model/modello.h"
#include "sources/fonte.h"

namespace compattatore {

void memorizza_dati(modello& m, fonte_sorgenti& fonte);

// The same reading as a check: after a refused record it goes on as if the
// record were absent. The first error it records is the one memorizza_dati
// records; `modello::interruzione` says why, if it had to stop.
void controlla_dati(modello& m, fonte_sorgenti& fonte);

// The same reading for a whole line: its line source read once, then each
// train's service source on its own copy of the model the line left, as
// memorizza_dati (or with `prosegui` controlla_dati) would read the two.
class lettura_linea {
 public:
  // Reads the line source of `fonte` into `m`, whose nome_linea and
  // genera_linea are set and whose record is empty.
  lettura_linea(modello& m, fonte_sorgenti& fonte, bool prosegui);
  ~lettura_linea();
  lettura_linea(const lettura_linea&) = delete;
  lettura_linea& operator=(const lettura_linea&) = delete;

  // False when the line source ended the reading: no train can be read.
  bool prosegue() const { return prosegue_; }

  // Reads the service source of `fonte` into `m`, a copy of the line's model
  // with the train's numero_treno. Calls for different trains may run at
  // once: nothing of the line's reading changes.
  void leggi_servizio(modello& m, fonte_sorgenti& fonte) const;

 private:
  struct stato;  // the reading as the line source left it
  std::unique_ptr<stato> stato_;
  bool prosegue_ = false;
};

}  // namespace compattatore
