#include "spiegazione/spiegazione.h"

#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include "model/descrizione_campi.h"
#include "model/errori.h"
#include "model/oggetti_ferroviari.h"
#include "model/testo_valori.h"
#include "sources/campi_record.h"

namespace compattatore {

namespace {

std::vector<std::string> dividi_righe(const std::string& testo) {
  std::vector<std::string> righe;
  std::size_t inizio = 0;
  while (inizio < testo.size()) {
    std::size_t fine = testo.find('\n', inizio);
    if (fine == std::string::npos) fine = testo.size();
    std::string r = testo.substr(inizio, fine - inizio);
    if (!r.empty() && r.back() == '\r') r.pop_back();
    righe.push_back(std::move(r));
    inizio = fine + 1;
  }
  return righe;
}

// A line of a source as the author wrote it, readable on one line: the
// code page's characters as every tool shows them, cut at `massimo`.
std::string riga_in_chiaro(const std::string& riga, std::size_t massimo) {
  if (riga.size() <= massimo) return in_chiaro(riga);
  return in_chiaro(std::string_view(riga).substr(0, massimo)) + "...";
}

class spiegazione {
 public:
  spiegazione(const modello& m, const righe_sorgenti& r)
      : m_(m), righe_(r), oggetti_(trova_oggetti(m)) {}

  // Where a value came from: "da FILE:LINE (the record as written)", or for
  // the pass "aggiunto dal programma per il rallentamento di FILE:LINE (...)".
  std::string da(origine o) const {
    if (o.fonte == fonte_origine::nessuna) return "da nessun record";
    std::string t = o.fonte == fonte_origine::passata
                        ? "aggiunto dal programma per il rallentamento di "
                        : "da ";
    t += record_di(m_, o);
    const std::vector<std::string>& righe =
        o.fonte == fonte_origine::linea ? righe_.linea : righe_.servizio;
    if (o.riga >= 1 && static_cast<std::size_t>(o.riga) <= righe.size())
      t += " (" + riga_in_chiaro(righe[static_cast<std::size_t>(o.riga) - 1], 100) + ")";
    return t;
  }

  // The records written within the cell: where they were written and the
  // cells they landed in.
  std::string scritti(std::int64_t k) const {
    const std::int64_t da = inizio_cella(k);
    const std::int64_t a = inizio_cella(k + 1);
    std::string t = "scritti tra " + std::to_string(da) + " e " + std::to_string(a) + " m:";
    const std::vector<const record_posato*> r = scritti_tra(m_, da, a);
    if (r.empty()) return t + " nessun record\n";
    t += "\n";
    for (const record_posato* p : r) t += "  " + record_scritto(m_, *p) + "\n";
    return t;
  }

  // The fields of a line, each with the item written for it and where it
  // goes in the compacted files, as the field table says.
  static std::string campi_e_destinazioni(fonte_origine fonte, const std::string& riga) {
    const riga_record r = leggi_riga_record(
        fonte == fonte_origine::linea ? sorgente::linea : sorgente::servizio, riga);
    if (r.record == nullptr) return {};
    std::string t = "campi di " + std::string(r.record->nome) + ":\n";
    for (const campo_scritto& c : r.campi) {
      t += "  " + std::string(c.campo->nome) + " " + riga_in_chiaro(c.valore, 60);
      if (!c.campo->unita.empty()) t += " " + std::string(c.campo->unita);
      if (!c.campo->destinazione.empty()) {
        std::string dove(c.campo->destinazione);
        std::erase(dove, '`');
        t += ": " + dove;
      }
      t += "\n";
    }
    return t;
  }

  // The fields of the record behind an event, by name: "  riga 48: x 75000 m,
  // v 50 km/h, ...". Nothing when its line does not read as a record.
  std::string campi_della_riga(origine o) const {
    if (o.fonte == fonte_origine::nessuna) return {};
    const bool linea = o.fonte == fonte_origine::linea;
    const std::vector<std::string>& righe = linea ? righe_.linea : righe_.servizio;
    if (o.riga < 1 || static_cast<std::size_t>(o.riga) > righe.size()) return {};
    const riga_record r = leggi_riga_record(linea ? sorgente::linea : sorgente::servizio,
                                            righe[static_cast<std::size_t>(o.riga) - 1]);
    if (r.campi.empty()) return {};
    std::string t = "  riga " + std::to_string(o.riga) + ":";
    for (std::size_t k = 0; k < r.campi.size(); ++k) {
      t += (k == 0 ? " " : ", ") + std::string(r.campi[k].campo->nome) + " " +
           riga_in_chiaro(r.campi[k].valore, 60);
      if (!r.campi[k].campo->unita.empty()) t += " " + std::string(r.campi[k].campo->unita);
    }
    return t + "\n";
  }

