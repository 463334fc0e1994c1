#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "piattaforma/piattaforma.h"
#include "piattaforma/primitive.h"
#include "piattaforma/sistema_file.h"

namespace compattatore::piattaforma {

namespace {

std::string motivo_sistema(int numero) {
  return std::strerror(numero);
}

// Writes everything or reports the failing errno.
int scrivi_tutto(int fd, std::string_view dati) {
  while (!dati.empty()) {
    const ssize_t n = ::write(fd, dati.data(), dati.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    dati.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

class descrittore {
 public:
  explicit descrittore(int fd = -1) : fd_(fd) {}
  ~descrittore() {
    if (fd_ >= 0) ::close(fd_);
  }
  descrittore(descrittore&& altro) noexcept : fd_(altro.fd_) { altro.fd_ = -1; }
  descrittore(const descrittore&) = delete;
  descrittore& operator=(descrittore&& altro) noexcept {
    if (this != &altro) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = altro.fd_;
      altro.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }
  // No longer closed here: someone else took it.
  void cedi() { fd_ = -1; }
  // Closes now, reporting the errno of a failed close (0 when it succeeded).
  int chiudi() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// ---- Temporaries and the signals that interrupt a run ----------------------

constexpr int segnali_interruzione[] = {SIGINT, SIGTERM, SIGHUP};

// The temporaries that exist right now, for the signal handler to remove. The
// slots change only while the interruption signals are blocked, so the
// handler never sees one half written.
struct temporaneo_vivo {
  int cartella = -1;  // -1: a free slot
  char nome[32] = {};
};
// A set holds a temporary and the previous file's link for each file: a line
// of hundreds of trains, each with its grid, table and papers, fits.
temporaneo_vivo temporanei_vivi[4096];

// How many holds of the interruptions are open, and the mask before the
// first: the mask is the thread's own.
thread_local int prese = 0;
thread_local sigset_t maschera_prima;

extern "C" void interrompi(int segnale) {
  for (const temporaneo_vivo& t : temporanei_vivi)
    if (t.cartella >= 0) ::unlinkat(t.cartella, t.nome, 0);
  // SA_RESETHAND has put back the default action: the signal, pending until
  // this handler returns, then ends the process with the usual status.
  ::raise(segnale);
}

}  // namespace

void installa_gestore_interruzioni() {
  static bool installati = false;
  if (installati) return;
  installati = true;
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction a = {};
  a.sa_handler = interrompi;
  sigemptyset(&a.sa_mask);
  for (int n : segnali_interruzione) sigaddset(&a.sa_mask, n);
  a.sa_flags = SA_RESETHAND;
  for (int n : segnali_interruzione) {
    // A signal ignored by whoever started the program (nohup, a background
    // job) stays ignored.
    struct sigaction prima = {};
    if (::sigaction(n, nullptr, &prima) == 0 && prima.sa_handler == SIG_IGN) continue;
    ::sigaction(n, &a, nullptr);
  }
}

void trattieni_interruzioni() {
  if (prese++ > 0) return;
  sigset_t s;
  sigemptyset(&s);
  for (int n : segnali_interruzione) sigaddset(&s, n);
  ::sigprocmask(SIG_BLOCK, &s, &maschera_prima);
}

void rilascia_interruzioni() {
  if (--prese == 0) ::sigprocmask(SIG_SETMASK, &maschera_prima, nullptr);
}

namespace {

// A temporary `nome` made by `crea` (false with errno on failure) in the
// directory `cartella`, and recorded for the signal handler.
template <class funzione>
esito nuovo_temporaneo(int cartella, const std::string& nome, funzione crea) {
  const interruzioni_trattenute trattenute;
  temporaneo_vivo* slot = nullptr;
  for (temporaneo_vivo& t : temporanei_vivi)
    if (slot == nullptr && t.cartella < 0) slot = &t;
  if (slot == nullptr) throw std::logic_error("troppi file temporanei aperti insieme");
  if (!crea()) {
    const int e = errno;
    return guasto{motivo_sistema(e), e == EEXIST};
  }
  std::snprintf(slot->nome, sizeof slot->nome, "%s", nome.c_str());
  slot->cartella = cartella;
  return std::nullopt;
}

// The temporary is gone: the handler forgets it.
void dimentica_temporaneo(int cartella, const std::string& nome) {
  const interruzioni_trattenute trattenute;
  for (temporaneo_vivo& t : temporanei_vivi)
    if (t.cartella == cartella && nome == t.nome) t.cartella = -1;
}

const char* tipo_non_file(mode_t modo) {
  if (S_ISDIR(modo)) return testo_cartella_sorgente;
  if (S_ISFIFO(modo)) return "e' una FIFO (pipe con nome), non un file";
  if (S_ISCHR(modo)) return "e' un dispositivo a caratteri, non un file";
  if (S_ISBLK(modo)) return "e' un dispositivo a blocchi, non un file";
  if (S_ISSOCK(modo)) return "e' un socket, non un file";
  return "non e' un file regolare";
}

}  // namespace

std::string directory_programma() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n < 0) throw errore_file("/proc/self/exe", motivo_sistema(errno));
  return directory_di(std::string(buffer, static_cast<std::size_t>(n)));
}

const std::string_view separatori = "/";

std::string percorso(const std::string& directory, const std::string& nome) {
  return directory + "/" + nome;
}

namespace {

esito guasto_da(int numero) {
  if (numero == 0) return std::nullopt;
  return guasto{motivo_sistema(numero)};
}

class file_posix : public file_in_scrittura {
 public:
  explicit file_posix(descrittore fd) : fd_(std::move(fd)) {}
  esito scrivi(std::string_view dati) override { return guasto_da(scrivi_tutto(fd_.get(), dati)); }
  esito svuota() override { return guasto_da(::fsync(fd_.get()) == 0 ? 0 : errno); }
  esito chiudi() override { return guasto_da(fd_.chiudi()); }

 private:
  descrittore fd_;
};

// Every name is taken relative to the directory's descriptor: a long
// directory path never adds to a name's length, and all files of a set
// surely lie in one file system.
class cartella_posix : public cartella_file {
 public:
  explicit cartella_posix(descrittore fd) : fd_(std::move(fd)) {}

  esito ostacolo(const std::string& nome) override {
    struct stat b;
    if (::fstatat(fd_.get(), nome.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(b.st_mode))
      return guasto{testo_cartella_al_posto};
    return std::nullopt;
  }

  esito crea(const std::string& temporaneo, std::unique_ptr<file_in_scrittura>& file) override {
    return nuovo_temporaneo(fd_.get(), temporaneo, [&] {
      descrittore fd(
          ::openat(fd_.get(), temporaneo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (fd.get() < 0) return false;
      file = std::make_unique<file_posix>(std::move(fd));
      return true;
    });
  }

  esito collega(const std::string& nome, const std::string& collegamento) override {
    return nuovo_temporaneo(fd_.get(), collegamento, [&] {
      return ::linkat(fd_.get(), nome.c_str(), fd_.get(), collegamento.c_str(), 0) == 0;
    });
  }

  esito rinomina(const std::string& temporaneo, const std::string& nome) override {
    if (::renameat(fd_.get(), temporaneo.c_str(), fd_.get(), nome.c_str()) != 0)
      return guasto_da(errno);
    dimentica_temporaneo(fd_.get(), temporaneo);
    return std::nullopt;
  }

  void elimina(const std::string& temporaneo) override {
    const interruzioni_trattenute trattenute;
    ::unlinkat(fd_.get(), temporaneo.c_str(), 0);
    dimentica_temporaneo(fd_.get(), temporaneo);
  }

 private:
  descrittore fd_;
};

class sistema_posix : public sistema_file {
 public:
  esito apri(const std::string& directory, std::unique_ptr<cartella_file>& cartella) override {
    descrittore fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A directory that can be written but not listed still takes files.
    if (fd.get() < 0 && errno == EACCES)
      fd = descrittore(::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return guasto_da(errno);
    cartella = std::make_unique<cartella_posix>(std::move(fd));
    return std::nullopt;
  }
};

class file_da_leggere_posix : public file_in_lettura {
 public:
  file_da_leggere_posix(descrittore fd, std::uint64_t dimensione)
      : fd_(std::move(fd)), dimensione_(dimensione) {}
  std::uint64_t dimensione() const override { return dimensione_; }
  esito leggi(char* buffer, std::size_t n, std::size_t& letti) override {
    for (;;) {
      const ssize_t r = ::read(fd_.get(), buffer, n);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return guasto_da(errno);
      letti = static_cast<std::size_t>(r);
      return std::nullopt;
    }
  }

 private:
  descrittore fd_;
  std::uint64_t dimensione_;
};

}  // namespace

sistema_file& sistema_reale() {
  static sistema_posix sistema;
  return sistema;
}

struct lucchetto_cartella::stato {
  descrittore cartella;
};

lucchetto_cartella::lucchetto_cartella(const std::string& directory,
                                       const std::function<void()>& in_attesa)
    : stato_(std::make_unique<stato>()) {
  stato_->cartella = descrittore(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const int fd = stato_->cartella.get();
  if (fd < 0) throw errore_file(directory, motivo_sistema(errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A file system without locks keeps nobody out, and then nothing found
    // there can be taken for abandoned.
    if (errno != EWOULDBLOCK) return;
    if (in_attesa) in_attesa();
    while (::flock(fd, LOCK_EX) != 0)
      if (errno != EINTR) return;
  }
  descrittore elenco(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DIR* d = elenco.get() < 0 ? nullptr : ::fdopendir(elenco.get());
  if (d == nullptr) return;
  elenco.cedi();  // closedir closes it
  std::vector<std::string> abbandonati;
  while (const dirent* e = ::readdir(d))
    if (std::string_view(e->d_name).starts_with(prefisso_temporanei))
      abbandonati.emplace_back(e->d_name);
  ::closedir(d);
  for (const std::string& nome : abbandonati) ::unlinkat(fd, nome.c_str(), 0);
}

lucchetto_cartella::~lucchetto_cartella() = default;

std::vector<std::string> nomi_file_cartella(const std::string& directory) {
  DIR* d = ::opendir(directory.c_str());
  if (d == nullptr) throw errore_file(directory, motivo_sistema(errno));
  std::vector<std::string> nomi;
  errno = 0;
  while (const dirent* e = ::readdir(d)) {
    struct stat s;
    if (::fstatat(::dirfd(d), e->d_name, &s, 0) == 0 && S_ISREG(s.st_mode))
      nomi.emplace_back(e->d_name);
    errno = 0;
  }
  const int errore = errno;
  ::closedir(d);
  if (errore != 0) throw errore_file(directory, motivo_sistema(errore));
  return nomi;
}

bool presente(const std::string& file) {
  struct stat s;
  return ::stat(file.c_str(), &s) == 0 || errno != ENOENT;
}

bool stesso_file(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::optional<std::uint64_t> dimensione_file(const std::string& file) {
  struct stat s;
  if (::stat(file.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(s.st_size);
}

bool esiste_directory(const std::string& directory) {
  struct stat s;
  return ::stat(directory.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

std::unique_ptr<file_in_lettura> apri_da_leggere(const std::string& file, std::size_t limite) {
  // Looked at before it is opened: opening a FIFO would wait for a writer,
  // and opening a device may act on it.
  struct stat s;
  if (::stat(file.c_str(), &s) != 0) throw errore_file(file, motivo_sistema(errno));
  if (!S_ISREG(s.st_mode)) throw errore_file(file, tipo_non_file(s.st_mode));
  if (static_cast<std::uintmax_t>(s.st_size) > limite)
    throw errore_file(file, testo_oltre_limite(limite));
  // Something else may stand there by now: O_NONBLOCK keeps a FIFO from
  // blocking the open, and the descriptor is checked again.
  descrittore fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) throw errore_file(file, motivo_sistema(errno));
  if (::fstat(fd.get(), &s) != 0) throw errore_file(file, motivo_sistema(errno));
  if (!S_ISREG(s.st_mode)) throw errore_file(file, tipo_non_file(s.st_mode));
  return std::make_unique<file_da_leggere_posix>(std::move(fd),
                                                 static_cast<std::uint64_t>(s.st_size));
}

void elimina_file(const std::string& file) {
  if (::unlink(file.c_str()) != 0 && errno != ENOENT)
    throw errore_file(file, motivo_sistema(errno));
}

void mostra_attesa() {
  scrivi_errore("Attendere\n");
}

void chiudi_attesa() {}

void mostra_messaggio(const std::string& testo) {
  scrivi_errore(testo + "\n");
}

void usa_console() {}

codifica_testo codifica_sistema() {
  return codifica_testo::utf8;
}

void scrivi_errore(std::string_view testo) {
  std::fwrite(testo.data(), 1, testo.size(), stderr);
  std::fflush(stderr);
}

bool scrivi_uscita(std::string_view testo) {
  const bool intero = std::fwrite(testo.data(), 1, testo.size(), stdout) == testo.size();
  return std::fflush(stdout) == 0 && intero;
}

void prepara_flussi_grezzi() {
  ::signal(SIGPIPE, SIG_IGN);
}

std::size_t leggi_ingresso_grezzo(char* buffer, std::size_t n) {
  while (true) {
    const ssize_t letti = ::read(0, buffer, n);
    if (letti >= 0) return static_cast<std::size_t>(letti);
    if (errno != EINTR) return 0;
  }
}

bool scrivi_uscita_grezza(std::string_view byte) {
  while (!byte.empty()) {
    const ssize_t scritti = ::write(1, byte.data(), byte.size());
    if (scritti < 0 && errno == EINTR) continue;
    if (scritti <= 0) return false;
    byte.remove_prefix(static_cast<std::size_t>(scritti));
  }
  return true;
}

}  // namespace compattatore::piattaforma
