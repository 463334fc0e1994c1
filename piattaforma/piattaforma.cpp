// The platform layer's part that is the same on every system: the
// replacement of a set of files and the reading of a file, over the
// operations of sistema_file.h and primitive.h.
#include "piattaforma/piattaforma.h"

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "piattaforma/primitive.h"
#include "piattaforma/sistema_file.h"

namespace compattatore::piattaforma {

namespace {

// The prefix and eight random characters: short whatever the target's name,
// and unlikely to meet another run's in the same directory (that would only
// cost another draw).
std::string nome_temporaneo() {
  static std::mt19937_64 caso{std::random_device{}()};
  static constexpr char cifre[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string nome(prefisso_temporanei);
  for (int i = 0; i < 8; ++i) nome += cifre[caso() % (sizeof cifre - 1)];
  return nome;
}

// Draws temporary names until `crea` makes a file under one (its name then
// in `nome`), or fails for another reason than a name already taken, or a
// hundred draws more were all taken.
template <class funzione>
esito con_nome_nuovo(std::string& nome, funzione crea) {
  esito e;
  for (int tentativo = 0; tentativo <= 100; ++tentativo) {
    nome = nome_temporaneo();
    e = crea(nome);
    if (!e || !e->nome_preso) break;
  }
  return e;
}

// A replacement that failed after others of its set had succeeded.
std::string motivo_con_sostituiti(std::string motivo, const std::vector<std::string>& sostituiti) {
  for (std::size_t i = 0; i < sostituiti.size(); ++i)
    motivo += (i == 0 ? "; gia' sostituiti con i nuovi: " : ", ") + sostituiti[i];
  return motivo;
}

}  // namespace

std::jthread filo_di_lavoro(std::function<void(std::stop_token)> lavoro) {
  // A new thread starts with its creator's signal mask.
  const interruzioni_trattenute trattenute;
  return std::jthread(std::move(lavoro));
}

std::string directory_di(const std::string& file) {
  const std::size_t barra = file.find_last_of(separatori);
  if (barra == std::string::npos) return ".";
  return file.substr(0, barra == 0 ? 1 : barra);
}

std::string nome_di(const std::string& file) {
  const std::size_t barra = file.find_last_of(separatori);
  return barra == std::string::npos ? file : file.substr(barra + 1);
}

struct insieme_file::stato {
  struct pronto {
    std::string nome;
    std::string temporaneo;  // empty once renamed or removed
  };

  explicit stato(std::string d, sistema_file& s) : sistema(s), directory(std::move(d)) {}

  sistema_file& sistema;
  std::string directory;
  std::unique_ptr<cartella_file> cartella;  // opened by the first prepara
  std::vector<pronto> pronti;
  // The files being replaced, linked under temporary names until the set is
  // in place: a rename that dropped a file's last link would free its data
  // (several ms for a long track) between two renames.
  std::vector<std::string> precedenti;

  std::string file(const std::string& nome) const { return percorso(directory, nome); }

  void rimuovi(std::string& temporaneo) {
    if (temporaneo.empty()) return;
    cartella->elimina(temporaneo);
    temporaneo.clear();
  }

  void scarta() {
    const interruzioni_trattenute trattenute;
    for (pronto& p : pronti) rimuovi(p.temporaneo);
    pronti.clear();
    for (std::string& t : precedenti) rimuovi(t);
    precedenti.clear();
  }

  ~stato() { scarta(); }
};

insieme_file::insieme_file(std::string directory)
    : insieme_file(std::move(directory), sistema_reale()) {}

insieme_file::insieme_file(std::string directory, sistema_file& sistema)
    : stato_(std::make_unique<stato>(std::move(directory), sistema)) {
  installa_gestore_interruzioni();
}

insieme_file::~insieme_file() = default;

void insieme_file::prepara(const std::string& nome, const produttore& produci) {
  stato& s = *stato_;
  const std::string file = s.file(nome);
  if (!s.cartella) {
    if (const esito e = s.sistema.apri(s.directory, s.cartella)) throw errore_file(file, e->motivo);
  }
  // What would refuse only the rename is found now, while every previous
  // file is as it was.
  if (const esito e = s.cartella->ostacolo(nome)) {
    s.scarta();
    throw errore_file(file, e->motivo);
  }
  std::unique_ptr<file_in_scrittura> scritto;
  {
    const interruzioni_trattenute trattenute;
    std::string temporaneo;
    const esito e = con_nome_nuovo(
        temporaneo, [&](const std::string& t) { return s.cartella->crea(t, scritto); });
    if (e) {
      s.scarta();
      throw errore_file(file, e->motivo);
    }
    s.pronti.push_back({nome, temporaneo});
  }
  // The first failed write is kept; the pieces after it are dropped.
  esito errore;
  try {
    produci([&](std::string_view pezzo) {
      if (!errore) errore = scritto->scrivi(pezzo);
    });
  } catch (...) {
    scritto.reset();
    s.scarta();
    throw;
  }
  if (!errore) errore = scritto->svuota();
  const esito chiusura = scritto->chiudi();
  if (!errore) errore = chiusura;
  if (errore) {
    s.scarta();
    throw errore_file(file, errore->motivo);
  }
}

void insieme_file::conferma() {
  stato& s = *stato_;
  // An interruption that comes now waits until the last file is in place.
  const interruzioni_trattenute trattenute;
  // Where links cannot be made (no previous file, a file system or a system
  // without them), the rename alone does.
  for (const stato::pronto& p : s.pronti) {
    std::string collegamento;
    const esito e = con_nome_nuovo(
        collegamento, [&](const std::string& c) { return s.cartella->collega(p.nome, c); });
    if (!e) s.precedenti.push_back(collegamento);
  }
  std::vector<std::string> sostituiti;
  for (stato::pronto& p : s.pronti) {
    if (const esito e = s.cartella->rinomina(p.temporaneo, p.nome)) {
      const std::string file = s.file(p.nome);
      s.scarta();
      throw errore_file(file, motivo_con_sostituiti(e->motivo, sostituiti));
    }
    p.temporaneo.clear();
    sostituiti.push_back(p.nome);
  }
  s.pronti.clear();
  // The replaced files' data goes with the links, when the object does.
}

void sostituisci_file(const std::string& file, std::string_view contenuto) {
  insieme_file insieme(directory_di(file));
  insieme.prepara(nome_di(file), [contenuto](const auto& scrivi) { scrivi(contenuto); });
  insieme.conferma();
}

std::vector<std::string> file_della_cartella(const std::string& directory) {
  std::vector<std::string> nomi = nomi_file_cartella(directory);
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

std::string leggi_file(const std::string& file, std::size_t limite) {
  const std::unique_ptr<file_in_lettura> letto = apri_da_leggere(file, limite);
  std::string contenuto;
  contenuto.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(letto->dimensione(), limite)));
  // A file that grows while it is read still stops at the limit.
  char buffer[65536];
  for (;;) {
    std::size_t n = 0;
    if (const esito e = letto->leggi(buffer, sizeof buffer, n)) throw errore_file(file, e->motivo);
    if (n == 0) break;
    if (n > limite - contenuto.size()) throw errore_file(file, testo_oltre_limite(limite));
    contenuto.append(buffer, n);
  }
  return contenuto;
}

}  // namespace compattatore::piattaforma
