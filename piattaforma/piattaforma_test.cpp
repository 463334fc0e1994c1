/*
 * Tests the platform layer's file operations from outside. It covers replacing one file, replacing
 * a set of files, reading with a size limit, deleting, cleanup on interrupting signals, and the
 * per-directory lock. A set is filled by producers that receive a write function and is put in
 * place only by conferma. Until then the targets stay untouched and the content sits in prefixed
 * temporaries. Failures surface as errore_file, carrying the path in file() and the reason in
 * motivo(). A wrapper around the real system injects a failure from the n-th call of one chosen
 * operation on, counted over the whole set.
 */
#include "piattaforma/piattaforma.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "piattaforma/sistema_file.h"

namespace compattatore {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory under the system's temporary path, named by test name and
// random seed, so tests never see each other's files.
class CartellaTemporanea : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("compattatore_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Emptied before creation, so files left there by an earlier run with the same seed cannot
    // pass for results of this one.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // Owner rights are restored first so removal can descend, and the error_code overloads keep
    // teardown from throwing.
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  // Read in binary mode, so "\r\n" and NUL bytes come back exactly as written.
  std::string leggi(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Sorted, so comparisons with expected lists do not depend on the directory's iteration order;
  // only the top level is listed.
  std::vector<std::string> elenco() {
    std::vector<std::string> nomi;
    for (const auto& e : fs::directory_iterator(dir_)) nomi.push_back(e.path().filename().string());
    std::sort(nomi.begin(), nomi.end());
    return nomi;
  }
  fs::path dir_;
};

// A shorter replacement must leave no tail of the 1000-byte old content and no temporary beside
// the file.
TEST_F(CartellaTemporanea, ReplaceLeavesNothingOfALongerOldFile) {
  const std::string f = piattaforma::percorso(dir_.string(), "a.txt");
  piattaforma::sostituisci_file(f, std::string(1000, 'x'));
  piattaforma::sostituisci_file(f, "corto\r\n");
  EXPECT_EQ(leggi(f), "corto\r\n");
  EXPECT_EQ(elenco(), std::vector<std::string>{"a.txt"});
}

// Whatever fails before the set is confirmed, every previous file stays as it
// was and no temporary is left.
TEST_F(CartellaTemporanea, SetFailingBeforeItsReplacementKeepsEveryFile) {
  const struct {
    const char* nome;
    int guasto;     // index of the file that fails
    bool cartella;  // a directory in its place; otherwise its producer throws
  } casi[] = {
      {"producer of the second throws", 1, false},
      {"producer of the third throws", 2, false},
      {"directory in place of the second", 1, true},
      {"directory in place of the third", 2, true},
  };
  const char* nomi[] = {"a.dat", "b.sim", "c.dat"};
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Every case starts from three files holding "vecchio <name>", which must survive the failure
    // unchanged.
    for (const char* n : nomi) std::ofstream(dir_ / n) << "vecchio " << n;
    // A directory in the target's place makes the platform fail with errore_file naming that path,
    // instead of the producer throwing.
    if (c.cartella) {
      fs::remove(dir_ / nomi[c.guasto]);
      fs::create_directory(dir_ / nomi[c.guasto]);
    }
    // Taken after setup, so an equal listing afterwards proves that no temporary was left.
    const auto prima = elenco();
    try {
      // The set lives inside the try, so its destructor has run by the time the checks after the
      // catch look at the directory.
      piattaforma::insieme_file insieme(dir_.string());
      for (int i = 0; i < 3; ++i)
        insieme.prepara(nomi[i], [&](const auto& scrivi) {
          scrivi("nuovo ");
          scrivi(nomi[i]);
          // The throw comes after two pieces are written, so a partly filled temporary exists when
          // the set is abandoned.
          if (i == c.guasto) throw std::runtime_error("interrotto");
        });
      insieme.conferma();
      ADD_FAILURE() << "no failure";
    } catch (const piattaforma::errore_file& e) {
      // A producer's exception is not turned into errore_file: it reaches the second handler as
      // the runtime_error it was.
      EXPECT_TRUE(c.cartella) << e.what();
      EXPECT_EQ(e.file(), (dir_ / nomi[c.guasto]).string());
    } catch (const std::runtime_error& e) {
      EXPECT_FALSE(c.cartella) << e.what();
    }
    EXPECT_EQ(elenco(), prima);
    for (int i = 0; i < 3; ++i) {
      // The target replaced by a directory cannot be read as a file, so only the other two are
      // checked.
      if (!c.cartella || i != c.guasto) {
        EXPECT_EQ(leggi(dir_ / nomi[i]), std::string("vecchio ") + nomi[i]);
      }
    }
  }
}

TEST_F(CartellaTemporanea, SetReplacesAllItsFilesJoiningThePieces) {
  std::ofstream(dir_ / "b.sim") << "vecchio";
  {
    piattaforma::insieme_file insieme(dir_.string());
    insieme.prepara("a.dat", [](const auto& scrivi) {
      scrivi("uno,");
      // An empty piece adds nothing, and the string_view of length 3 keeps its NUL, so the pieces
      // join into the 7 bytes "uno,d\0e".
      scrivi("");
      scrivi(std::string_view("d\0e", 3));
    });
    insieme.prepara("b.sim", [](const auto& scrivi) { scrivi("nuovo"); });
    // Ready but not yet in place: the targets are untouched, and the
    // temporaries have short names of their own.
    EXPECT_FALSE(fs::exists(dir_ / "a.dat"));
    EXPECT_EQ(leggi(dir_ / "b.sim"), "vecchio");
    for (const std::string& n : elenco()) {
      if (n == "b.sim") continue;
      EXPECT_TRUE(n.starts_with(piattaforma::prefisso_temporanei)) << n;
      // Prefix plus 8 characters, whatever the target's name, which is what lets the 255-byte name
      // below work.
      EXPECT_EQ(n.size(), piattaforma::prefisso_temporanei.size() + 8) << n;
    }
    // The set is destroyed when the block ends, after confirmation; the final listing shows that
    // its destruction left nothing extra.
    insieme.conferma();
  }
  EXPECT_EQ(leggi(dir_ / "a.dat"), std::string("uno,d\0e", 7));
  EXPECT_EQ(leggi(dir_ / "b.sim"), "nuovo");
  EXPECT_EQ(elenco(), (std::vector<std::string>{"a.dat", "b.sim"}));
}

// A rename can still fail once the set is ready (here a directory appears in
// a target's place meanwhile): the message tells which files are new.
TEST_F(CartellaTemporanea, ReplacementFailingHalfwayNamesTheFilesAlreadyReplaced) {
  piattaforma::insieme_file insieme(dir_.string());
  for (const char* n : {"a.dat", "b.sim", "c.dat"})
    insieme.prepara(n, [](const auto& scrivi) { scrivi("nuovo"); });
  // The directory appears after every file is prepared, so the failure can only come from the
  // renames inside conferma.
  fs::create_directory(dir_ / "c.dat");
  fs::create_directory(dir_ / "c.dat" / "occupata");
  try {
    insieme.conferma();
    FAIL() << "no failure";
  } catch (const piattaforma::errore_file& e) {
    EXPECT_EQ(e.file(), (dir_ / "c.dat").string());
    // The reason lists the files already renamed, in order and separated by commas.
    EXPECT_NE(e.motivo().find("gia' sostituiti con i nuovi: a.dat, b.sim"), std::string::npos)
        << e.motivo();
  }
  // a.dat and b.sim hold the new content, c.dat is still the directory, and no temporary remains.
  EXPECT_EQ(elenco(), (std::vector<std::string>{"a.dat", "b.sim", "c.dat"}));
}

// The system's own files, but from the n-th call of one operation on
// (counted over the whole set) that operation fails.
enum class operazione { creazione, scrittura, svuotamento, chiusura, collegamento, rinomina };

// Every cartella it opens wraps the real one and points back here, so a single counter spans all
// files of a set.
class sistema_guasto : public piattaforma::sistema_file {
 public:
  sistema_guasto(operazione quale, int volta) : quale_(quale), volta_(volta) {}

