/*
 * Reads compacted files from disk, each capped at the largest size a compacted file can have. A
 * layout refusal is rethrown as file_rifiutato prefixed with the file's path. leggi_insieme reads
 * the table first, then the grid, and checks the grid against the table; it does the same for the
 * track only when that file exists.
 */
#include "ispezione/insieme_riletto.h"

#include "model/nomi_file.h"
#include "piattaforma/piattaforma.h"

namespace compattatore {

namespace {

// `f`'s refusal, worded with the name of the file it read.
template <class F>
auto leggendo(const std::string& file, F&& f) {
  // Only file_non_valido is reworded; any other exception, a failing read included, passes through
  // unchanged.
  try {
    return f();
  } catch (const file_non_valido& e) {
    throw file_rifiutato(file + ": " + e.what());
  }
}

std::string contenuto(const std::string& file) {
  return piattaforma::leggi_file(file, byte_massimi_file_compattato);
}

}  // namespace

file_letto leggi_file_su_disco(const std::string& file) {
  return leggendo(file, [&] { return leggi_file_compattato(file, contenuto(file)); });
}

insieme_letto leggi_insieme(const std::string& directory, const std::string& linea,
                            const std::string& treno) {
  insieme_letto s;
  const std::string griglia = piattaforma::percorso(directory, nome_file_celle(linea, treno));
  const std::string tabella = piattaforma::percorso(directory, nome_file_tabella(linea, treno));
  const std::string tracciato = piattaforma::percorso(directory, nome_file_tracciato(linea));
  // The table comes first because both checks measure the other files against its route length; a
  // missing table or grid ends the read with the system's error.
  s.tabella = leggendo(tabella, [&] { return leggi_tabella(contenuto(tabella)); });
  s.celle = leggendo(griglia, [&] { return leggi_griglia(contenuto(griglia)); });
  leggendo(griglia, [&] { verifica_griglia(*s.celle, *s.tabella); });
  // Without a track file the result's tracciato stays empty.
  if (piattaforma::presente(tracciato)) {
    s.tracciato = leggendo(tracciato, [&] { return leggi_tracciato(contenuto(tracciato)); });
    leggendo(tracciato, [&] { verifica_tracciato(*s.tracciato, *s.tabella); });
  }
  return s;
}

}  // namespace compattatore
