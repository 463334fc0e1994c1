// The names of a scenario's files, built from its route name and train number.
// Every file of the system is named here and nowhere else.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace compattatore {

// The two sources: the line source and the service source.
std::string nome_sorgente_linea(const std::string& linea);
std::string nome_sorgente_servizio(const std::string& linea, const std::string& treno);

// The three driver documents.
std::string nome_note(const std::string& linea, const std::string& treno);
std::string nome_rallentamenti(const std::string& linea, const std::string& treno);
std::string nome_scheda(const std::string& linea, const std::string& treno);

// What the author writes beside the sources for a train's papers.
std::string nome_dati_documenti(const std::string& linea, const std::string& treno);

// The sources in a directory, told by their names: the route of a line
// source (`<linea>_linea.txt`), the train of a service source of `linea`
// (`<linea>_<treno>-.txt`, the train not empty); empty for any other name.
std::string linea_della_sorgente(std::string_view nome);
std::string treno_della_sorgente(std::string_view nome, std::string_view linea);

// The three compacted files: the plotted track, the service table, the cell grid.
std::string nome_file_tracciato(const std::string& linea);
std::string nome_file_tabella(const std::string& linea, const std::string& treno);
std::string nome_file_celle(const std::string& linea, const std::string& treno);

// The route page of `disegna`: a train's, and a whole line's
// (`<linea>_linea.html`, which no train's can be: no train is named "linea").
std::string nome_pagina(const std::string& linea, const std::string& treno);
std::string nome_pagina_linea(const std::string& linea);

// Whether a name ends as the track file's (`_linea.dat`), the service table's
// (`.sim`) or the cell grid's (`.dat`, which the track's name ends with too);
// compared without regard to case, as Windows names are.
bool nome_da_tracciato(std::string_view nome);
bool nome_da_tabella(std::string_view nome);
bool nome_da_celle(std::string_view nome);

// What a file's name says it is among a scenario's files, and the route
// name and the train number it holds: the line source LINEA_linea.txt, the
// service source LINEA_TRENO-.txt, a driver document (LINEA_TRENO_note.txt,
// _rallentamenti.txt, _scheda_treno.txt), the route page (.html); compared
// without regard to case. `nome` is a file's name, without its directory.
enum class genere_nome { sorgente_linea, sorgente_servizio, documento, pagina, altro };
struct nome_riconosciuto {
  genere_nome genere = genere_nome::altro;
  std::string linea;  // empty where the name does not give it
  std::string treno;
};
nome_riconosciuto riconosci_nome(std::string_view nome);

// Whether a train number would give the cell grid the track file's name
// (`<linea>_linea.dat`); compared without regard to case, as Windows names are.
bool treno_come_tracciato(const std::string& treno);

}  // namespace compattatore
