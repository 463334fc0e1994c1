// What the commands that work on a whole line (`compatta DIR LINEA`,
// `controlla DIR LINEA`) share beside the trains found (treni_linea.h): the
// threads, the record each train tells of its own, the compacted files left
// behind, and the dependency file for make.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/modello.h"
#include "output/compattazione.h"

namespace compattatore {

// The threads a line's trains are worked on by default: the machine's cores.
unsigned fili_della_macchina();

// A train's record of its own, without its cells and table: what the line
// source found is the line's to tell, once (compattazione_linea::togli_la_linea),
// and what the later stages of every train find again in the line source is
// told by the first train that finds it.
class registri_dei_treni {
 public:
  explicit registri_dei_treni(const compattazione_linea& linea) : linea_(linea) {}

  // The record of `treno` alone, in a model that holds nothing else; called
  // on any thread.
  modello registro(modello&& treno) const;
  // Takes out of `registro` what an earlier train handed here told of the
  // line source; called in the trains' order.
  void senza_ripetizioni(modello& registro);

 private:
  const compattazione_linea& linea_;
  std::set<std::string> dette_;
};

// The compacted files of a line's trains in `directory` (LINEA_TRENO.sim and
// LINEA_TRENO.dat, by train), without the names another line of the
// directory could claim too.
struct compattati_del_treno {
  std::string treno;
  std::vector<std::string> file;
};
std::vector<compattati_del_treno> compattati_della_linea(const std::string& directory,
                                                         const std::string& linea);

// The compacted files of trains that are not among `treni` (their service
// source is gone), each told on standard error as the command's: they stay
// where they are.
void avvisa_compattati_senza_sorgente(const std::string& directory, const std::string& linea,
                                      const std::vector<std::string>& treni,
                                      const std::string& comando);

// The grids of the line's trains in `directory`, but `escluso`'s, must fit
// the route just read into `rotta`: one of another size was compacted for
// another length of the line. Warns in `avvisi` (which may be `rotta`) for
// each.
void avvisa_griglie_di_altra_linea(const modello& rotta, modello& avvisi,
                                   const std::string& directory, const std::string& linea,
                                   const std::string& escluso);

// The make-style dependency file of a line compacted whole: each output
// and the sources it was built from, then `file` itself with every source,
// and each service source as a target of its own, so that make goes on when
// one is removed. Paths as `directory` gives them.
std::string testo_dipendenze(const std::string& file, const std::string& directory,
                             const std::string& linea, bool con_tracciato,
                             const std::vector<std::string>& treni);

}  // namespace compattatore
