// What each system's file gives the portable part of the platform besides
// the files of a set (sistema_file.h), and the texts of the refusals they
// share. Included by the platform's own files alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "piattaforma/piattaforma.h"
#include "piattaforma/sistema_file.h"

namespace compattatore::piattaforma {

// The characters that part a directory from a name in a path.
extern const std::string_view separatori;

// Installs once the handler of the interruptions (SIGINT, SIGTERM, SIGHUP;
// Ctrl-C and closing the console on Windows) that removes the temporaries
// and then ends the process as it would have.
void installa_gestore_interruzioni();

// Holds the interruptions back while the temporaries change, or while a set
// is renamed into place; held more than once, they come at the last release.
void trattieni_interruzioni();
void rilascia_interruzioni();

class interruzioni_trattenute {
 public:
  interruzioni_trattenute() { trattieni_interruzioni(); }
  ~interruzioni_trattenute() { rilascia_interruzioni(); }
  interruzioni_trattenute(const interruzioni_trattenute&) = delete;
  interruzioni_trattenute& operator=(const interruzioni_trattenute&) = delete;
};

// A file open for reading.
class file_in_lettura {
 public:
  virtual ~file_in_lettura() = default;
  // The size it had when it was opened.
  virtual std::uint64_t dimensione() const = 0;
  // Up to `n` bytes into `buffer`, their number in `letti` (0 at the end).
  virtual esito leggi(char* buffer, std::size_t n, std::size_t& letti) = 0;
};

// `file` open for reading once it is known for a regular file of at most
// `limite` bytes. Anything else throws errore_file with the reason, without
// blocking.
std::unique_ptr<file_in_lettura> apri_da_leggere(const std::string& file, std::size_t limite);

// The names of the regular files in `directory`, in the system's order;
// errore_file when it cannot be listed.
std::vector<std::string> nomi_file_cartella(const std::string& directory);

inline constexpr const char* testo_cartella_al_posto = "al posto del file c'e' una cartella";
// A source that is a directory.
inline constexpr const char* testo_cartella_sorgente = "e' una cartella, non un file";

inline std::string testo_oltre_limite(std::size_t limite) {
  return "il file supera il limite di " + std::to_string(limite) + " byte";
}

}  // namespace compattatore::piattaforma
