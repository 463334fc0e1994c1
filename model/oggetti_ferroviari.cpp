#include "model/oggetti_ferroviari.h"

#include <algorithm>

#include "model/collocazione.h"

namespace compattatore {

namespace {

// Cells from a slowdown's start back to its warning point.
constexpr std::int64_t celle_fino_al_punto_di_avviso =
    static_cast<std::int64_t>(distanza_avviso) / metri_cella;

// The search over one grid: the cells the slowdowns found so far claimed.
class ricerca {
 public:
  explicit ricerca(const std::vector<cella>& celle) : celle_(celle), prese_(celle.size()) {}

  bool presa(std::size_t k) const { return prese_[k]; }

  rallentamento dal_suo_inizio(std::int32_t s) {
    const cella& inizio = celle_[static_cast<std::size_t>(s)];
    rallentamento r;
    r.inizio = s;
    r.velocita = inizio.dato_1;
    r.d_v = inizio.dato_2;
    r.f_tt = inizio.dato_3;
    for (std::size_t k = static_cast<std::size_t>(s) + 1; k < celle_.size(); ++k) {
      if (celle_[k].tipo_cella == cella_inizio_rallentamento) break;
      if (celle_[k].tipo_cella == cella_fine_rallentamento && !prese_[k]) {
        r.fine = static_cast<std::int32_t>(k);
        break;
      }
    }
    const std::int64_t atteso = s - celle_fino_al_punto_di_avviso;
    r.punto_di_avviso = cerca(atteso, atteso, cella_avviso_rallentamento);
    if (!r.punto_di_avviso)
      r.punto_di_avviso = cerca(atteso - 1, atteso + 1, cella_avviso_rallentamento);
    if (r.punto_di_avviso) {
      prendi(*r.punto_di_avviso);
      for (std::int64_t k = *r.punto_di_avviso - celle_di_avviso; k < *r.punto_di_avviso; ++k)
        if (const auto p = cerca(k, k, cella_preavviso_rallentamento)) {
          prendi(*p);
          r.preavvisi.push_back(*p);
        }
    }
    if (r.fine) prendi(*r.fine);
    return r;
  }

 private:
  // The first cell from `da` to `a` of type `tipo` that no slowdown claimed.
  std::optional<std::int32_t> cerca(std::int64_t da, std::int64_t a, std::uint8_t tipo) const {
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
  const std::int32_t primo =
      !preavvisi.empty() ? preavvisi.front() : punto_di_avviso.value_or(inizio);
  return {std::min(primo, inizio), ultima_cella()};
}

oggetti_ferroviari trova_oggetti(const std::vector<cella>& celle, const tabella_voci* tabella) {
  oggetti_ferroviari o;
  ricerca r(celle);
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
        o.fermate.try_emplace(c.dato_1, fermata{ik, {ik - celle_di_avviso, ik}});
        continue;
      default:
        break;
    }
    if (r.presa(k)) continue;
    evento_puntuale e{ik, c.tipo_cella, {ik, ik}, std::nullopt};
    if (c.tipo_cella == cella_segnale) e.zona.da = ik - 2 * celle_di_avviso;
    if (c.tipo_cella == cella_cartello && tabella != nullptr)
      e.testo = c.dato_1 >= 0 && c.dato_1 < numero_voci
                    ? (*tabella)[static_cast<std::size_t>(c.dato_1)].testo
                    : std::string();
    o.eventi.push_back(std::move(e));
  }

  o.primo_cartello = primo_cartello(celle);
  if (tabella == nullptr) return o;
  const voce_servizio vuota{};
  for (int slot = 1; slot < o.primo_cartello; ++slot) {
    const voce_servizio& v = (*tabella)[static_cast<std::size_t>(slot)];
    if (v == vuota) break;
    const auto f = o.fermate.find(slot);
    o.stazioni.push_back({slot, v.testo, v.tipo_voce, v.valore_3, v.valore_1, v.valore_2, v.orario,
                          f == o.fermate.end() ? std::nullopt : std::optional(f->second.cella)});
  }
  return o;
}

oggetti_ferroviari trova_oggetti(const modello& m) {
  return trova_oggetti(m.celle, &m.tabella_servizio);
}

posto_fra_stazioni posto_del_metro(const oggetti_ferroviari& o, std::int32_t metro) {
  posto_fra_stazioni p;
  for (const stazione& s : o.stazioni) {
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

std::vector<campo_descritto> campi_rallentamento(const rallentamento& r) {
  std::vector<campo_descritto> v = {{"velocita", r.velocita, "km/h"}};
  if (r.fine) v.push_back({"lunghezza", std::int64_t{*r.fine - r.inizio} * metri_cella, "m"});
  v.push_back({"f_tt", r.f_tt, ""});
  v.push_back({"d_v", r.d_v, ""});
  v.push_back({"avviso", r.punto_di_avviso ? 1 : 0, ""});
  v.push_back({"preavvisi", std::ssize(r.preavvisi), ""});
  return v;
}

}  // namespace compattatore
