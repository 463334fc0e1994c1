#include "ispezione/file_riletti.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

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

// The file's directory and name, as the path gives them ("." without one).
std::pair<std::string, std::string> cartella_e_nome(std::string_view percorso) {
  const std::size_t barra = percorso.find_last_of("/\\");
  if (barra == std::string_view::npos) return {".", std::string(percorso)};
  return {std::string(percorso.substr(0, barra == 0 ? 1 : barra)),
          std::string(percorso.substr(barra + 1))};
}

// Text in a code page: no byte 0, and hardly any control character.
bool e_testo(std::string_view byte) {
  std::size_t controlli = 0;
  for (const char c : byte) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0) return false;
    controlli += u < 0x20 && u != '\r' && u != '\n' && u != '\t';
  }
  return controlli * 100 <= byte.size();
}

bool contiene_nc(std::string_view testo, std::string_view minuscolo) {
  const auto it = std::search(
      testo.begin(), testo.end(), minuscolo.begin(), minuscolo.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
      });
  return it != testo.end();
}

constexpr std::string_view che_cosa_legge =
    "mostra legge i file compattati che scrive compattatore compatta (LINEA_TRENO.dat, "
    "LINEA_TRENO.sim, LINEA_linea.dat)";

// A file that is no compacted file and says so by itself: empty, text (a
// source, a driver document, the route page, any text), in one line that
// says what it is and what to run. Nothing for anything else.
std::optional<std::string> altro_genere(std::string_view percorso, std::string_view byte) {
  if (byte.empty()) return "e' vuoto: " + std::string(che_cosa_legge);
  const bool utf16 = byte.size() >= 2 && ((byte[0] == '\xFF' && byte[1] == '\xFE') ||
                                          (byte[0] == '\xFE' && byte[1] == '\xFF'));
  if (utf16)
    return "e' un testo in UTF-16, non un file compattato (le sorgenti vanno salvate in "
           "Windows-1252): " +
           std::string(che_cosa_legge);
  // The commonest files of other programs, by their first bytes.
  const std::pair<std::string_view, std::string_view> firme[] = {
      {"\x89PNG", "un'immagine PNG"},
      {"\xFF\xD8\xFF", "un'immagine JPEG"},
      {"GIF8", "un'immagine GIF"},
      {"%PDF", "un documento PDF"},
      {"PK\x03\x04", "un archivio ZIP"},
      {"MZ", "un programma"},
      {"\x7F"
       "ELF",
       "un programma"}};
  for (const auto& [firma, cosa] : firme)
    if (byte.starts_with(firma))
      return "e' " + std::string(cosa) + ", non un file compattato: " + std::string(che_cosa_legge);
  if (!e_testo(byte)) return std::nullopt;
  const auto [cartella, nome] = cartella_e_nome(percorso);
  const nome_riconosciuto n = riconosci_nome(nome);
  const std::string linea = n.linea.empty() ? "LINEA" : n.linea;
  const std::string treno = n.treno.empty() ? "TRENO" : n.treno;
  const bool sorgente = n.genere == genere_nome::sorgente_linea ||
                        n.genere == genere_nome::sorgente_servizio ||
                        (n.genere == genere_nome::altro && contiene_nc(byte, "[generale]"));
  if (sorgente) {
    const std::string quale = n.genere == genere_nome::sorgente_linea ? "della linea " + linea
                              : n.genere == genere_nome::sorgente_servizio
                                  ? "del treno " + treno + " sulla linea " + linea
                                  : "di uno scenario";
    const std::string scenario = cartella + " " + linea + " " + treno;
    return "e' la sorgente " + quale + ", non un file compattato: compattatore controlla " +
           scenario + " la verifica, compattatore compatta " + scenario +
           " ne scrive i file compattati, che mostra legge; compattatore spiega " + scenario +
           " --riga " + nome + ":N ne spiega una riga";
  }
  if (n.genere == genere_nome::documento)
    return "e' un documento per il macchinista, un testo da leggere cosi' com'e': " +
           std::string(che_cosa_legge);
  if (n.genere == genere_nome::pagina || contiene_nc(byte.substr(0, 100), "<!doctype html"))
    return "e' la pagina di compattatore disegna: si apre in un browser; " +
           std::string(che_cosa_legge);
  return "e' un file di testo, non un file compattato: " + std::string(che_cosa_legge);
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
  if (const std::optional<std::string> altro = altro_genere(nome, byte))
    throw file_non_valido(*altro);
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
  for (genere_file g : {genere_file::tabella, genere_file::tracciato, genere_file::griglia}) {
    if (dal_nome == g) continue;
    try {
      return leggi(g);
    } catch (const file_non_valido&) {
      // The next layout.
    }
  }
  if (errore_nome) throw *errore_nome;
  // A name that suggests no compacted file: the offsets would say nothing.
  throw file_non_valido(
      "non e' un file compattato (non segue il formato ne' della griglia, ne' della tabella, "
      "ne' del tracciato): " +
      std::string(che_cosa_legge));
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
