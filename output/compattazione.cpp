/*
 * Runs the compaction and the check of a scenario over a model. The sources are read first, then
 * marca_abbattimenti marks the approaches and timbra_codici stamps the check codes. compatta then
 * turns the model into file producers, unless an error was recorded. compattazione_linea reads a
 * line source once and gives each train a copy of that model, so trains go through the same steps
 * as compatta and controlla without reading the line again. Two free functions warn when a track
 * or grid left on disk by an earlier run does not fit the route just read.
 */
#include "output/compattazione.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "model/nomi_file.h"
#include "output/codici_gara.h"
#include "output/file_griglia.h"
#include "output/file_tabella.h"
#include "output/file_tracciato.h"
#include "output/marcatura.h"

namespace compattatore {

namespace {

// Adds the time since the last mark to the register, when there is one.
class cronometro {
 public:
  // Without a register every mark does nothing. The first phase counts from construction.
  explicit cronometro(registro_tempi* tempi) : tempi_(tempi) {}
  // Each mark records the time since the previous one and restarts from now, so the phases add up
  // to no more than the whole run.
  void fase(const char* nome) {
    if (tempi_ == nullptr) return;
    const auto adesso = std::chrono::steady_clock::now();
    tempi_->push_back({nome, std::chrono::duration<double>(adesso - inizio_).count()});
    inizio_ = adesso;
  }