  static std::string valore(const campo_descritto& c) {
    std::string t = std::string(c.nome) + " " + std::to_string(c.valore);
    if (!c.unita.empty()) t += " " + std::string(c.unita);
    return t;
  }

  std::string cella(std::int64_t k, std::optional<std::int32_t> metro) const {
    const std::size_t i = static_cast<std::size_t>(k);
    const struct cella& c = m_.celle[i];
    const origini_cella o = i < m_.origini.size() ? m_.origini[i] : origini_cella{};
    std::string t = m_.nome_linea + " " + m_.numero_treno + ", ";
    if (metro) t += std::to_string(*metro) + " m, ";
    t += "cella " + std::to_string(k) + ", da " + std::to_string(inizio_cella(k)) + " a " +
         std::to_string(inizio_cella(k + 1)) + " m\n";
    t += scritti(k);

    if (c.tipo_cella == cella_vuota) {
      t += "evento: nessuno\n";
    } else {
      t += "evento: " + nome_tipo_cella(c.tipo_cella) + ", " + da(o.evento) + "\n";
      const std::vector<campo_descritto> campi = campi_evento(c);
      if (!campi.empty()) {
        t += " ";
        for (const campo_descritto& f : campi) t += " " + valore(f);
        t += "\n";
      }
      t += campi_della_riga(o.evento);
      // Where its record was written, which need not be this cell.
      if (o.evento.fonte != fonte_origine::passata)
        if (const record_posato* r = record_della_riga(m_, o.evento))
          t += "  " + scritto(*r) + "\n";
    }
    if (i == cella_marcata) {
      t += "marchio:";
      for (const campo_descritto& f : campi_marca(c)) t += " " + valore(f);
      t += ", scritti dal programma alla fine\n";
    }
    const std::vector<campo_descritto> tratto = campi_tratto(c);
    const origine origini[] = {o.avviso, o.montagna, o.velocita, o.pendenza, o.aderenza};
    for (std::size_t f = 0; f < tratto.size(); ++f) {
      const bool vuoto = origini[f].fonte == fonte_origine::nessuna;
      // An approach code or a mountain type nothing set is simply absent.
      if (vuoto && f < 2) {
        t += std::string(tratto[f].nome) + ": nessuno\n";
        continue;
      }
      t += valore(tratto[f]) + ", " + da(origini[f]) + "\n";
    }
    return t;
  }

  std::string tracciato(std::int32_t metro) const {
    const tracciato_piano& p = m_.tracciato;
    if (p.vuoto()) return "tracciato: non disegnato (compattato senza il tracciato)\n";
    if (metro < 0 || metro > p.ultimo_metro() || p.tipo(metro, 0) == tipo_elemento::vuoto)
      return "tracciato al metro " + std::to_string(metro) + ": vuoto\n";
    const double x = p.valore(metro, 0);
    const double y = p.valore(metro, 1);
    // The heading of the step into this metre (out of it at metre 0), from
    // the second component towards the first: a right turn grows it.
    const std::int32_t a = metro == 0 ? 0 : metro - 1;
    const std::int32_t b = metro == 0 ? 1 : metro;
    const double direzione =
        std::atan2(p.valore(b, 0) - p.valore(a, 0), p.valore(b, 1) - p.valore(a, 1)) * 180 /
        std::numbers::pi;
    return "tracciato al metro " + std::to_string(metro) + ": x " + numero(x, 3) + " m, y " +
           numero(y, 3) + " m, direzione " + numero(direzione, 4) + " gradi\n";
  }

