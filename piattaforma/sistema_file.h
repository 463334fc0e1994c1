// The file operations that a set of files (insieme_file) is made of, as the
// system gives them: the sequence that uses them is written once
// (piattaforma.cpp), over one implementation per system. A test can hand a
// set a system of its own, that fails where the test chooses, and look at
// what the sequence left on the disk.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace compattatore::piattaforma {

// An operation that failed: the system's reason, as the user reads it.
struct guasto {
  std::string motivo;
  // Only because another file has the name: another name may do.
  bool nome_preso = false;
};
// Empty when the operation succeeded.
using esito = std::optional<guasto>;

// A new file open for writing. Destroyed while open, it is closed and what
// the closing says is lost.
class file_in_scrittura {
 public:
  virtual ~file_in_scrittura() = default;
  // All of `dati`, or the reason why not.
  virtual esito scrivi(std::string_view dati) = 0;
  // Flushes what was written to the disk.
  virtual esito svuota() = 0;
  virtual esito chiudi() = 0;
};

// The files of one directory, by their names in it. A temporary it makes
// (crea, collega) is removed by an interruption of the process until it is
// renamed or deleted here.
class cartella_file {
 public:
  virtual ~cartella_file() = default;
  // What in `nome`'s place would refuse only the final rename (a directory,
  // on Windows a read-only file, or a name the system cannot spell).
  virtual esito ostacolo(const std::string& nome) = 0;
  // A new temporary file; a name that exists is refused (nome_preso).
  virtual esito crea(const std::string& temporaneo, std::unique_ptr<file_in_scrittura>& file) = 0;
  // Another name for the existing file `nome`, so that replacing it does not
  // free its data yet. Fails where the system makes no such links.
  virtual esito collega(const std::string& nome, const std::string& collegamento) = 0;
  // Puts the temporary in `nome`'s place, replacing what was there.
  virtual esito rinomina(const std::string& temporaneo, const std::string& nome) = 0;
  // Removes a temporary; should that fail, nothing else can be done.
  virtual void elimina(const std::string& temporaneo) = 0;
};

class sistema_file {
 public:
  virtual ~sistema_file() = default;
  virtual esito apri(const std::string& directory, std::unique_ptr<cartella_file>& cartella) = 0;
};

// The system's own files. It holds nothing that changes.
sistema_file& sistema_reale();

}  // namespace compattatore::piattaforma
