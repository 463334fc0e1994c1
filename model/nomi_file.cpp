/*
 * Builds every file name of a scenario by appending a fixed ending to the route name, or to
 * "route_train". It also reads names back. The two source-name parsers match their endings exactly
 * and case-sensitively. The ending tests and riconosci_nome ignore the case of ASCII letters.
 * Nothing here touches the file system; the functions work on strings alone.
 */
#include "model/nomi_file.h"

#include <algorithm>

namespace compattatore {

namespace {

// The endings of the sources' names.
constexpr std::string_view fine_sorgente_linea = "_linea.txt";
constexpr std::string_view fine_sorgente_servizio = "-.txt";

// The endings of the compacted files' names.
constexpr std::string_view fine_tracciato = "_linea.dat";
constexpr std::string_view fine_tabella = ".sim";
// "_linea.dat" also ends in ".dat", so nome_da_celle answers true for a track file. A caller must
// test nome_da_tracciato first to tell the two apart.
constexpr std::string_view fine_celle = ".dat";

std::string di_treno(const std::string& linea, const std::string& treno) {
  return linea + "_" + treno;
}

// Whether `testo` is `minuscolo` but for the case of its letters.
bool uguale_senza_maiuscole(std::string_view testo, std::string_view minuscolo) {
  // The four-iterator std::equal is false whenever the lengths differ. Only `testo` is lowered, so
  // `minuscolo` must already be lowercase; bytes outside A-Z are compared as they are.
  return std::equal(testo.begin(), testo.end(), minuscolo.begin(), minuscolo.end(),
                    [](char a, char b) {
                      return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
                    });
}

bool finisce_con(std::string_view nome, std::string_view fine) {
  // The size check comes before substr, so a name shorter than the ending is simply false.
  return nome.size() >= fine.size() &&
         uguale_senza_maiuscole(nome.substr(nome.size() - fine.size()), fine);
}

}  // namespace

std::string nome_sorgente_linea(const std::string& linea) {
  return linea + std::string(fine_sorgente_linea);
}

std::string nome_sorgente_servizio(const std::string& linea, const std::string& treno) {
  return di_treno(linea, treno) + std::string(fine_sorgente_servizio);
}

std::string nome_note(const std::string& linea, const std::string& treno) {
  return di_treno(linea, treno) + "_note.txt";
}

std::string nome_rallentamenti(const std::string& linea, const std::string& treno) {
  return di_treno(linea, treno) + "_rallentamenti.txt";
}

std::string nome_scheda(const std::string& linea, const std::string& treno) {
  return di_treno(linea, treno) + "_scheda_treno.txt";
}

std::string nome_dati_documenti(const std::string& linea, const std::string& treno) {
  return di_treno(linea, treno) + "_documenti.txt";
}

std::string linea_della_sorgente(std::string_view nome) {
  const std::string_view fine = fine_sorgente_linea;
  // The `<=` refuses a name that is only the ending: "_linea.txt" gives an empty route.
  if (nome.size() <= fine.size() || !nome.ends_with(fine)) return {};
  return std::string(nome.substr(0, nome.size() - fine.size()));
}

std::string treno_della_sorgente(std::string_view nome, std::string_view linea) {
  const std::string_view fine = fine_sorgente_servizio;
  // Needs at least one train character between the '_' and "-.txt". With linea "A", the name
  // "A_-.txt" has size 7 = 1 + 1 + 5 and is refused.
  if (nome.size() <= linea.size() + 1 + fine.size() || !nome.starts_with(linea) ||
      nome[linea.size()] != '_' || !nome.ends_with(fine))
    return {};
  // Example: "Roma_123-.txt" with linea "Roma" gives substr(5, 13 - 4 - 1 - 5 = 3) = "123".
  return std::string(nome.substr(linea.size() + 1, nome.size() - linea.size() - 1 - fine.size()));
}

std::string nome_file_tracciato(const std::string& linea) {
  return linea + std::string(fine_tracciato);
}

std::string nome_file_tabella(const std::string& linea, const std::string& treno) {
  return di_treno(linea, treno) + std::string(fine_tabella);
}

std::string nome_file_celle(const std::string& linea, const std::string& treno) {
  return di_treno(linea, treno) + std::string(fine_celle);
}

std::string nome_pagina(const std::string& linea, const std::string& treno) {
  return di_treno(linea, treno) + ".html";
}

std::string nome_pagina_linea(const std::string& linea) {
  return linea + "_linea.html";
}

bool nome_da_tracciato(std::string_view nome) {
  return finisce_con(nome, fine_tracciato);
}

bool nome_da_tabella(std::string_view nome) {
  return finisce_con(nome, fine_tabella);
}

bool nome_da_celle(std::string_view nome) {
  return finisce_con(nome, fine_celle);
}

nome_riconosciuto riconosci_nome(std::string_view nome) {
  // LINEA_TRENO before an ending: the train is what follows the last "_".
  const auto linea_e_treno = [](std::string_view base, genere_nome g) {
    // rfind lets a route name contain underscores: base "A_B_12" gives route "A_B" and train "12".
    // A base with no '_' is all route, with an empty train.
    const std::size_t trattino = base.rfind('_');
    if (trattino == std::string_view::npos) return nome_riconosciuto{g, std::string(base), ""};
    return nome_riconosciuto{g, std::string(base.substr(0, trattino)),
                             std::string(base.substr(trattino + 1))};
  };
  const auto senza = [&](std::string_view fine) {
    // Called only after finisce_con has matched `fine`, so the subtraction cannot underflow.
    return nome.substr(0, nome.size() - fine.size());
  };
  if (finisce_con(nome, "_linea.txt"))
    return {genere_nome::sorgente_linea, std::string(senza("_linea.txt")), ""};
  if (finisce_con(nome, "-.txt"))
    return linea_e_treno(senza("-.txt"), genere_nome::sorgente_servizio);
  for (const std::string_view fine : {"_note.txt", "_rallentamenti.txt", "_scheda_treno.txt"})
    if (finisce_con(nome, fine)) return linea_e_treno(senza(fine), genere_nome::documento);
  // A whole line's page "X_linea.html" comes back as pagina with route "X" and train "linea". A
  // name with any other ending, "_documenti.txt" included, falls through to altro.
  if (finisce_con(nome, ".html")) return linea_e_treno(senza(".html"), genere_nome::pagina);
  return {};
}

bool treno_come_tracciato(const std::string& treno) {
  // True for "linea", "Linea" or "LINEA". Each of these would name the cell grid
  // <linea>_linea.dat.
  return uguale_senza_maiuscole(treno, "linea");
}

}  // namespace compattatore