  std::string zona_di_stazione(std::int32_t metro) const {
    const auto nome = [](const stazione& s) {
      return "stazione " + std::to_string(s.slot) + " " + in_chiaro(s.nome);
    };
    const posto_fra_stazioni p = posto_del_metro(oggetti_, metro);
    if (p.nella_zona != nullptr)
      return "zona di stazione: " + nome(*p.nella_zona) + ", da " +
             std::to_string(p.nella_zona->inizio_zona) + " a " +
             std::to_string(p.nella_zona->fine_zona) + " m\n";
    std::string t = "zona di stazione: nessuna";
    if (p.alle_spalle != nullptr)
      t += "; dopo " + nome(*p.alle_spalle) + " (fino a " +
           std::to_string(p.alle_spalle->fine_zona) + " m)";
    if (p.davanti != nullptr)
      t += "; prima di " + nome(*p.davanti) + " (da " + std::to_string(p.davanti->inizio_zona) +
           " m)";
    return t + "\n";
  }

  std::string sezione(std::int64_t k) const {
    // A signal by where it was written, when its record is known.
    const auto segnale = [&](std::int32_t j) {
      for (const evento_puntuale& e : oggetti_.eventi)
        if (e.cella == j && e.record) return record_scritto(m_, *e.record);
      return "segnale della " + cella_e_metri(j);
    };
    const sezione_di_segnale s = sezione_della_cella(oggetti_, k);
    std::string t = "sezione di segnale: ";
    if (!s.segnale_alle_spalle && !s.segnale_davanti) return t + "nessun segnale sulla linea\n";
    t += s.segnale_alle_spalle ? "dopo il " + segnale(*s.segnale_alle_spalle)
                               : "prima del primo segnale";
    t += s.segnale_davanti ? "; prima del " + segnale(*s.segnale_davanti)
                           : "; dopo l'ultimo segnale";
    return t + "\n";
  }

  std::string riga(fonte_origine fonte, std::int32_t n) const {
    const std::string& file = fonte == fonte_origine::linea ? m_.file_linea : m_.file_servizio;
    const std::vector<std::string>& righe =
        fonte == fonte_origine::linea ? righe_.linea : righe_.servizio;
    std::string t =
        m_.nome_linea + " " + m_.numero_treno + ", " + file + ":" + std::to_string(n) + "\n";
    if (n < 1 || static_cast<std::size_t>(n) > righe.size())
      return t + "la riga non c'e': il file ha " + quanti(std::ssize(righe), "riga", "righe") +
             "\n";
    t += "scritto: " + riga_in_chiaro(righe[static_cast<std::size_t>(n) - 1], 200) + "\n";
    const origine o{fonte, n};
    const record_posato* r = record_della_riga(m_, o);
    t += r != nullptr ? "record: " + record_scritto(m_, *r) + "\n"
                      : "record: nessuno, nulla e' posato sulla griglia o sul tracciato\n";
    t += campi_e_destinazioni(fonte, righe[static_cast<std::size_t>(n) - 1]);
    for (const errore_registrato& e : m_.errori) {
      if (e.luogo.file != file || e.luogo.riga != n) continue;
      const scheda_errore* s = scheda_di(e.codice);
      t += "errore " + std::to_string(e.codice) + ": " +
           std::string(s != nullptr ? s->descrizione : "") +
           (e.luogo.dettaglio.empty() ? "" : ": " + e.luogo.dettaglio) + "\n";
    }
    for (const avvertenza& a : m_.avvertenze)
      if (a.file == file && a.riga == n)
        t += std::string(a.errore ? "errore: " : "attenzione: ") + a.testo + "\n";
    return t + trovato(o, r);
  }