  piattaforma::esito apri(const std::string& directory,
                          std::unique_ptr<piattaforma::cartella_file>& cartella) override {
    std::unique_ptr<piattaforma::cartella_file> vera;
    // A failure to open the real directory is passed on as it is.
    if (piattaforma::esito e = piattaforma::sistema_reale().apri(directory, vera)) return e;
    cartella = std::make_unique<cartella_guasta>(std::move(vera), *this);
    return std::nullopt;
  }

  // Counts a call of `o`: a failure when its turn has come.
  piattaforma::esito guasto(operazione o) {
    // Only calls of the chosen operation are counted, and the counter keeps growing. With volta 3,
    // calls 1 and 2 pass while call 3 and every later one fail.
    if (o != quale_ || ++chiamate_ < volta_) return std::nullopt;
    // The flag is set only for creation. Since every later creation also fails, every temporary
    // name looks taken, as the case name says.
    return piattaforma::guasto{"guasto di prova", o == operazione::creazione};
  }

 private:
  class file_guasto : public piattaforma::file_in_scrittura {
   public:
    file_guasto(std::unique_ptr<piattaforma::file_in_scrittura> vero, sistema_guasto& s)
        : vero_(std::move(vero)), s_(s) {}
    piattaforma::esito scrivi(std::string_view dati) override {
      if (piattaforma::esito e = s_.guasto(operazione::scrittura)) return e;
      return vero_->scrivi(dati);
    }
    piattaforma::esito svuota() override {
      if (piattaforma::esito e = s_.guasto(operazione::svuotamento)) return e;
      return vero_->svuota();
    }
    piattaforma::esito chiudi() override {
      // The real file is closed before the injected failure is reported, so its handle is released
      // either way.
      const piattaforma::esito chiuso = vero_->chiudi();
      if (piattaforma::esito e = s_.guasto(operazione::chiusura)) return e;
      return chiuso;
    }