 private:
  registro_tempi* tempi_;
  std::chrono::steady_clock::time_point inizio_ = std::chrono::steady_clock::now();
};

// A producer that hands over an image built whole.
std::function<void(const scrittore&)> intera(immagine img) {
  // The image moves into the producer, so contenuto() can be called more than once and gives the
  // same bytes each time.
  return [img = std::move(img)](const scrittore& scrivi) { scrivi(img); };
}

}  // namespace

// Gathers the pieces the producer hands over, in order, into one image.
immagine file_compattato::contenuto() const {
  immagine out;
  produci([&out](std::string_view pezzo) { out.append(pezzo); });
  return out;
}

namespace {

// What a check does once the sources are read.
void controlla_dopo_la_lettura(modello& m) {
  // A reading already interrupted keeps its own reason, and the later stages do not run.
  if (!m.interruzione.empty()) return;
  // Without a grid there is nothing to mark or stamp, so the check ends with this reason.
  if (!m.griglia_dimensionata()) {
    m.interruzione = "la griglia non e' stata dimensionata";
    return;
  }
  marca_abbattimenti(m);
  // The result is not needed: a refusal is already in the model's record, which is what a check
  // reports.
  timbra_codici(m);
}

// The track file, straight from the model: its image would double the
// memory of a long route.
file_compattato file_tracciato(const modello& m) {
  // The producer keeps a reference to m.tracciato and writes from it only when called, so m must
  // still be alive and unchanged then.
  return {nome_file_tracciato(m.nome_linea),
          [&t = m.tracciato](const scrittore& scrivi) { produci_tracciato(t, scrivi); }};
}

// The compaction once the sources are read: the files of the train, and the
// track's first when `con_tracciato`.
risultato_compattazione compatta_dopo_la_lettura(modello& m, cronometro& cronometro,
                                                 bool con_tracciato);

}  // namespace

// The errors are cleared and the table emptied before reading, so a reused model carries nothing
// from an earlier run.
void controlla(modello& m, fonte_sorgenti& fonte, std::int32_t j) {
  m.genera_linea = j;
  m.azzera_errori();
  m.svuota_tabella();
  controlla_dati(m, fonte);
  controlla_dopo_la_lettura(m);
}

risultato_compattazione compatta(modello& m, fonte_sorgenti& fonte, std::int32_t j,
                                 registro_tempi* tempi) {
  cronometro cronometro(tempi);
  m.genera_linea = j;
  m.azzera_errori();
  m.svuota_tabella();

  // The only phase that reads the sources, so "lettura" holds all the reading time.
  memorizza_dati(m, fonte);
  cronometro.fase("lettura");
  // The track file is produced only when j, now genera_linea, is nonzero.
  return compatta_dopo_la_lettura(m, cronometro, m.genera_linea != 0);
}

namespace {

risultato_compattazione compatta_dopo_la_lettura(modello& m, cronometro& cronometro,
                                                 bool con_tracciato) {
  // A reader that stopped before the route length has left no grid to work on.
  if (!m.griglia_dimensionata()) {
    // Every reader that leaves no grid also records an error; a missing error means a broken
    // invariant, not a bad scenario.
    if (m.primo_errore() == nullptr)
      throw std::logic_error("griglia non dimensionata senza errore");
    return {m.primo_errore()->codice, {}};
  }

  marca_abbattimenti(m);
  cronometro.fase("marcatura");
  timbra_codici(m);
  cronometro.fase("codici");

  // A scenario with a recorded error is never written: the simulator would
  // load a half-read model as if it were sound. The first error is the one
  // reported; what follows it may only be its consequence.
  if (m.primo_errore() != nullptr) return {m.primo_errore()->codice, {}};

  // The writing order is track first, then the service table, then the cells.
  risultato_compattazione r;
  if (con_tracciato) r.file.push_back(file_tracciato(m));
  r.file.push_back({nome_file_tabella(m.nome_linea, m.numero_treno),
                    intera(immagine_tabella(m.tabella_servizio))});
  r.file.push_back(
      {nome_file_celle(m.nome_linea, m.numero_treno), intera(immagine_celle(m.celle))});
  return r;
}

}  // namespace

compattazione_linea::compattazione_linea(const std::string& nome_linea, fonte_sorgenti& fonte,
                                         std::int32_t j, bool controllo, registro_tempi* tempi)
    : controllo_(controllo) {
  cronometro cronometro(tempi);
  linea_.nome_linea = nome_linea;
  linea_.genera_linea = j;
  linea_.azzera_errori();
  linea_.svuota_tabella();
  // The line reading is kept, because each train's service source is read through it later.
  lettura_ = std::make_unique<lettura_linea>(linea_, fonte, controllo);
  cronometro.fase("lettura della linea");
}

compattazione_linea::~compattazione_linea() = default;

bool compattazione_linea::prosegue() const {
  return lettura_->prosegue();
}

// The whole line model is copied, its record included; togli_la_linea relies on this.
void compattazione_linea::copia_per(modello& m, const std::string& treno) const {
  m = linea_;
  m.numero_treno = treno;
}

risultato_compattazione compattazione_linea::compatta_treno(modello& m, const std::string& treno,
                                                            fonte_sorgenti& fonte) const {
  // A line read for checking cannot compact, and a line read for compacting cannot check.
  if (controllo_) throw std::logic_error("compatta_treno su una linea letta per il controllo");
  copia_per(m, treno);
  lettura_->leggi_servizio(m, fonte);
  // Train phases are not timed, so the marks cost nothing.
  cronometro cronometro(nullptr);
  return compatta_dopo_la_lettura(m, cronometro, /*con_tracciato=*/false);
}

void compattazione_linea::controlla_treno(modello& m, const std::string& treno,
                                          fonte_sorgenti& fonte) const {
  if (!controllo_) throw std::logic_error("controlla_treno su una linea letta per compattare");
  copia_per(m, treno);
  lettura_->leggi_servizio(m, fonte);
  controlla_dopo_la_lettura(m);
}

std::optional<file_compattato> compattazione_linea::tracciato() const {
  // No track is produced when genera_linea is 0, matching compatta.
  if (linea_.genera_linea == 0) return std::nullopt;
  return file_tracciato(linea_);
}

// Each train's record starts with the line's errors and warnings. Removing that many from the
// front, and subtracting the line's counts, leaves only what the train's own source added.
void compattazione_linea::togli_la_linea(modello& treno) const {
  const auto togli = [](auto& elenco, std::size_t n) {
    // std::min keeps the erase inside a record shorter than the line's.
    elenco.erase(elenco.begin(),
                 elenco.begin() + static_cast<std::ptrdiff_t>(std::min(n, elenco.size())));
  };
  togli(treno.errori, linea_.errori.size());
  togli(treno.avvertenze, linea_.avvertenze.size());
  treno.numero_errori -= linea_.numero_errori;
  treno.numero_avvertenze -= linea_.numero_avvertenze;
  treno.numero_errori_autore -= linea_.numero_errori_autore;
}

void avvisa_tracciato_rimasto(modello& m, const std::string& file,
                              std::optional<std::uint64_t> dimensione) {
  // Only three sizes fit: attesa, attesa + byte_metro_pieno_in_piu and attesa + 2 ×
  // byte_metro_pieno_in_piu. Any other size warns, 0 included, and no file warns of nothing.
  const std::uint64_t attesa = dimensione_file_tracciato(m.lunghezza_griglia);
  if (!dimensione) return;
  // A curve ending on one of the last two metres plots them too.
  for (std::uint64_t pieni = 0; pieni <= 2; ++pieni)
    if (*dimensione == attesa + pieni * byte_metro_pieno_in_piu) return;
  // The route length in the message is valore_2 of slot_treno, in metres, the same length the
  // expected size follows from.
  m.registra_avvertenza(file, 0,
                        "il tracciato gia' presente e' di " + std::to_string(*dimensione) +
                            " byte, ma per un percorso di " +
                            std::to_string(m.tabella_servizio[slot_treno].valore_2) +
                            " m ne servono " + std::to_string(attesa) +
                            ": e' di un'altra lunghezza del percorso (compattate senza "
                            "--senza-tracciato)");
}

void avvisa_griglia_rimasta(const modello& rotta, modello& avvisi, const std::string& file,
                            const std::string& treno, std::uint64_t dimensione) {
  // A route with no grid has no size to compare with, so nothing is warned.
  if (!rotta.griglia_dimensionata()) return;
  const std::uint64_t attesa = dimensione_file_celle(rotta.numero_celle);
  // Only an exact match fits. The tests take the expected size as (numero_celle + 1) × 15 bytes,
  // so one cell more or less already warns.
  if (dimensione == attesa) return;
  avvisi.registra_avvertenza(
      file, 0,
      "la griglia del treno " + treno + " e' di " + std::to_string(dimensione) +
          " byte, ma per un percorso di " +
          std::to_string(rotta.tabella_servizio[slot_treno].valore_2) + " m ne servono " +
          std::to_string(attesa) +
          ": la linea e' cambiata da quando il treno e' stato compattato (compattate la linea "
          "intera: compattatore compatta DIR " +
          rotta.nome_linea + ")");
}

}  // namespace compattatore
