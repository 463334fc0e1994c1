// What the pointer readout shows of a cell, in the words of
// model/descrizione_campi.h, and of the records written near the pointer. A
// long route has tens of thousands of cells but few events and few changes
// of the stretch values: the stretch values go as runs, the events one by
// one with the names of their fields given once per kind.
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "disegno/parti_pagina.h"
#include "disegno/testo_html.h"
#include "model/descrizione_campi.h"
#include "model/oggetti_ferroviari.h"

namespace compattatore {

namespace {

using json = nlohmann::json;

json nomi_e_unita(const std::vector<campo_descritto>& campi) {
  json r = json::array();
  for (const campo_descritto& c : campi) r.push_back({std::string(c.nome), std::string(c.unita)});
  return r;
}

json tratti_della_griglia(const std::vector<cella>& celle) {
  const std::size_t numero_campi = campi_tratto(cella{}).size();
  json serie = json::array();
  for (std::size_t i = 0; i < numero_campi; ++i) serie.push_back(json::array());
  std::vector<std::int64_t> prima(numero_campi);
  for (std::size_t k = 0; k < celle.size(); ++k) {
    const std::vector<campo_descritto> campi = campi_tratto(celle[k]);
    for (std::size_t i = 0; i < numero_campi; ++i) {
      if (k > 0 && campi[i].valore == prima[i]) continue;
      serie[i].push_back(k);
      serie[i].push_back(campi[i].valore);
      prima[i] = campi[i].valore;
    }
  }
  return {{"campi", nomi_e_unita(campi_tratto(cella{}))}, {"tratti", std::move(serie)}};
}

// A board's text and a stop's station, beside the cell's own fields.
std::pair<std::string, std::string> testo_aggiunto(const modello& m, const cella& c) {
  const bool nella_tabella = c.dato_1 >= 1 && c.dato_1 <= slot_primo_cartello;
  if (c.tipo_cella == cella_cartello && nella_tabella)
    return {"testo", m.tabella_servizio[static_cast<std::size_t>(c.dato_1)].testo};
  if (c.tipo_cella == cella_fermata && nella_tabella)
    return {"nome della stazione", m.tabella_servizio[static_cast<std::size_t>(c.dato_1)].testo};
  return {};
}

// The texts of the cells' records. Neighbouring cells mostly share theirs
// (the same speed, gradient and adhesion rows over kilometres): each text is
// written once, and each run of cells with the same list once, as its first
// cell and the texts' indexes.
json provenienza_in_tratti(std::size_t celle, const provenienza_celle& provenienza) {
  json testi = json::array();
  std::map<std::string, std::size_t> indici;
  json tratti = json::array();
  std::vector<std::size_t> prima;
  for (std::size_t k = 0; k < celle; ++k) {
    std::vector<std::size_t> elenco;
    for (const std::string& t : provenienza(static_cast<std::int32_t>(k))) {
      const auto [dove, nuovo] = indici.try_emplace(t, testi.size());
      if (nuovo) testi.push_back(utf8_di_sistema(t));
      elenco.push_back(dove->second);
    }
    if (k > 0 && elenco == prima) continue;
    tratti.push_back(k);
    tratti.push_back(elenco);
    prima = std::move(elenco);
  }
  return {{"testi", std::move(testi)}, {"tratti", std::move(tratti)}};
}

// `a` beside `r`, as differenza_dati writes it.
json differenza(const json& a, const json& r) {
  if (a == r) return {{"~", 0}};
  if (a.is_array() && r.is_array()) {
    // Where each item of the reference is, by its text; the train's items
    // then go as runs of the reference's, or one by one when it has none.
    std::vector<std::string> testi_r;
    testi_r.reserve(r.size());
    std::map<std::string, std::vector<std::size_t>> dove;
    for (std::size_t k = 0; k < r.size(); ++k) {
      testi_r.push_back(r[k].dump());
      dove[testi_r.back()].push_back(k);
    }
    std::vector<std::string> testi_a;
    testi_a.reserve(a.size());
    for (const json& v : a) testi_a.push_back(v.dump());
    json pezzi = json::array();
    std::size_t seguente = 0;  // the reference's item after the last run
    for (std::size_t i = 0; i < a.size();) {
      std::size_t inizio = 0, lunghezza = 0;
      const auto prova = [&](std::size_t k) {
        std::size_t n = 0;
        while (i + n < a.size() && k + n < r.size() && testi_a[i + n] == testi_r[k + n]) ++n;
        if (n > lunghezza) {
          inizio = k;
          lunghezza = n;
        }
      };
      // The run that goes on from the last one; or else the longest of a
      // few that start where this item is in the reference, the next ones
      // after the last run first.
      if (seguente < r.size() && testi_r[seguente] == testi_a[i]) {
        prova(seguente);
      } else if (const auto trovato = dove.find(testi_a[i]); trovato != dove.end()) {
        const std::vector<std::size_t>& posti = trovato->second;
        const auto dopo = std::lower_bound(posti.begin(), posti.end(), seguente);
        for (auto k = dopo; k != posti.end() && k - dopo < 4; ++k) prova(*k);
        for (auto k = posti.begin(); k != dopo && k - posti.begin() < 4; ++k) prova(*k);
      }
      // A short item alone is shorter written out than as a run.
      if (lunghezza == 0 || (lunghezza == 1 && testi_a[i].size() <= 12)) {
        pezzi.push_back({1, a[i]});
        ++i;
        continue;
      }
      pezzi.push_back({0, inizio, lunghezza});
      i += lunghezza;
      seguente = inizio + lunghezza;
    }
    return {{"~", 1}, {"p", std::move(pezzi)}};
  }
  if (a.is_object() && r.is_object()) {
    json o = json::object();
    for (const auto& [chiave, valore] : a.items())
      o[chiave] =
          r.contains(chiave) ? differenza(valore, r[chiave]) : json{{"~", 3}, {"v", valore}};
    return {{"~", 2}, {"o", std::move(o)}};
  }
  return {{"~", 3}, {"v", a}};
}

}  // namespace

std::string differenza_dati(const std::string& dati, const std::string& riferimento) {
  return sicuro_in_script(differenza(json::parse(dati), json::parse(riferimento)).dump());
}

std::string sicuro_in_script(const std::string& testo) {
  std::string r;
  r.reserve(testo.size());
  for (const char c : testo) {
    switch (c) {
      case '<':
        r += "\\u003c";
        break;
      case '>':
        r += "\\u003e";
        break;
      case '&':
        r += "\\u0026";
        break;
      default:
        r += c;
    }
  }
  return r;
}

std::string dati_puntatore(const modello& m, const scena& s, const provenienza_celle& provenienza) {
  json d;
  d["passo"] = metri_cella;
  d["celle"] = m.celle.size();
  d["tratto"] = tratti_della_griglia(m.celle);

  // Kinds of event by their name and the names of their fields.
  json schemi = json::array();
  std::map<std::string, std::size_t> indici;
  json eventi = json::array();
  for (std::size_t k = 0; k < m.celle.size(); ++k) {
    const cella& c = m.celle[k];
    if (c.tipo_cella == cella_vuota) continue;
    const std::vector<campo_descritto> campi = campi_evento(c);
    const auto [nome_aggiunto, testo] = testo_aggiunto(m, c);
    json schema = {nome_tipo_cella(c.tipo_cella), nomi_e_unita(campi),
                   nome_aggiunto.empty() ? json() : json(nome_aggiunto)};
    const auto [dove, nuovo] = indici.try_emplace(schema.dump(), schemi.size());
    if (nuovo) schemi.push_back(std::move(schema));
    json evento = {k, dove->second};
    for (const campo_descritto& campo : campi) evento.push_back(campo.valore);
    if (!nome_aggiunto.empty()) evento.push_back(in_chiaro(testo));
    eventi.push_back(std::move(evento));
  }
  d["schemi"] = std::move(schemi);
  d["eventi"] = std::move(eventi);

  json quote = json::array();
  for (const punto_quota& q : s.quote) {
    quote.push_back(q.metro);
    quote.push_back(q.centimetri);
  }
  d["quote"] = std::move(quote);

  json stazioni = json::array();
  for (const stazione& st : s.oggetti.stazioni)
    stazioni.push_back({in_chiaro(st.nome), st.inizio_zona, st.fine_zona});
  d["stazioni"] = std::move(stazioni);

  d["provenienza"] = provenienza ? provenienza_in_tratti(m.celle.size(), provenienza) : json();

  // Every record by where it was written, for the readout to give those
  // near the pointer: [position, end, words], by position. Its FILE:LINE is
  // the system's text, what it names the scenario's.
  std::vector<const record_posato*> posati;
  for (const record_posato& r : m.posati) posati.push_back(&r);
  std::stable_sort(
      posati.begin(), posati.end(),
      [](const record_posato* a, const record_posato* b) { return a->inizio < b->inizio; });
  json scritti = json::array();
  for (const record_posato* r : posati)
    scritti.push_back(
        {r->inizio, r->fine,
         record_scritto(*r, utf8_di_sistema(record_di(m, r->da)), nome_del_record(m, *r))});
  d["scritti"] = std::move(scritti);
  return sicuro_in_script(d.dump());
}

}  // namespace compattatore
