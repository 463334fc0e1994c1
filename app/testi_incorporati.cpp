/*
 * Keeps the five built-in texts, each a naming function and its lines, in a table indexed by
 * quale_testo, and writes one of them into a directory.
 */
#include "app/testi_incorporati.h"

#include <array>

#include "documents/documenti.h"
#include "model/nomi_file.h"
#include "piattaforma/piattaforma.h"
#include "sources/scenario.h"

namespace compattatore {

namespace {

// Fits nome_sorgente_linea to the two-argument shape of the table's naming functions; the train is
// ignored.
std::string nome_linea(const std::string& linea, const std::string&) {
  return nome_sorgente_linea(linea);
}

// In the order of quale_testo.
constexpr std::array<testo_incorporato, 5> tabella = {{
    {nome_linea, righe_linea},
    {nome_sorgente_servizio, righe_treno},
    {nome_note, righe_note},
    {nome_rallentamenti, righe_rallentamenti},
    {nome_scheda, righe_scheda},
}};

}  // namespace

std::span<const testo_incorporato> testi_incorporati() {
  return tabella;
}

const testo_incorporato& testo(quale_testo q) {
  // quale_testo's value is the index, so its enumerators must follow the table's order.
  return tabella[static_cast<std::size_t>(q)];
}

void scrivi_testo(const std::string& directory, const testo_incorporato& t,
                  const std::string& linea, const std::string& treno) {
  // The file is replaced whole, named from the line and train.
  piattaforma::sostituisci_file(piattaforma::percorso(directory, t.nome(linea, treno)),
                                testo_da_righe(t.righe()));
}

}  // namespace compattatore