   private:
    std::unique_ptr<piattaforma::file_in_scrittura> vero_;
    sistema_guasto& s_;
  };

  class cartella_guasta : public piattaforma::cartella_file {
   public:
    cartella_guasta(std::unique_ptr<piattaforma::cartella_file> vera, sistema_guasto& s)
        : vera_(std::move(vera)), s_(s) {}
    // ostacolo and elimina are never failed, so checks and cleanup always reach the real
    // directory.
    piattaforma::esito ostacolo(const std::string& nome) override { return vera_->ostacolo(nome); }
    piattaforma::esito crea(const std::string& temporaneo,
                            std::unique_ptr<piattaforma::file_in_scrittura>& file) override {
      // The failure is counted before the real creation, so a refused creation leaves no file
      // behind.
      if (piattaforma::esito e = s_.guasto(operazione::creazione)) return e;
      std::unique_ptr<piattaforma::file_in_scrittura> vero;
      if (piattaforma::esito e = vera_->crea(temporaneo, vero)) return e;
      file = std::make_unique<file_guasto>(std::move(vero), s_);
      return std::nullopt;
    }
    piattaforma::esito collega(const std::string& nome, const std::string& collegamento) override {
      if (piattaforma::esito e = s_.guasto(operazione::collegamento)) return e;
      return vera_->collega(nome, collegamento);
    }
    piattaforma::esito rinomina(const std::string& temporaneo, const std::string& nome) override {
      if (piattaforma::esito e = s_.guasto(operazione::rinomina)) return e;
      return vera_->rinomina(temporaneo, nome);
    }
    void elimina(const std::string& temporaneo) override { vera_->elimina(temporaneo); }

   private:
    std::unique_ptr<piattaforma::cartella_file> vera_;
    sistema_guasto& s_;
  };

