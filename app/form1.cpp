/*
 * Runs the built-in fixed job in the program directory: the built-in texts are written there under
 * the built-in route and train names, then read back from disk, compacted, and the compacted set
 * is put in place. Form_Load sets the names first, because every write and the compaction use
 * them. It then holds the directory lock across both the writes and the compaction. Any compaction
 * error shows the model's first error and ends the run with status 1 before anything compacted is
 * written.
 */
#include "app/form1.h"

#include "app/messaggi.h"
#include "app/testi_incorporati.h"
#include "output/compattazione.h"
#include "piattaforma/piattaforma.h"
#include "sources/fonte_disco.h"

namespace compattatore {

void Form1::Form_Load() {
  imposta_nomi();
  piattaforma::mostra_attesa();
  // Held to the end: another run here would consume the sources this one
  // writes, or mix its compacted files with these.
  const piattaforma::lucchetto_cartella lucchetto(directory_);
  // The five texts go to disk before memorizza_percorso, because the compaction reads its sources
  // from the directory rather than from memory.
  dati_linea();
  dati_treno();
  dati_note();
  dati_rallentamenti();
  dati_scheda();
  std::int32_t j = 1;
  memorizza_percorso(j);
}

void Form1::imposta_nomi() {
  modello_.nome_linea = linea_incorporata;
  modello_.numero_treno = treno_incorporato;
}

void Form1::scrivi(quale_testo q) {
  scrivi_testo(directory_, testo(q), modello_.nome_linea, modello_.numero_treno);
}

void Form1::dati_linea() {
  scrivi(quale_testo::linea);
}

void Form1::dati_treno() {
  scrivi(quale_testo::treno);
}

void Form1::dati_note() {
  scrivi(quale_testo::note);
}

void Form1::dati_rallentamenti() {
  scrivi(quale_testo::rallentamenti);
}

void Form1::dati_scheda() {
  scrivi(quale_testo::scheda);
}
void Form1::memorizza_percorso(std::int32_t& j) {
  // The source is opened with consuma set, so this read consumes the files just written.
  fonte_disco fonte(directory_, modello_.nome_linea, modello_.numero_treno, /*consuma=*/true);
  const risultato_compattazione r = compatta(modello_, fonte, j);
  // errore never returns, so sostituisci_insieme runs only for a compaction without error.
  if (r.errore != 0) errore();
  piattaforma::sostituisci_insieme(directory_, r.file);
}

void Form1::errore() {
  piattaforma::mostra_messaggio(testo_errore(modello_));
  throw fine_esecuzione{1};
}

}  // namespace compattatore
