/*
 * Builds a plain-text explanation of one cell of the compacted model. It covers the cell's event
 * and where it came from, the fields of that event's source record, and each segment value with
 * its origin, followed by the plan position, the station zone and the signal section at one metre.
 * leggi_righe splits the line and service sources into lines once. spiega_cella then builds a
 * spiegazione over the model and those lines and joins its four parts in order. Origins name
 * 1-based lines of those vectors; an origin whose line is out of range simply shows no quoted
 * text.
 */
#include "spiegazione/spiegazione.h"

#include <cmath>
#include <numbers>

#include "model/descrizione_campi.h"
#include "model/oggetti_ferroviari.h"
#include "model/testo_valori.h"
#include "sources/campi_record.h"
#include "sources/voci.h"

namespace compattatore {

namespace {

// Splits on LF and drops a CR just before it, keeping empty lines so that entry i holds line i+1
// as origins count them; "a\n\nb\r\n" gives {"a", "", "b"}, with no empty entry after the final LF
// and none at all for empty text.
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

// Holds references to the model and the source lines, which must outlive it; the railway objects
// are found once, at construction, and shared by the station and signal parts.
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
    // Any origin that is not of the line source, the pass's included, quotes the service lines.
    const std::vector<std::string>& righe =
        o.fonte == fonte_origine::linea ? righe_.linea : righe_.servizio;
    // A line of 0, or one past the file's end, leaves the record named but unquoted.
    if (o.riga >= 1 && static_cast<std::size_t>(o.riga) <= righe.size())
      t += " (" + leggibile(righe[static_cast<std::size_t>(o.riga) - 1], 100) + ")";
    return t;
  }

  // The fields of the record behind an event, by name: "  riga 48: x 75000 m,
  // v 50 km/h, ...". Nothing when its line does not read as a record.
  std::string campi_della_riga(origine o) const {
    if (o.fonte == fonte_origine::nessuna) return {};
    const bool linea = o.fonte == fonte_origine::linea;
    const std::vector<std::string>& righe = linea ? righe_.linea : righe_.servizio;
    if (o.riga < 1 || static_cast<std::size_t>(o.riga) > righe.size()) return {};
    // The stored line is read again as a record of its source, to name each field with its unit.
    const riga_record r = leggi_riga_record(linea ? sorgente::linea : sorgente::servizio,
                                            righe[static_cast<std::size_t>(o.riga) - 1]);
    if (r.campi.empty()) return {};
    std::string t = "  riga " + std::to_string(o.riga) + ":";
    for (std::size_t k = 0; k < r.campi.size(); ++k) {
      t += (k == 0 ? " " : ", ") + std::string(r.campi[k].campo->nome) + " " +
           leggibile(r.campi[k].valore, 60);
      if (!r.campi[k].campo->unita.empty()) t += " " + std::string(r.campi[k].campo->unita);
    }
    return t + "\n";
  }

  static std::string valore(const campo_descritto& c) {
    std::string t = std::string(c.nome) + " " + std::to_string(c.valore);
    if (!c.unita.empty()) t += " " + std::string(c.unita);
    return t;
  }

  // `k` indexes m_.celle unchecked, so it must be a valid cell; a cell past the end of m_.origini
  // takes origini_cella's defaults.
  std::string cella(std::int64_t k, std::optional<std::int32_t> metro) const {
    const std::size_t i = static_cast<std::size_t>(k);
    const struct cella& c = m_.celle[i];
    const origini_cella o = i < m_.origini.size() ? m_.origini[i] : origini_cella{};
    std::string t = m_.nome_linea + " " + m_.numero_treno + ", ";
    if (metro) t += std::to_string(*metro) + " m, ";
    t += "cella " + std::to_string(k) + ", da " + std::to_string(inizio_cella(k)) + " a " +
         std::to_string(inizio_cella(k + 1)) + " m\n";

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
    }
    // Only the marked cell lists its mark fields.
    if (i == cella_marcata) {
      t += "marchio:";
      for (const campo_descritto& f : campi_marca(c)) t += " " + valore(f);
      t += ", scritti dal programma alla fine\n";
    }
    const std::vector<campo_descritto> tratto = campi_tratto(c);
    // The order must match the fields campi_tratto gives: the first two, approach code and
    // mountain type, are the ones shown as absent when unset.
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
    // Outside the drawn metres, or on an empty element, no coordinates are given.
    if (metro < 0 || metro > p.ultimo_metro() || p.tipo(metro, 0) == tipo_elemento::vuoto)
      return "tracciato al metro " + std::to_string(metro) + ": vuoto\n";
    const double x = p.valore(metro, 0);
    const double y = p.valore(metro, 1);
    // The heading of the step into this metre (out of it at metre 0), from
    // the second component towards the first: a right turn grows it.
    const std::int32_t a = metro == 0 ? 0 : metro - 1;
    const std::int32_t b = metro == 0 ? 1 : metro;
    // atan2 of the first component's change over the second's: a step of x +1, y 0 gives 90
    // degrees, one of x 0, y +1 gives 0.
    const double direzione =
        std::atan2(p.valore(b, 0) - p.valore(a, 0), p.valore(b, 1) - p.valore(a, 1)) * 180 /
        std::numbers::pi;
    return "tracciato al metro " + std::to_string(metro) + ": x " + numero(x, 3) + " m, y " +
           numero(y, 3) + " m, direzione " + numero(direzione, 4) + " gradi\n";
  }

  std::string zona_di_stazione(std::int32_t metro) const {
    const auto nome = [](const stazione& s) {
      return "stazione " + std::to_string(s.slot) + " " + leggibile(s.nome);
    };
    // Either the zone that holds the metre, or the stations behind and ahead of it, any of which
    // may be missing.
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
    // Names a signal cell by its start and, when its event's origin names a record, that record.
    const auto segnale = [&](std::int32_t j) {
      std::string t = "segnale della cella " + std::to_string(j) + " (" +
                      std::to_string(inizio_cella(j)) + " m";
      if (static_cast<std::size_t>(j) < m_.origini.size()) {
        const std::string record = record_di(m_, m_.origini[static_cast<std::size_t>(j)].evento);
        if (!record.empty()) t += ", " + record;
      }
      return t + ")";
    };
    const sezione_di_segnale s = sezione_della_cella(oggetti_, k);
    std::string t = "sezione di segnale: ";
    // With neither neighbour the line has no signal at all; with one, the other end reads as
    // before the first or after the last.
    if (!s.segnale_alle_spalle && !s.segnale_davanti) return t + "nessun segnale sulla linea\n";
    t += s.segnale_alle_spalle ? "dopo il " + segnale(*s.segnale_alle_spalle)
                               : "prima del primo segnale";
    t += s.segnale_davanti ? ", prima del " + segnale(*s.segnale_davanti)
                           : ", dopo l'ultimo segnale";
    return t + "\n";
  }

 private:
  const modello& m_;
  const righe_sorgenti& righe_;
  const oggetti_ferroviari oggetti_;
};

}  // namespace

// A source that does not exist, or throws while read, is left with no lines, so its origins quote
// nothing.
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

std::string spiega_cella(const modello& m, std::int64_t cella, std::optional<std::int32_t> metro,
                         const righe_sorgenti& righe) {
  const spiegazione s(m, righe);
  // Without a metre, the cell's start is used for the plan, zone and section parts, while the cell
  // header names no metre.
  const std::int32_t punto = metro.value_or(static_cast<std::int32_t>(inizio_cella(cella)));
  return s.cella(cella, metro) + s.tracciato(punto) + s.zona_di_stazione(punto) + s.sezione(cella);
}

}  // namespace compattatore