  operazione quale_;
  int volta_;
  int chiamate_ = 0;
};

// Whatever operation of the system fails, and whenever, the files not yet
// replaced keep their old content, the message names the failing file and
// those already replaced, and no temporary is left.
TEST_F(CartellaTemporanea, SetOnAFailingSystemLeavesOldFilesAndNoTemporary) {
  const struct {
    const char* nome;
    operazione quale;
    // Counted over the whole set: with two writes per file, write 3 is the second file's first and
    // write 6 is the third file's last.
    int volta;
    const char* guasto;  // the file the error names; nullptr: the set is replaced
    // Appended to "guasto di prova" to form the expected reason.
    const char* sostituiti;
    int nuovi;  // how many files, in order, hold the new content
  } casi[] = {
      {"every temporary name taken", operazione::creazione, 1, "a.dat", "", 0},
      {"first write of the second file", operazione::scrittura, 3, "b.sim", "", 0},
      {"last write of the third file", operazione::scrittura, 6, "c.dat", "", 0},
      {"flush of the second file", operazione::svuotamento, 2, "b.sim", "", 0},
      {"closing of the first file", operazione::chiusura, 1, "a.dat", "", 0},
      {"rename of the first file", operazione::rinomina, 1, "a.dat", "", 0},
      {"rename of the second file", operazione::rinomina, 2, "b.sim",
       "; gia' sostituiti con i nuovi: a.dat", 1},
      {"rename of the third file", operazione::rinomina, 3, "c.dat",
       "; gia' sostituiti con i nuovi: a.dat, b.sim", 2},
      {"no links to the previous files", operazione::collegamento, 1, nullptr, "", 3},
  };
  const char* nomi[] = {"a.dat", "b.sim", "c.dat"};
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* n : nomi) std::ofstream(dir_ / n) << "vecchio " << n;
    sistema_guasto sistema(c.quale, c.volta);
    try {
      piattaforma::insieme_file insieme(dir_.string(), sistema);
      for (const char* n : nomi)
        insieme.prepara(n, [&](const auto& scrivi) {
          scrivi("nuovo ");
          scrivi(n);
        });
      insieme.conferma();
      // Only the link case gets here: a failing link is not an error, and the whole set is
      // replaced.
      EXPECT_EQ(c.guasto, nullptr);
    } catch (const piattaforma::errore_file& e) {
      ASSERT_NE(c.guasto, nullptr) << e.what();
      EXPECT_EQ(e.file(), piattaforma::percorso(dir_.string(), c.guasto));
      EXPECT_EQ(e.motivo(), std::string("guasto di prova") + c.sostituiti);
    }
    // Every case ends with exactly the three targets and no temporary.
    EXPECT_EQ(elenco(), (std::vector<std::string>{"a.dat", "b.sim", "c.dat"}));
    // A rename failing at the k-th file leaves the first k-1 files new. For example, rename 3
    // leaves a.dat and b.sim new and c.dat old.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(leggi(dir_ / nomi[i]),
                (i < c.nuovi ? "nuovo " : "vecchio ") + std::string(nomi[i]));
  }
}

// Names up to the file system's limit work: the temporary's name never
// grows with its target's.
TEST_F(CartellaTemporanea, ReplaceWorksForTheLongestName) {
  const std::string nome(255, 'n');
  piattaforma::sostituisci_file(piattaforma::percorso(dir_.string(), nome), "x");
  EXPECT_EQ(elenco(), std::vector<std::string>{nome});
}

// The directory must stay as it is, and the error must name it with a non-empty reason.
TEST_F(CartellaTemporanea, ReplaceOntoADirectoryFailsKeepingEverything) {
  fs::create_directory(dir_ / "occupato");
  const std::string f = piattaforma::percorso(dir_.string(), "occupato");
  try {
    piattaforma::sostituisci_file(f, "dati");
    FAIL() << "no failure";
  } catch (const piattaforma::errore_file& e) {
    EXPECT_EQ(e.file(), f);
    EXPECT_FALSE(e.motivo().empty());
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "occupato"));
  EXPECT_EQ(elenco(), std::vector<std::string>{"occupato"});
}

TEST_F(CartellaTemporanea, ReplaceInAMissingDirectoryFailsNamingTheFile) {
  // The missing parent is not created, and nothing appears in the test directory.
  const std::string f = piattaforma::percorso((dir_ / "manca").string(), "a.dat");
  EXPECT_THROW(piattaforma::sostituisci_file(f, "x"), piattaforma::errore_file);
  EXPECT_TRUE(elenco().empty());
}

