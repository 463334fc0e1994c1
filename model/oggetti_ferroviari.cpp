/*
 * Rebuilds a route's railway objects from a cell grid: slowdowns with their end, warning point and
 * pre-warnings, point events, stops, and the service table's stations. A ricerca's claimed-cell
 * mask is the state shared between the two passes: every slowdown claims its cells first, and the
 * second pass leaves claimed cells out of the point events. The overload taking a whole model then
 * links each object to the record its author wrote. The remaining functions turn records into
 * phrases and look objects up by metre or cell.
 */
#include "model/oggetti_ferroviari.h"

#include <algorithm>
#include <tuple>

#include "model/collocazione.h"
#include "model/testo_valori.h"

namespace compattatore {

namespace {

// Cells from a slowdown's start back to its warning point.
constexpr std::int64_t celle_fino_al_punto_di_avviso =
    static_cast<std::int64_t>(distanza_avviso) / metri_cella;

// The search over one grid: the cells the slowdowns found so far claimed.
class ricerca {
 public:
  // One claim flag per cell, all false at first. The ricerca keeps a reference, so the grid must
  // outlive it.
  explicit ricerca(const std::vector<cella>& celle) : celle_(celle), prese_(celle.size()) {}

  bool presa(std::size_t k) const { return prese_[k]; }

  rallentamento dal_suo_inizio(std::int32_t s) {
    const cella& inizio = celle_[static_cast<std::size_t>(s)];
    rallentamento r;
    r.inizio = s;
    r.velocita = inizio.dato_1;
    r.d_v = inizio.dato_2;
    r.f_tt = inizio.dato_3;
    // The end is the first unclaimed end cell after the start. The search stops at the next start
    // cell, leaving `fine` empty for a slowdown with no end before it. An end claimed by an
    // earlier slowdown is passed over.
    for (std::size_t k = static_cast<std::size_t>(s) + 1; k < celle_.size(); ++k) {
      if (celle_[k].tipo_cella == cella_inizio_rallentamento) break;
      if (celle_[k].tipo_cella == cella_fine_rallentamento && !prese_[k]) {
        r.fine = static_cast<std::int32_t>(k);
        break;
      }
    }
    // The warning point is looked for exactly celle_fino_al_punto_di_avviso cells before the
    // start. Only if none is there is it looked for one cell either side, the earlier cell
    // winning.
    const std::int64_t atteso = s - celle_fino_al_punto_di_avviso;
    r.punto_di_avviso = cerca(atteso, atteso, cella_avviso_rallentamento);
    if (!r.punto_di_avviso)
      r.punto_di_avviso = cerca(atteso - 1, atteso + 1, cella_avviso_rallentamento);
    if (r.punto_di_avviso) {
      prendi(*r.punto_di_avviso);
      // Pre-warnings are looked for only with a warning point: each unclaimed one in the
      // celle_di_avviso cells before it, in increasing order.
      for (std::int64_t k = *r.punto_di_avviso - celle_di_avviso; k < *r.punto_di_avviso; ++k)
        if (const auto p = cerca(k, k, cella_preavviso_rallentamento)) {
          prendi(*p);
          r.preavvisi.push_back(*p);
        }
    }
    // Claimed here so that a later slowdown's end search passes over this cell.
    if (r.fine) prendi(*r.fine);
    return r;
  }

 private:
  // The first cell from `da` to `a` of type `tipo` that no slowdown claimed.
  std::optional<std::int32_t> cerca(std::int64_t da, std::int64_t a, std::uint8_t tipo) const {
    // Clamped to 0 and to the grid's end, so windows reaching before cell 0 near the route's start
    // are searched only where cells exist.
    for (std::int64_t k = std::max<std::int64_t>(da, 0);
         k <= a && k < static_cast<std::int64_t>(celle_.size()); ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (celle_[i].tipo_cella == tipo && !prese_[i]) return static_cast<std::int32_t>(k);
    }
    return std::nullopt;
  }
  void prendi(std::int32_t k) { prese_[static_cast<std::size_t>(k)] = true; }

