/*
 * Gathers what the drawings need from a model into a scena. leggi_scena sets the grid size and the
 * route length, then fills in the objects, the altitude profile and the drawing's end.
 * fine_disegno works out that end from the route length. profilo_quote turns the per-cell
 * gradients into altitude points.
 */
#include "disegno/scena.h"

#include <algorithm>

#include "model/descrizione_campi.h"

namespace compattatore {

scena leggi_scena(const modello& m) {
  scena s;
  s.celle_in_griglia = static_cast<std::int32_t>(m.celle.size());
  // A sized grid gives the route length as the grid's length less its margin; otherwise the length
  // falls back to the one kept in the service table's train slot.
  s.lunghezza_percorso = m.griglia_dimensionata() ? m.lunghezza_griglia - margine_griglia
                                                  : m.tabella_servizio[slot_treno].valore_2;
  s.oggetti = trova_oggetti(m);
  s.quote = profilo_quote(m.celle);
  s.fine_disegno = fine_disegno(m, s.lunghezza_percorso);
  return s;
}

std::int32_t fine_disegno(const modello& m, std::int32_t lunghezza) {
  const std::int64_t griglia = static_cast<std::int64_t>(m.celle.size()) * metri_cella;
  // No length, or one that reaches the grid's end, draws the whole grid.
  if (lunghezza <= 0 || lunghezza >= griglia) return static_cast<std::int32_t>(griglia);
  std::int64_t ultimo = lunghezza;
  // Each laid record counts to its own end or to the end of its last cell, whichever is later, but
  // only when that lies past the route's end.
  for (const record_posato& r : m.posati) {
    // A fill's row reaches past its own cell, but only its position is its own.
    const std::int64_t cella = std::max(r.cella, r.cella_fine);
    const std::int64_t fino = std::max(r.fine, cella >= 0 ? inizio_cella(cella + 1) : r.fine);
    if (fino > lunghezza) ultimo = std::max(ultimo, fino);
  }
  // The check points the marking pass adds, and any event a record put.
  for (std::size_t k = static_cast<std::size_t>(lunghezza / metri_cella); k < m.celle.size(); ++k)
    if (m.celle[k].tipo_cella != cella_vuota)
      ultimo = std::max(ultimo, inizio_cella(static_cast<std::int64_t>(k) + 1));
  // The extra run past the last thing found is a fiftieth of the route, at least two cells: a
  // 10000 m route gets max(200, 100) = 200 m.
  if (ultimo > lunghezza) ultimo += std::max<std::int64_t>(lunghezza / 50, 2 * metri_cella);
  return static_cast<std::int32_t>(std::min(ultimo, griglia));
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
    // A gradient g per mille over a 50 m cell raises the altitude by g·5 cm, so g·metri_cella/10;
    // the test's 10 per mille gives 50 cm a cell.
    quota += std::int64_t{pendenza} * metri_cella / 10;
    pendenza_prima = pendenza;
  }
  // A closing point at the grid's end carries the final altitude, so the line reaches the last
  // cell's end even when nothing changes there.
  r.push_back({static_cast<std::int32_t>(celle.size()) * metri_cella, quota});
  return r;
}

}  // namespace compattatore