TEST_F(CartellaTemporanea, NewFileGetsThePermissionsOfAPlainCreate) {
  const std::string f = piattaforma::percorso(dir_.string(), "p.dat");
  piattaforma::sostituisci_file(f, "x");
  std::ofstream((dir_ / "semplice").string()) << "x";
  // A plain ofstream creation is the reference, so both files go through the same process umask.
  EXPECT_EQ(fs::status(f).permissions(), fs::status(dir_ / "semplice").permissions());
}

TEST_F(CartellaTemporanea, ReadAndDelete) {
  const std::string f = piattaforma::percorso(dir_.string(), "l.txt");
  // The limit is the second argument; a missing file throws instead of giving empty content.
  EXPECT_THROW(piattaforma::leggi_file(f, 100), piattaforma::errore_file);
  EXPECT_FALSE(piattaforma::presente(f));
  piattaforma::sostituisci_file(f, std::string("a\0b", 3));
  EXPECT_TRUE(piattaforma::presente(f));
  // Content exactly as long as the limit (3 bytes) is read, NUL included.
  EXPECT_EQ(piattaforma::leggi_file(f, 3), std::string("a\0b", 3));
  piattaforma::elimina_file(f);
  EXPECT_FALSE(piattaforma::presente(f));
  EXPECT_NO_THROW(piattaforma::elimina_file(f));  // already gone
}

// Only a regular file within the limit is read, and anything else is refused
// at once with its reason: nothing blocks, nothing fills the memory.
TEST_F(CartellaTemporanea, ReadRefusesWhatIsNotASaneFileSayingWhy) {
  // Ten bytes sit exactly at the limit of 10 used below and are read; eleven are refused.
  std::ofstream(dir_ / "dieci") << "0123456789";
  std::ofstream(dir_ / "undici") << "0123456789A";
  fs::create_directory(dir_ / "cartella");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  // The link is followed and its target is refused as a character device, so reading never starts
  // on an endless source.
  fs::create_symlink("/dev/zero", dir_ / "zero");
  const std::string troppo_lungo(300, 'x');
  const struct {
    std::string nome;
    std::string motivo;  // empty: read
    // presente is false only for the missing file; the name that is too long still counts as
    // present, and reading it says why.
    bool presente = true;
  } casi[] = {
      {"dieci", ""},
      {"undici", "il file supera il limite di 10 byte"},
      {"cartella", "e' una cartella, non un file"},
      {"fifo", "e' una FIFO (pipe con nome), non un file"},
      {"zero", "e' un dispositivo a caratteri, non un file"},
      {"manca", std::strerror(ENOENT), false},
      {troppo_lungo, std::strerror(ENAMETOOLONG)},
  };
  for (const auto& c : casi) {
    // Trimmed to 10 characters so the 300-character name does not flood the trace.
    SCOPED_TRACE(c.nome.substr(0, 10));
    const std::string f = piattaforma::percorso(dir_.string(), c.nome);
    EXPECT_EQ(piattaforma::presente(f), c.presente);
    try {
      EXPECT_EQ(piattaforma::leggi_file(f, 10), "0123456789");
      EXPECT_EQ(c.motivo, "");
    } catch (const piattaforma::errore_file& e) {
      EXPECT_EQ(e.file(), f);
      EXPECT_EQ(e.motivo(), c.motivo);
    }
  }
}

// Runs `corpo` in a child process and returns its wait status.
template <class funzione>
int in_un_figlio(funzione corpo) {
  // The child leaves through _exit, so the test framework's exit handlers and the copied objects'
  // destructors run only in the parent.
  const pid_t figlio = ::fork();
  if (figlio == 0) {
    corpo();
    ::_exit(0);
  }
  // Stays -1 if waitpid fails, and then matches no expected status.
  int stato = -1;
  ::waitpid(figlio, &stato, 0);
  return stato;
}

