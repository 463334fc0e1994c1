// The few things that touch the operating system. What is the same on every
// system is written once (piattaforma.cpp) over a few operations that each
// system gives in its own file (piattaforma_posix.cpp, piattaforma_win32.cpp);
// CMake picks one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace compattatore::piattaforma {

// A file operation that failed: names the file and the system's reason.
class errore_file : public std::runtime_error {
 public:
  errore_file(std::string file, std::string motivo)
      : std::runtime_error(file + ": " + motivo),
        file_(std::move(file)),
        motivo_(std::move(motivo)) {}
  const std::string& file() const { return file_; }
  const std::string& motivo() const { return motivo_; }

 private:
  std::string file_;
  std::string motivo_;
};

// The directory that holds the program's executable, never the working directory.
std::string directory_programma();

// `directory`, the system's separator (always one, even after a root
// directory), then `nome`.
std::string percorso(const std::string& directory, const std::string& nome);

// The directory of a path ("." when it names none; a root kept whole) and
// the name in it.
std::string directory_di(const std::string& file);
std::string nome_di(const std::string& file);

// A file's content handed over in pieces: `produci` calls its argument once
// per piece, in order.
using produttore = std::function<void(const std::function<void(std::string_view)>&)>;

// Temporary files of the program start with this prefix and go on with a few
// random characters, whatever their target is called, so that a valid target
// name never becomes too long and a later run can recognise them.
inline constexpr std::string_view prefisso_temporanei = ".compattatore-";

// Several files of one directory replaced together, so that nobody ever finds
// some new and some old. `prepara` writes each to a temporary beside its
// target and flushes it to disk; `conferma` then renames them over their
// targets in order, with nothing in between that can fail for lack of space
// or permission. Up to `conferma` every previous file is intact: a failure,
// the destruction of the object, or SIGINT, SIGTERM or SIGHUP (Ctrl-C or
// closing the console on Windows) removes the temporaries, and the signal then
// ends the process as it would have. SIGXFSZ is ignored, so that a file-size
// limit is an ordinary write failure.
class sistema_file;

class insieme_file {
 public:
  // On the system's own files.
  explicit insieme_file(std::string directory);
  // On the files of `sistema`, which must outlive the set: a test's, that
  // fails where the test chooses (sistema_file.h).
  insieme_file(std::string directory, sistema_file& sistema);
  ~insieme_file();
  insieme_file(const insieme_file&) = delete;
  insieme_file& operator=(const insieme_file&) = delete;

  // `nome` is a file name inside the directory. Throws errore_file naming the
  // target; a producer's own exception goes on.
  void prepara(const std::string& nome, const produttore& produci);
  // Replaces every prepared file. Should a rename still fail, errore_file
  // names that file and says which ones were already replaced.
  void conferma();

 private:
  struct stato;
  std::unique_ptr<stato> stato_;
};

// One call for a whole set: `file` holds items with `nome` and `produci`.
// `passo`, when given, is told "scrittura NOME" after each file is ready and
// "sostituzione" after the last replacement.
template <class file_con_nome>
void sostituisci_insieme(const std::string& directory, const std::vector<file_con_nome>& file,
                         const std::function<void(const std::string&)>& passo = {}) {
  insieme_file insieme(directory);
  for (const file_con_nome& f : file) {
    insieme.prepara(f.nome, f.produci);
    if (passo) passo("scrittura " + f.nome);
  }
  insieme.conferma();
  if (passo) passo("sostituzione");
}

// Replaces one file whole and atomically, as a set of one: the previous file
// stays intact on any failure, no temporary is left, and errore_file is
// thrown. The new file gets the permissions a plain create would give it.
void sostituisci_file(const std::string& file, std::string_view contenuto);

// One run of the program at a time in a directory, from the reading of the
// sources to the last replacement. The system releases it if the process
// dies. Once it is held, the temporaries that a run killed outright left in
// the directory are removed: no other run can be writing them.
class lucchetto_cartella {
 public:
  // Waits while another run holds the directory; `in_attesa`, when given, is
  // called once before waiting.
  explicit lucchetto_cartella(const std::string& directory,
                              const std::function<void()>& in_attesa = {});
  ~lucchetto_cartella();
  lucchetto_cartella(const lucchetto_cartella&) = delete;
  lucchetto_cartella& operator=(const lucchetto_cartella&) = delete;

 private:
  struct stato;
  std::unique_ptr<stato> stato_;
};

// A thread for work beside the run's own, which never takes an interruption:
// SIGINT and the others (Ctrl-C on Windows) reach the thread that writes the
// set, whose handler removes its temporaries while nothing changes them.
std::jthread filo_di_lavoro(std::function<void(std::stop_token)> lavoro);

// False only when nothing has this name; a name that cannot be looked up for
// another reason (too long, no permission) counts as present, so that reading
// it tells why.
bool presente(const std::string& file);
// Whether the two names lead to one existing file (links and other spellings
// of the path included); false when either does not exist.
bool stesso_file(const std::string& a, const std::string& b);
bool esiste_directory(const std::string& directory);
// The size in bytes of a regular file; nullopt when there is none.
std::optional<std::uint64_t> dimensione_file(const std::string& file);
// The whole content of a regular file of at most `limite` bytes. Anything
// else (a directory, a FIFO, a device, a larger file, a failure of the
// system) throws errore_file with the reason, without blocking and before
// reading more than the limit.
std::string leggi_file(const std::string& file, std::size_t limite);
// The names of the regular files in a directory, sorted by their bytes;
// errore_file when it cannot be listed. On Windows a name the system's code
// page cannot hold is left out: no file could be opened by it.
std::vector<std::string> file_della_cartella(const std::string& directory);
// Throws errore_file when the file exists and cannot be deleted.
void elimina_file(const std::string& file);

// The wait window ("Attendere"): shown and painted before the work, closed at
// the end. On POSIX one line on standard error.
void mostra_attesa();
void chiudi_attesa();

// A message that the user must see: a modal box with one OK button on Windows
// (in the windowed job), lines on standard error elsewhere.
void mostra_messaggio(const std::string& testo);

// Command-line modes write to the console. On Windows this attaches the
// parent's console; elsewhere it does nothing.
void usa_console();

// How the system's own text (file names, paths) is written: UTF-8 on POSIX;
// on Windows bytes of the ANSI code page, which the program reads as
// Windows-1252 like all its texts.
enum class codifica_testo { utf8, windows_1252 };
codifica_testo codifica_sistema();

// Lines on standard error / standard output, as bytes. Standard output is a
// command's result, UTF-8 text (the scenario's texts decoded); standard error
// carries names in the system's code page. False when standard output could
// not be written whole.
void scrivi_errore(std::string_view testo);
bool scrivi_uscita(std::string_view testo);

// Standard input and output as raw bytes, for a protocol spoken over them
// (no text mode, no code page, no console). `prepara_flussi_grezzi` once
// first: a reader that went away no longer ends the process (SIGPIPE), a
// failed write says so instead.
void prepara_flussi_grezzi();
// Up to `n` bytes of standard input, waiting for at least one; 0 at its end
// or when it cannot be read.
std::size_t leggi_ingresso_grezzo(char* buffer, std::size_t n);
// All of `byte` on standard output; false when they could not be written whole.
bool scrivi_uscita_grezza(std::string_view byte);

}  // namespace compattatore::piattaforma
