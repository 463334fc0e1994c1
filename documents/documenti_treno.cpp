/*
 * Builds a train's papers. Each recovery time of the author's file is first matched to the slot of
 * the one station with that name, and every mismatch is collected as an error. If there is any
 * error, no sheet and no order are made. Otherwise the sheet is filled with the recovery times by
 * slot and may add warnings, and the slowdown order is made from the model and the railway objects
 * alone.
 */
#include "documents/documenti_treno.h"

#include "sources/voci.h"

namespace compattatore {

namespace {

// The recovery times by station slot. A name is the station's as the
// service source writes it, and must be one station's alone.
std::map<int, std::string> recuperi_per_stazione(const oggetti_ferroviari& o,
                                                 const dati_documenti& d,
                                                 std::vector<errore_documenti>& errori) {
  // The line that gave each slot its time, kept so a second time for that slot can name it.
  std::map<int, std::string> per_slot;
  std::map<int, std::int32_t> righe;
  for (const recupero& r : d.recuperi) {
    const std::string nome = "\"" + leggibile(r.stazione) + "\"";
    std::vector<const stazione*> trovate;
    // An exact byte comparison with the service source's name: case and spaces must match.
    for (const stazione& s : o.stazioni)
      if (s.nome == r.stazione) trovate.push_back(&s);
    if (trovate.empty()) {
      errori.push_back({r.riga, "recupero: nessuna stazione del treno si chiama " + nome});
    } else if (trovate.size() > 1) {
      // Only the first two matching slots are named, even when more stations share the name.
      errori.push_back({r.riga, "recupero: le stazioni " + std::to_string(trovate[0]->slot) +
                                    " e " + std::to_string(trovate[1]->slot) + " si chiamano " +
                                    nome + ", il recupero non dice quale"});
    } else if (const auto gia = righe.find(trovate[0]->slot); gia != righe.end()) {
      errori.push_back(
          {r.riga, "recupero di " + nome + " gia' dato alla riga " + std::to_string(gia->second)});
    } else {
      per_slot[trovate[0]->slot] = r.tempo;
      righe[trovate[0]->slot] = r.riga;
    }
  }
  return per_slot;
}

}  // namespace

documenti_treno fai_documenti(const modello& m, const oggetti_ferroviari& o,
                              const dati_documenti& d) {
  documenti_treno t;
  const std::map<int, std::string> recuperi = recuperi_per_stazione(o, d, t.errori);
  // No papers are made from a partial set of recovery times.
  if (!t.errori.empty()) return t;
  t.scheda = righe_scheda_treno(m, o, d, recuperi, t.avvertenze);
  t.rallentamenti = righe_ordine_rallentamenti(m, o);
  return t;
}

}  // namespace compattatore
