#include "ispezione/file_riletti.h"

#include <cstdint>
#include <optional>

#include "model/nomi_file.h"

namespace compattatore {

namespace {

// The kind a file name suggests (`_linea.dat`, `.sim`, other `.dat`); none
// for any other name.
std::optional<genere_file> genere_dal_nome(std::string_view nome) {
  if (nome_da_tracciato(nome)) return genere_file::tracciato;
  if (nome_da_tabella(nome)) return genere_file::tabella;
  if (nome_da_celle(nome)) return genere_file::griglia;
  return std::nullopt;
}

// The route length that the service table holds (slot 84), and what it
// makes of the other two files: the grid's cells and the track's last metre.
std::int32_t lunghezza_percorso(const tabella_letta& t) {
  return t[slot_treno].valore_2;
}

std::int64_t celle_attese(const tabella_letta& t) {
  // As modello::dimensiona sizes the grid, the sum made as a real number: a
  // damaged table's length may be any 32-bit value.
  return cella_di(static_cast<double>(lunghezza_percorso(t)) + margine_griglia) + 1;
}

std::int64_t ultimo_metro_atteso(const tabella_letta& t) {
  return std::int64_t{lunghezza_percorso(t)} + margine_griglia;
}

}  // namespace

std::string nome_genere(genere_file g) {
  switch (g) {
    case genere_file::griglia:
      return "griglia";
    case genere_file::tabella:
      return "tabella";
    case genere_file::tracciato:
      return "tracciato";
  }
  return "";
}

file_letto leggi_file_compattato(std::string_view nome, std::string_view byte) {
  const auto leggi = [&](genere_file g) {
    file_letto f;
    f.genere = g;
    switch (g) {
      case genere_file::tabella:
        f.tabella = leggi_tabella(byte);
        break;
      case genere_file::tracciato:
        f.tracciato = leggi_tracciato(byte);
        break;
      case genere_file::griglia:
        f.celle = leggi_griglia(byte);
        break;
    }
    return f;
  };
  const std::optional<genere_file> dal_nome = genere_dal_nome(nome);
  std::optional<file_non_valido> errore_nome;
  if (dal_nome) {
    try {
      return leggi(*dal_nome);
    } catch (const file_non_valido& e) {
      errore_nome = e;
    }
  }
  // From the strictest layout to the loosest: 87 records that end exactly
  // with the file, then tagged elements, then any multiple of 15 bytes.
  std::string motivi;
  for (genere_file g : {genere_file::tabella, genere_file::tracciato, genere_file::griglia}) {
    if (dal_nome == g) continue;
    try {
      return leggi(g);
    } catch (const file_non_valido& e) {
      motivi += (motivi.empty() ? "" : "; ") + ("come " + nome_genere(g) + ", " + e.what());
    }
  }
  if (errore_nome) throw *errore_nome;
  throw file_non_valido("non segue nessuno dei tre formati: " + motivi);
}

void verifica_griglia(const std::vector<cella>& celle, const tabella_letta& t) {
  const std::int64_t attese = celle_attese(t);
  if (static_cast<std::int64_t>(celle.size()) == attese) return;
  const std::size_t offset = attese > 0 && static_cast<std::size_t>(attese) < celle.size()
                                 ? static_cast<std::size_t>(attese) * byte_cella
                                 : celle.size() * byte_cella;
  throw file_non_valido(offset,
                        std::to_string(attese) + " celle per un percorso di " +
                            std::to_string(lunghezza_percorso(t)) + " m (voce 84 della tabella)",
                        std::to_string(celle.size()) + " celle");
}

void verifica_tracciato(const tracciato_letto& tr, const tabella_letta& t) {
  const std::int64_t ultimo = ultimo_metro_atteso(t);
  if (tr.ultimo_metro == ultimo) return;
  const std::int64_t attesi = 2 * (ultimo + 1);
  const std::size_t offset = attesi > 0 && static_cast<std::size_t>(attesi) < tr.numero_elementi()
                                 ? offset_elemento(tr, static_cast<std::size_t>(attesi))
                                 : offset_elemento(tr, tr.numero_elementi());
  throw file_non_valido(offset,
                        std::to_string(attesi > 0 ? attesi : 0) + " elementi (metri 0-" +
                            std::to_string(ultimo) + ") per un percorso di " +
                            std::to_string(lunghezza_percorso(t)) + " m (voce 84 della tabella)",
                        std::to_string(tr.numero_elementi()) + " elementi");
}

}  // namespace compattatore
