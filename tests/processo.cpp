/*
 * Runs the built program as a child for the end-to-end tests. esegui and esegui_con_ingresso build
 * a shell command with every argument quoted, redirect standard input from a file, and send output
 * and errors into files in a throwaway directory, reading them back after std::system returns.
 * processo_avviato forks and execs directly and discards all output, so tests can signal it while
 * it runs. cartella_temporanea makes a unique directory and deletes it on destruction.
 * scenario_in_cartella pairs one such directory with DIR LINEA TRENO.
 */
#include "tests/processo.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace compattatore::prove {

namespace fs = std::filesystem;

namespace {

// Single-quoting for sh: each embedded quote becomes '\'' (close, escaped quote, reopen), so a'b
// turns into 'a'\''b'.
std::string tra_apici(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

bool nel_path(const std::string& programma) {
  const char* path = std::getenv("PATH");
  std::stringstream cartelle(path != nullptr ? path : "");
  for (std::string c; std::getline(cartelle, c, ':');)
    if (::access((fs::path(c.empty() ? "." : c) / programma).c_str(), X_OK) == 0) return true;
  return false;
}

bool strumenti_richiesti() {
  const char* richiesto = std::getenv("COMPATTATORE_RICHIEDI_WINE");
  // Only the exact value "1" counts; "true" or "yes" do not.
  return richiesto != nullptr && std::string(richiesto) == "1";
}

std::string leggi_tutto(const fs::path& file) {
  // Binary mode keeps CRLF byte for byte. A file that cannot be opened yields an empty string.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void scrivi_tutto(const fs::path& file, const std::string& contenuto) {
  std::ofstream(file, std::ios::binary) << contenuto;
}

void sostituisci_tutto(const fs::path& file, const std::string& contenuto) {
  // The temporary sits beside the target, so the rename stays within one filesystem and replaces
  // the file in a single step.
  const fs::path temporaneo = file.string() + ".prova";
  scrivi_tutto(temporaneo, contenuto);
  fs::rename(temporaneo, file);
}

std::map<std::string, std::string> contenuto_cartella(const fs::path& cartella) {
  std::map<std::string, std::string> m;
  // Subdirectories are skipped. The map is ordered by name, so comparing two snapshots does not
  // depend on directory order.
  for (const auto& e : fs::directory_iterator(cartella))
    if (e.is_regular_file()) m[e.path().filename().string()] = leggi_tutto(e.path());
  return m;
}

void scenario_in_cartella::scrivi(const std::string& sorgente_linea,
                                  const std::string& sorgente_servizio) const {
  scrivi_tutto(dir() / (scenario_.linea + "_linea.txt"), sorgente_linea);
  scrivi_tutto(dir() / (scenario_.linea + "_" + scenario_.treno + "-.txt"), sorgente_servizio);
}

esito_processo scenario_in_cartella::comando(const std::string& nome,
                                             const std::vector<std::string>& opzioni) const {
  std::vector<std::string> a = {COMPATTATORE_EXE, nome, scenario_.directory, scenario_.linea,
                                scenario_.treno};
  a.insert(a.end(), opzioni.begin(), opzioni.end());
  return esegui(a, dir());
}

cartella_temporanea::cartella_temporanea(const std::string& nome) {
  // mkdtemp overwrites the XXXXXX in place, which is why the buffer must be mutable.
  std::string modello = (fs::temp_directory_path() / ("compattatore_" + nome + "_XXXXXX")).string();
  if (::mkdtemp(modello.data()) == nullptr) throw std::runtime_error("mkdtemp " + modello);
  percorso_ = modello;
}

cartella_temporanea::~cartella_temporanea() {
  std::error_code ec;
  // The error_code overloads keep the destructor from throwing. Owner permissions are restored
  // first because a test may have removed write or search bits, which would make remove_all fail.
  for (const auto& e : fs::recursive_directory_iterator(percorso_, ec))
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::permissions(percorso_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(percorso_, ec);
}

processo_avviato::processo_avviato(const std::vector<std::string>& argomenti,
                                   const fs::path& cartella) {
  // These pointers reference the strings in argomenti, which outlive the exec. The trailing null
  // is required by execv.
  std::vector<char*> argv;
  for (const std::string& a : argomenti) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    const int nulla = ::open("/dev/null", O_RDWR);
    ::dup2(nulla, 0);
    ::dup2(nulla, 1);
    ::dup2(nulla, 2);
    // As a shell starts a job in the foreground: whatever this process
    // ignores or blocks, the program gets the signals the tests send it.
    sigset_t nessuno;
    sigemptyset(&nessuno);
    ::sigprocmask(SIG_SETMASK, &nessuno, nullptr);
    for (int segnale : {SIGINT, SIGTERM, SIGHUP}) ::signal(segnale, SIG_DFL);
    // execv does not search PATH, so the first argument must be a path. A failed chdir or exec
    // ends the child with 127, and _exit skips the parent's exit handlers.
    if (::chdir(cartella.c_str()) == 0) ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pid_ < 0) throw std::runtime_error("fork");
}

processo_avviato::~processo_avviato() {
  // stato_ stays -1 until waitpid reaps the child. Once the child is reaped, its pid is no longer
  // signalled.
  if (stato_ != -1) return;
  segnala(SIGKILL);
  attendi();
}

void processo_avviato::segnala(int segnale) const {
  ::kill(pid_, segnale);
}

int processo_avviato::attendi() {
  // Only EINTR retries. After a successful wait, later calls return the stored status without
  // waiting again.
  while (stato_ == -1 && ::waitpid(pid_, &stato_, 0) < 0 && errno == EINTR) {
  }
  return stato_;
}

std::string come_utente_normale() {
  // Non-root runs get an empty prefix. Root runs go through setpriv as user and group 65534 with
  // no supplementary groups.
  if (::geteuid() != 0) return "";
  return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

esito_processo esegui(const std::vector<std::string>& argomenti, const fs::path& cartella,
                      const std::string& prefisso) {
  // Standard input comes from /dev/null, so the program sees end of input at once.
  return esegui_con_ingresso(argomenti, cartella, "/dev/null", prefisso);
}

esito_processo esegui_con_ingresso(const std::vector<std::string>& argomenti,
                                   const fs::path& cartella, const fs::path& ingresso,
                                   const std::string& prefisso) {
  // The captures live outside cartella, so they never show up in contenuto_cartella.
  cartella_temporanea catture("catture");
  const fs::path out = catture.percorso() / "out";
  const fs::path err = catture.percorso() / "err";
  // The prefix is not quoted, so it can carry several words. It must end with a space, as
  // come_utente_normale's does.
  std::string comando = "cd " + tra_apici(cartella.string()) + " && " + prefisso;
  for (const std::string& a : argomenti) comando += " " + tra_apici(a);
  comando += " >" + tra_apici(out.string()) + " 2>" + tra_apici(err.string()) + " <" +
             tra_apici(ingresso.string());
  const int s = std::system(comando.c_str());
  esito_processo e;
  // A status of -1 from system or a death by signal gives -1. Otherwise the exit code is kept,
  // such as 127 when the shell cannot run the program.
  e.stato = (s != -1 && WIFEXITED(s)) ? WEXITSTATUS(s) : -1;
  e.uscita = leggi_tutto(out);
  e.errori = leggi_tutto(err);
  return e;
}

}  // namespace compattatore::prove
