#include "disegno/scena.h"

#include "model/descrizione_campi.h"

namespace compattatore {

scena leggi_scena(const modello& m) {
  scena s;
  s.celle_in_griglia = static_cast<std::int32_t>(m.celle.size());
  s.lunghezza_percorso = m.griglia_dimensionata() ? m.lunghezza_griglia - margine_griglia
                                                  : m.tabella_servizio[slot_treno].valore_2;
  s.oggetti = trova_oggetti(m);
  s.quote = profilo_quote(m.celle);
  return s;
}

std::vector<punto_quota> profilo_quote(const std::vector<cella>& celle) {
  std::vector<punto_quota> r;
  if (celle.empty()) return r;
  std::int64_t quota = 0;
  std::int32_t pendenza_prima = 0;
  for (std::size_t k = 0; k < celle.size(); ++k) {
    const std::int32_t pendenza = pendenza_per_mille(celle[k].pendenza);
    const std::int32_t metro = static_cast<std::int32_t>(k) * metri_cella;
    if (k == 0 || pendenza != pendenza_prima) r.push_back({metro, quota});
    quota += std::int64_t{pendenza} * metri_cella / 10;
    pendenza_prima = pendenza;
  }
  r.push_back({static_cast<std::int32_t>(celle.size()) * metri_cella, quota});
  return r;
}

}  // namespace compattatore