  const std::vector<cella>& celle_;
  std::vector<bool> prese_;
};

}  // namespace

zona_celle rallentamento::zona() const {
  // The first pre-warning is the lowest, since they are pushed in increasing order. The min still
  // covers a warning point that lies past the start.
  const std::int32_t primo =
      !preavvisi.empty() ? preavvisi.front() : punto_di_avviso.value_or(inizio);
  return {std::min(primo, inizio), ultima_cella()};
}

oggetti_ferroviari trova_oggetti(const std::vector<cella>& celle, const tabella_voci* tabella) {
  oggetti_ferroviari o;
  ricerca r(celle);
  // Start cells are taken in increasing order, so where two slowdowns could claim the same cell,
  // the earlier one gets it.
  for (std::size_t k = 0; k < celle.size(); ++k)
    if (celle[k].tipo_cella == cella_inizio_rallentamento)
      o.rallentamenti.push_back(r.dal_suo_inizio(static_cast<std::int32_t>(k)));

  for (std::size_t k = 0; k < celle.size(); ++k) {
    const cella& c = celle[k];
    const auto ik = static_cast<std::int32_t>(k);
    switch (c.tipo_cella) {
      case cella_vuota:
      case cella_montagna:
      case cella_inizio_rallentamento:
        continue;
      case cella_fermata:
        // try_emplace keeps the first stop cell found for a station slot (dato_1). Its zone
        // reaches celle_di_avviso cells back. Stops never become point events.
        o.fermate.try_emplace(c.dato_1, fermata{ik, {ik - celle_di_avviso, ik}});
        continue;
      default:
        break;
    }
    // Cells claimed by a slowdown (ends, warning points, pre-warnings) are skipped here.
    if (r.presa(k)) continue;
    evento_puntuale e{ik, c.tipo_cella, {ik, ik}, std::nullopt, std::nullopt};
    // A signal's zone reaches twice celle_di_avviso cells back.
    if (c.tipo_cella == cella_segnale) e.zona.da = ik - 2 * celle_di_avviso;
    // A board's text comes from slot dato_1, or is empty for an out-of-range slot. Without a
    // table, `testo` is left unset.
    if (c.tipo_cella == cella_cartello && tabella != nullptr)
      e.testo = c.dato_1 >= 0 && c.dato_1 < numero_voci
                    ? (*tabella)[static_cast<std::size_t>(c.dato_1)].testo
                    : std::string();
    o.eventi.push_back(std::move(e));
  }

  o.primo_cartello = primo_cartello(celle);
  if (tabella == nullptr) return o;
  const voce_servizio vuota{};
  // Stations fill slots from 1 up. The walk stops at the first all-empty slot or at the lowest
  // board-text slot; a slot named by a stop gets that stop's cell.
  for (int slot = 1; slot < o.primo_cartello; ++slot) {
    const voce_servizio& v = (*tabella)[static_cast<std::size_t>(slot)];
    if (v == vuota) break;
    const auto f = o.fermate.find(slot);
    o.stazioni.push_back({slot, v.testo, v.tipo_voce, v.valore_3, v.valore_1, v.valore_2, v.orario,
                          f == o.fermate.end() ? std::nullopt : std::optional(f->second.cella),
                          std::nullopt});
  }
  return o;
}

namespace {

// The kind of record that writes a point event of this type, if any.
std::optional<genere_record> genere_di(std::uint8_t tipo) {
  switch (tipo) {
    case cella_segnale:
      return genere_record::segnale;
    case cella_indicatore_v_max:
      return genere_record::indicatore;
    case cella_cartello:
      return genere_record::cartello;
    case cella_abbattimento:
    case cella_abbattimento_nullo:
      return genere_record::abbattimento;
    default:
      return std::nullopt;
  }
}

bool nella_cella(std::int64_t cella, std::int64_t metro) {
  return metro >= inizio_cella(cella) && metro < inizio_cella(cella + 1);
}

}  // namespace

oggetti_ferroviari trova_oggetti(const modello& m) {
  // The cell objects come first; everything below only attaches records to them.
  oggetti_ferroviari o = trova_oggetti(m.celle, &m.tabella_servizio);
  // A cell's event names its record's line; the line and the kind give the
  // record. Stations take the slots from 1 up in the order they were read.
  std::map<std::tuple<fonte_origine, std::int32_t, genere_record>, const record_posato*> per_riga;
  std::vector<const record_posato*> stazioni;
  for (const record_posato& r : m.posati) {
    // try_emplace keeps the first record read for each source, line and kind.
    per_riga.try_emplace({r.da.fonte, r.da.riga, r.genere}, &r);
    if (r.genere == genere_record::stazione) stazioni.push_back(&r);
  }
  const auto record_della_cella = [&](std::int64_t k,
                                      genere_record g) -> std::optional<record_posato> {
    // A cell outside the origins gets no record.
    if (k < 0 || k >= std::ssize(m.origini)) return std::nullopt;
    const origine& d = m.origini[static_cast<std::size_t>(k)].evento;
    const auto i = per_riga.find({d.fonte, d.riga, g});
    if (i == per_riga.end()) return std::nullopt;
    return *i->second;
  };
  for (rallentamento& r : o.rallentamenti)
    r.record = record_della_cella(r.inizio, genere_record::rallentamento);
  for (evento_puntuale& e : o.eventi)
    if (const std::optional<genere_record> g = genere_di(e.tipo))
      e.record = record_della_cella(e.cella, *g);
  for (stazione& s : o.stazioni)
    if (s.slot >= 1 && static_cast<std::size_t>(s.slot) <= stazioni.size())
      s.record = *stazioni[static_cast<std::size_t>(s.slot) - 1];
  return o;
}

std::int64_t posizione_scritta(const evento_puntuale& e) {
  // Without a record the position is estimated from the cell. An abbattimento uses its own cell's
  // first metre; any other type uses the cell before, so a signal in cell 12 gives 550 m.
  if (e.record) return e.record->inizio;
  const bool abbattimento = e.tipo == cella_abbattimento || e.tipo == cella_abbattimento_nullo;
  return inizio_cella(abbattimento ? e.cella : e.cella - 1);
}

std::int64_t inizio_scritto(const rallentamento& r) {
  // Same estimate as for point events: start cell 20 gives 950 m.
  return r.record ? r.record->inizio : inizio_cella(r.inizio - 1);
}

std::int64_t fine_scritta(const rallentamento& r) {
  return r.record ? r.record->fine : inizio_cella(r.ultima_cella() - 1);
}

std::string nome_record(genere_record g) {
  switch (g) {
    case genere_record::segnale:
      return "segnale";
    case genere_record::rallentamento:
      return "rallentamento";
    case genere_record::indicatore:
      return nome_tipo_cella(cella_indicatore_v_max);
    case genere_record::cartello:
      return nome_tipo_cella(cella_cartello);
    case genere_record::abbattimento:
      return "abbattimento";
    case genere_record::stazione:
      return "stazione";
    case genere_record::montagna:
      return "tratto di montagna";
    case genere_record::pendenza:
      return "pendenza";
    case genere_record::velocita:
      return "velocita' di linea";
    case genere_record::aderenza:
      return "aderenza";
    case genere_record::curva:
      return "curva";
  }
  return {};
}

std::string scritto(const record_posato& r) {
  // The Italian noun nome_record gives decides "scritta" or "scritto". Stretch kinds read "da X a
  // Y m", e.g. "scritto da 1000 a 1500 m" for a slowdown.
  const bool femminile = r.genere == genere_record::stazione ||
                         r.genere == genere_record::pendenza ||
                         r.genere == genere_record::velocita ||
                         r.genere == genere_record::aderenza || r.genere == genere_record::curva;
  const bool tratto = r.genere == genere_record::rallentamento ||
                      r.genere == genere_record::montagna || r.genere == genere_record::curva;
  std::string t = femminile ? "scritta " : "scritto ";
  if (tratto) return t + "da " + std::to_string(r.inizio) + " a " + std::to_string(r.fine) + " m";
  return t + "a " + std::to_string(r.inizio) + " m";
}

std::string cella_e_metri(std::int64_t cella) {
  // Cell 3 reads "cella 3 (150–200 m)": a half-open range of 50 m.
  return "cella " + std::to_string(cella) + " (" + std::to_string(inizio_cella(cella)) + "\u2013" +
         std::to_string(inizio_cella(cella + 1)) + " m)";
}

std::string nome_del_record(const modello& m, const record_posato& r) {
  // Empty for a slot outside 0..86 and for every kind but station and board.
  if (r.voce < 0 || r.voce >= numero_voci) return {};
  const std::string& testo = m.tabella_servizio[static_cast<std::size_t>(r.voce)].testo;
  switch (r.genere) {
    case genere_record::stazione:
      return std::to_string(r.voce) + " " + in_chiaro(testo);
    case genere_record::cartello:
      return "\"" + in_chiaro(testo) + "\"";
    default:
      return {};
  }
}

std::string record_scritto(const modello& m, const record_posato& r) {
  return record_scritto(r, record_di(m, r.da), nome_del_record(m, r));
}

std::string record_scritto(const record_posato& r, const std::string& riga,
                           const std::string& nome) {
  std::string t = nome_record(r.genere);
  if (!nome.empty()) t += " " + nome;
  if (!riga.empty()) t += " di " + riga;
  t += ", " + scritto(r);
  switch (r.genere) {
    case genere_record::rallentamento:
      // A cell is named only when the written metre falls outside it, so a record that landed
      // where written adds nothing.
      if (!nella_cella(r.cella, r.inizio)) t += ", inizio nella " + cella_e_metri(r.cella);
      if (!nella_cella(r.cella_fine, r.fine)) t += ", fine nella " + cella_e_metri(r.cella_fine);
      break;
    case genere_record::stazione:
      t += r.cella < 0 ? ", senza fermata" : ", fermata nella " + cella_e_metri(r.cella);
      break;
    case genere_record::montagna:
      // A stretch whose first cell lies past its last covers no cell. Otherwise, its cells are
      // shown only when its ends are not cell boundaries.
      if (r.cella > r.cella_fine)
        t += ", nessuna cella";
      else if (inizio_cella(r.cella) != r.inizio || inizio_cella(r.cella_fine + 1) != r.fine)
        t += ", celle " + std::to_string(r.cella) + "\u2013" + std::to_string(r.cella_fine) + " (" +
             std::to_string(inizio_cella(r.cella)) + "\u2013" +
             std::to_string(inizio_cella(r.cella_fine + 1)) + " m)";
      break;
    case genere_record::curva:
      break;
    case genere_record::pendenza:
    case genere_record::velocita:
    case genere_record::aderenza:
      if (!nella_cella(r.cella, r.inizio)) t += ", dalla " + cella_e_metri(r.cella);
      break;
    default:
      if (!nella_cella(r.cella, r.inizio)) t += ", nella " + cella_e_metri(r.cella);
      break;
  }
  return t;
}

const record_posato* record_della_riga(const modello& m, origine o) {
  // A marking-pass origin carries the service record's line, so it is matched as a service record.
  // The first record of that line is returned, whatever its kind.
  const fonte_origine fonte = o.fonte == fonte_origine::passata ? fonte_origine::servizio : o.fonte;
  for (const record_posato& r : m.posati)
    if (r.da.fonte == fonte && r.da.riga == o.riga) return &r;
  return nullptr;
}

std::vector<const record_posato*> scritti_tra(const modello& m, std::int64_t da, std::int64_t a) {
  std::vector<const record_posato*> r;
  const auto dentro = [&](std::int64_t p) { return p >= da && p < a; };
  for (const record_posato& p : m.posati)
    if (dentro(p.inizio) || (p.fine != p.inizio && dentro(p.fine))) r.push_back(&p);
  return r;
}

posto_fra_stazioni posto_del_metro(const oggetti_ferroviari& o, std::int32_t metro) {
  posto_fra_stazioni p;
  for (const stazione& s : o.stazioni) {
    // A metre inside a station's half-open zone returns that station alone. Otherwise the result
    // is the last station, in list order, whose zone ended at or before the metre, and the first
    // one starting after it.
    if (metro >= s.inizio_zona && metro < s.fine_zona) return {&s, nullptr, nullptr};
    if (s.fine_zona <= metro) p.alle_spalle = &s;
    if (s.inizio_zona > metro && p.davanti == nullptr) p.davanti = &s;
  }
  return p;
}

sezione_di_segnale sezione_della_cella(const oggetti_ferroviari& o, std::int64_t cella) {
  sezione_di_segnale s;
  for (const evento_puntuale& e : o.eventi) {
    if (e.tipo != cella_segnale) continue;
    // A signal in the cell itself counts as behind. The loop stops at the first signal ahead,
    // since trova_oggetti lists events in increasing cell order.
    if (e.cella <= cella) {
      s.segnale_alle_spalle = e.cella;
    } else {
      s.segnale_davanti = e.cella;
      break;
    }
  }
  return s;
}

std::string nome_evento(std::uint8_t tipo) {
  return tipo == cella_inizio_rallentamento ? "rallentamento" : nome_tipo_cella(tipo);
}

std::int64_t prima_cella_oltre_il_percorso(std::size_t celle,
                                           std::optional<std::int32_t> lunghezza) {
  if (lunghezza && *lunghezza >= 0)
    return (std::int64_t{*lunghezza} + metri_cella - 1) / metri_cella;
  // Without a length, the margin's 140 cells are taken off the last index: 341 cells give 340 -
  // 140 = 200.
  return static_cast<std::int64_t>(celle) - 1 - margine_griglia / metri_cella;
}

std::vector<campo_descritto> campi_rallentamento(const rallentamento& r) {
  std::vector<campo_descritto> v = {{"velocita", r.velocita, "km/h"}};
  // Shown only with an end: start cell 20 and end cell 30 give 500 m.
  if (r.fine) v.push_back({"lunghezza", std::int64_t{*r.fine - r.inizio} * metri_cella, "m"});
  v.push_back({"f_tt", r.f_tt, ""});
  v.push_back({"d_v", r.d_v, ""});
  v.push_back({"avviso", r.punto_di_avviso ? 1 : 0, ""});
  v.push_back({"preavvisi", std::ssize(r.preavvisi), ""});
  return v;
}

}  // namespace compattatore
