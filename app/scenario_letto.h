// The steps a scenario command (compatta, controlla, spiega, disegna) starts
// with, once DIR LINEA TRENO have passed richiedi_scenario and the command's
// own arguments their checks: the directory's lock when the command writes
// there, the two sources read from DIR, then compacted or checked.
#pragma once

#include <optional>

#include "app/comandi.h"
#include "model/modello.h"
#include "output/compattazione.h"
#include "piattaforma/piattaforma.h"
#include "sources/fonte_disco.h"

namespace compattatore {

// What a command does with the sources it reads.
enum class lettura {
  compattazione,  // as compatta: the files' images, or the first error
  controllo,      // as controlla: past every error, nothing imaged
};

struct modo_lettura {
  lettura fase = lettura::compattazione;
  // Held from before the reading to the end of the command, for the commands
  // that write in DIR: another run there would consume the sources or replace
  // the files meanwhile.
  bool lucchetto = false;
  // The curves are not read and no track is plotted.
  bool senza_tracciato = false;
  // Without the track, a track file left in DIR by an earlier run must still
  // fit the route (avvisa_tracciato_rimasto); checked when the reading went
  // to its end.
  bool verifica_tracciato_rimasto = false;
  // Each stage's time, for compatta --tempi.
  registro_tempi* tempi = nullptr;
};

// An author's scenario read: the model with everything the run found, the
// sources (for the lines a command quotes, or a second reading) and, for a
// compaction, its result. It stays where it was built: the compaction's files
// read the model.
class scenario_letto {
 public:
  scenario_letto(const scenario_autore& s, const modo_lettura& modo);
  scenario_letto(const scenario_letto&) = delete;
  scenario_letto& operator=(const scenario_letto&) = delete;

  modello m;
  fonte_disco fonte;
  risultato_compattazione risultato;  // empty for a check

 private:
  std::optional<piattaforma::lucchetto_cartella> lucchetto_;
};

}  // namespace compattatore
