/*
 * Reads an author's scenario for a command: it takes the directory's lock when asked, then
 * compacts or checks the sources into the model. Without the track, it warns about a track file
 * still in DIR.
 */
#include "app/scenario_letto.h"

#include "model/nomi_file.h"

namespace compattatore {

scenario_letto::scenario_letto(const scenario_autore& s, const modo_lettura& modo)
    : fonte(s.directory, s.linea, s.treno, /*consuma=*/false) {
  if (modo.lucchetto) lucchetto_.emplace(s.directory, annuncio_attesa(s.directory));
  m.nome_linea = s.linea;
  m.numero_treno = s.treno;
  const std::int32_t j = modo.senza_tracciato ? 0 : 1;
  bool fino_in_fondo = false;
  switch (modo.fase) {
    case lettura::compattazione:
      risultato = compatta(m, fonte, j, modo.tempi);
      // A compaction reached its end when its error code is 0; a check did when no interruption
      // was recorded.
      fino_in_fondo = risultato.errore == 0;
      break;
    case lettura::controllo:
      controlla(m, fonte, j);
      fino_in_fondo = m.interruzione.empty();
      break;
  }
  if (modo.senza_tracciato && modo.verifica_tracciato_rimasto && fino_in_fondo) {
    const std::string file = piattaforma::percorso(s.directory, nome_file_tracciato(s.linea));
    avvisa_tracciato_rimasto(m, file, piattaforma::dimensione_file(file));
  }
}

}  // namespace compattatore