TEST_F(CartellaTemporanea, InterruptingSignalRemovesTheTemporariesAndEndsTheProcess) {
  for (const int segnale : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(segnale));
    // a.dat is rewritten with its old content at every iteration, so each signal is checked
    // against the same starting state.
    std::ofstream(dir_ / "a.dat") << "vecchio";
    const int stato = in_un_figlio([&] {
      piattaforma::insieme_file insieme(dir_.string());
      insieme.prepara("b.sim", [](const auto& scrivi) { scrivi("pronto"); });
      insieme.prepara("a.dat", [&](const auto& scrivi) {
        scrivi("a meta'");
        ::raise(segnale);
        scrivi("mai");
      });
      insieme.conferma();
    });
    // The process must end by the very signal raised, not by a normal exit.
    EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == segnale) << stato;
    // Both temporaries are gone, b.sim was never created, and a.dat keeps its old content.
    EXPECT_EQ(elenco(), std::vector<std::string>{"a.dat"});
    EXPECT_EQ(leggi(dir_ / "a.dat"), "vecchio");
  }
}

// A file-size limit is a write failure like a full disk, not a signal that
// ends the process leaving its temporary.
TEST_F(CartellaTemporanea, FileSizeLimitIsAnOrdinaryWriteFailure) {
  const std::string f = piattaforma::percorso(dir_.string(), "grande.dat");
  const int stato = in_un_figlio([&] {
    // A 1000-byte limit against 5000 bytes of data. Exit code 3 means the expected EFBIG error, 4
    // any other error, and 0 no error at all.
    const rlimit limite = {1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limite);
    try {
      piattaforma::sostituisci_file(f, std::string(5000, 'x'));
    } catch (const piattaforma::errore_file& e) {
      ::_exit(e.file() == f && e.motivo() == std::strerror(EFBIG) ? 3 : 4);
    }
  });
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 3) << stato;
  // Neither the target nor the temporary remains.
  EXPECT_TRUE(elenco().empty());
}

// The lock keeps a second holder waiting, and only the holder removes the
// temporaries found in the directory: while the first lives they are its own.
TEST_F(CartellaTemporanea, LockWaitsForItsHolderThenRemovesAbandonedTemporaries) {
  // Named like a temporary (prefix plus 8 characters) as if left by a killed run; L.compattatore-1
  // lacks the prefix and must survive.
  const std::string abbandonato = std::string(piattaforma::prefisso_temporanei) + "abcd1234";
  std::ofstream(dir_ / abbandonato) << "di una corsa uccisa";
  std::ofstream(dir_ / "L.compattatore-1") << "dell'autore";
  std::optional<piattaforma::lucchetto_cartella> primo;
  // Held in an optional so the first lock can be released at a chosen moment with reset.
  primo.emplace(dir_.string());
  // Taking the lock removed the abandoned temporary.
  EXPECT_EQ(elenco(), std::vector<std::string>{"L.compattatore-1"});

  // Created while the first holder lives, so it is that holder's own temporary; the waiting holder
  // must not remove it.
  const std::string vivo = std::string(piattaforma::prefisso_temporanei) + "vivo0000";
  std::ofstream(dir_ / vivo) << "del primo";
  std::atomic<bool> in_attesa = false, preso = false, vivo_in_attesa = false;
  std::thread secondo([&] {
    // The callback runs only when the lock is busy, before waiting, and records whether the live
    // temporary still exists then.
    const piattaforma::lucchetto_cartella l(dir_.string(), [&] {
      vivo_in_attesa = fs::exists(dir_ / vivo);
      in_attesa = true;
    });
    preso = true;
  });
  while (!in_attesa && !preso) std::this_thread::yield();
  EXPECT_TRUE(in_attesa);
  EXPECT_FALSE(preso);
  // Releasing lets the second holder take the lock and remove the live temporary, which is now
  // abandoned.
  primo.reset();
  secondo.join();
  EXPECT_TRUE(vivo_in_attesa);
  EXPECT_EQ(elenco(), std::vector<std::string>{"L.compattatore-1"});
}

}  // namespace
}  // namespace compattatore
