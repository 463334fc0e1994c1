/*
 * Serves the line and service sources from strings held in the object, with no file system. nome
 * gives the names set by chiama, or fixed defaults. leggi fails like an unreadable file when the
 * text is absent or marked unreadable. consuma records every call in order, then drops the text
 * unless conserva_file was called.
 */
#include "sources/fonte_memoria.h"

#include <utility>

#include "model/errori.h"

namespace compattatore {

fonte_memoria::fonte_memoria(std::optional<std::string> linea, std::optional<std::string> servizio)
    : linea_{std::move(linea)}, servizio_{std::move(servizio)} {}

std::string fonte_memoria::nome(sorgente s) const {
  if (nomi_) return s == sorgente::linea ? nomi_->first : nomi_->second;
  return s == sorgente::linea ? "linea.txt" : "servizio.txt";
}

bool fonte_memoria::esiste(sorgente s) const {
  return file(s).testo.has_value();
}

std::string fonte_memoria::leggi(sorgente s) {
  const file_memoria& f = file(s);
  if (f.illeggibile || !f.testo) throw fallimento_lettura("impossibile aprire il file");
  return *f.testo;
}

void fonte_memoria::consuma(sorgente s) {
  consumi_.push_back(s);
  // Dropping the text makes esiste false afterwards, as a deleted file would be.
  if (!conserva_) file(s).testo.reset();
}

}  // namespace compattatore