 private:
  // One line per value the line set, cells of the same value together.
  std::string trovato(origine o, const record_posato* r) const {
    // What a group of a cell's fields holds, in words, for each cell the
    // line set it in.
    std::map<std::pair<int, std::string>, std::vector<std::int64_t>> valori;
    const auto nota = [&](int gruppo, std::string cosa, std::int64_t k) {
      valori[{gruppo, std::move(cosa)}].push_back(k);
    };
    const origine passata{fonte_origine::passata, o.riga};
    for (std::size_t i = 0; i < m_.celle.size() && i < m_.origini.size(); ++i) {
      const struct cella& c = m_.celle[i];
      const origini_cella& oc = m_.origini[i];
      const auto k = static_cast<std::int64_t>(i);
      const bool della_passata = o.fonte == fonte_origine::servizio && oc.evento == passata;
      if (oc.evento == o || della_passata) {
        std::string cosa = nome_tipo_cella(c.tipo_cella);
        if (della_passata) cosa += " aggiunto dal programma";
        const std::vector<campo_descritto> campi = campi_evento(c);
        if (!campi.empty()) cosa += ":";
        for (const campo_descritto& f : campi) cosa += " " + valore(f);
        nota(0, cosa, k);
      }
      const std::vector<campo_descritto> tratto = campi_tratto(c);
      const origine origini[] = {oc.avviso, oc.montagna, oc.velocita, oc.pendenza, oc.aderenza};
      for (std::size_t f = 0; f < tratto.size(); ++f)
        if (origini[f] == o) nota(static_cast<int>(f) + 1, valore(tratto[f]), k);
    }
    std::vector<std::pair<std::int64_t, std::string>> righe;
    for (const auto& [chiave, celle] : valori) {
      const std::int64_t primo = celle.front();
      const std::int64_t ultimo = celle.back();
      std::string dove;
      if (celle.size() == 1)
        dove = cella_e_metri(primo);
      else if (ultimo - primo + 1 == std::ssize(celle))
        dove = "celle " + std::to_string(primo) + "\u2013" + std::to_string(ultimo) + " (" +
               std::to_string(inizio_cella(primo)) + "\u2013" +
               std::to_string(inizio_cella(ultimo + 1)) + " m)";
      else
        dove = std::to_string(celle.size()) + " celle da " + std::to_string(primo) + " a " +
               std::to_string(ultimo) + " (" + std::to_string(inizio_cella(primo)) + "\u2013" +
               std::to_string(inizio_cella(ultimo + 1)) + " m)";
      righe.emplace_back(primo, "  " + dove + ": " + chiave.second + "\n");
    }
    std::stable_sort(righe.begin(), righe.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string t;
    for (const auto& [k, riga] : righe) t += riga;
    if (r != nullptr && r->genere == genere_record::curva && r->fine > r->inizio)
      t += "  tracciato: curva dal metro " + std::to_string(r->inizio + 1) + " al metro " +
           std::to_string(r->fine) + "\n";
    if (r != nullptr && r->genere == genere_record::stazione)
      for (const stazione& st : oggetti_.stazioni)
        if (st.record && st.record->da == r->da)
          t += "  tabella: voce " + std::to_string(st.slot) + ", stazione " +
               std::to_string(st.slot) + " " + in_chiaro(st.nome) + "\n";
    if (r != nullptr && r->genere == genere_record::cartello && r->cella >= 0 &&
        r->cella < std::ssize(m_.celle)) {
      const std::int16_t slot = m_.celle[static_cast<std::size_t>(r->cella)].dato_1;
      if (slot >= 0 && slot < numero_voci)
        t += "  tabella: voce " + std::to_string(slot) + ", testo \"" +
             in_chiaro(m_.tabella_servizio[static_cast<std::size_t>(slot)].testo) + "\"\n";
    }
    if (t.empty()) return "il simulatore trova: nulla di questa riga\n";
    return "il simulatore trova:\n" + t;
  }

  const modello& m_;
  const righe_sorgenti& righe_;
  const oggetti_ferroviari oggetti_;
};

}  // namespace

righe_sorgenti leggi_righe(fonte_sorgenti& fonte) {
  righe_sorgenti r;
  for (sorgente s : {sorgente::linea, sorgente::servizio}) {
    try {
      if (!fonte.esiste(s)) continue;
      (s == sorgente::linea ? r.linea : r.servizio) = dividi_righe(fonte.leggi(s));
    } catch (const std::exception&) {
      // A file that cannot be read quotes nothing: the errors say why.
    }
  }
  return r;
}

std::string spiega_riga(const modello& m, fonte_origine fonte, std::int32_t riga,
                        const righe_sorgenti& righe) {
  return spiegazione(m, righe).riga(fonte, riga);
}

std::string spiega_cella(const modello& m, std::int64_t cella, std::optional<std::int32_t> metro,
                         const righe_sorgenti& righe) {
  const spiegazione s(m, righe);
  const std::int32_t punto = metro.value_or(static_cast<std::int32_t>(inizio_cella(cella)));
  return s.cella(cella, metro) + s.tracciato(punto) + s.zona_di_stazione(punto) + s.sezione(cella);
}

}  // namespace compattatore
