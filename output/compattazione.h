// The compaction: reader, approach marking pass, check codes, then the images
// of the three files. Nothing here touches the disk but through the source.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/modello.h"
#include "output/codifica.h"
#include "sources/fonte.h"
#include "sources/lettore.h"

namespace compattatore {

struct file_compattato {
  std::string nome;  // file name without directory
  // Hands the file's bytes to its argument, in order, in one or more pieces.
  // The track's reads the model: call it while the model is alive and
  // unchanged.
  std::function<void(const scrittore&)> produci;

  // The whole content at once.
  immagine contenuto() const;
};

struct risultato_compattazione {
  // 0 when the scenario compacted; otherwise the number of the run's first
  // error (the model's record holds it whole), which is the one reported.
  std::int32_t errore = 0;
  // In writing order; empty unless errore is 0.
  std::vector<file_compattato> file;
};

// How long each stage took, for `compatta --tempi`.
struct tempo_fase {
  std::string fase;
  double secondi = 0;
};
using registro_tempi = std::vector<tempo_fase>;

// The same stages as a check: the reading goes on after a refused record as
// if it were absent, so that the model's record lists every error and
// warning that can be found, in the order found; nothing is imaged. The first
// error is the one compatta reports. A reading that cannot go on leaves
// `modello::interruzione` saying why, and the later stages do not run.
void controlla(modello& m, fonte_sorgenti& fonte, std::int32_t j);

// The stages of the compaction up to the file images. `j` becomes genera_linea.
// The model's record holds the errors and warnings of the run.
risultato_compattazione compatta(modello& m, fonte_sorgenti& fonte, std::int32_t j,
                                 registro_tempi* tempi = nullptr);

// A whole line: its line source read and its track plotted once, then each
// train compacted (or checked) on its own copy of the line's model, as
// compatta (or controlla) would do with the two sources of that train alone.
class compattazione_linea {
 public:
  // Reads the line source of `fonte`. `controllo`: as controlla reads.
  compattazione_linea(const std::string& nome_linea, fonte_sorgenti& fonte, std::int32_t j,
                      bool controllo, registro_tempi* tempi = nullptr);
  ~compattazione_linea();

  // The model after the line source: what it found, the route, the track.
  const modello& linea() const { return linea_; }
  // False when the line source ended the reading, which linea() tells: no
  // train can be read.
  bool prosegue() const;

  // The train `treno`, whose service source `fonte` gives, into `m` (any
  // model: it becomes a copy of the line's). The result holds the train's
  // files alone, not the track. Calls for different trains may run at once.
  risultato_compattazione compatta_treno(modello& m, const std::string& treno,
                                         fonte_sorgenti& fonte) const;
  void controlla_treno(modello& m, const std::string& treno, fonte_sorgenti& fonte) const;

  // The line's track file, written from linea(); nothing without the track.
  std::optional<file_compattato> tracciato() const;

  // Takes out of a train's record what the line source found, which every
  // train's copy starts with: the line's own record tells it once.
  void togli_la_linea(modello& treno) const;

 private:
  void copia_per(modello& m, const std::string& treno) const;

  modello linea_;
  std::unique_ptr<lettura_linea> lettura_;
  bool controllo_;
};

// Without the track, the track file `file` that an earlier compaction left
// (`dimensione` bytes, nothing when there is none) must still fit the route
// just read: a route length changed since would leave it beside a grid of
// another length. Warns in the model when it does not.
void avvisa_tracciato_rimasto(modello& m, const std::string& file,
                              std::optional<std::uint64_t> dimensione);

// The same for the grid `file` of another train of the line, `treno`,
// compacted earlier (`dimensione` bytes): a grid of another size was made for
// another length of the line. Warns in `avvisi` (which may be `rotta`, the
// model of the line just read) when it does not fit.
void avvisa_griglia_rimasta(const modello& rotta, modello& avvisi, const std::string& file,
                            const std::string& treno, std::uint64_t dimensione);

}  // namespace compattatore
