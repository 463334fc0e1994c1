/*
 * Builds every text shown for a run's errors and warnings from the model's record. Each error's
 * code is looked up in its scheda, which decides whether the text names a cell, slot 85 or only
 * the source line. descrizione and cella_o_voce are shared by the one-line listing form and the
 * fixed job's multi-line message. per_ordine merges the kept errors and warnings by their ordine,
 * then reports the counts oltre_l_elenco derives for the dropped ones, so every listing built on
 * it shares that order.
 */
#include "app/messaggi.h"

#include <stdexcept>

#include "model/descrizione_campi.h"
#include "model/errori.h"
#include "piattaforma/piattaforma.h"

namespace compattatore {

namespace {

// Example: descrizione X, dettaglio d, spiegazione s give X: d; s for an author and X: d
// otherwise; without a dettaglio an author gets X: s.
std::string descrizione(const errore_registrato& e, const scheda_errore& s, bool per_autore) {
  std::string d(s.descrizione);
  if (!e.luogo.dettaglio.empty()) d += ": " + e.luogo.dettaglio;
  if (per_autore && !e.luogo.spiegazione.empty())
    d += (e.luogo.dettaglio.empty() ? ": " : "; ") + e.luogo.spiegazione;
  return d;
}

// For an error found on the grid, the cell (or slot 85).
std::string cella_o_voce(const errore_registrato& e, const scheda_errore& s) {
  switch (s.luogo) {
    case punta_a::cella: {
      // A missing position counts as 0, giving cella 0 (0 m); in the test cases 75050 m gives
      // cella 1501 (75050 m).
      const std::int32_t metri = e.posizione.value_or(0);
      return "cella " + std::to_string(metri / metri_cella) + " (" + std::to_string(metri) +
             " m): ";
    }
    case punta_a::marchio:
      return e.luogo.nella_tabella ? "voce 85: " : "cella 1: ";
    case punta_a::riga_sorgente:
      break;
  }
  return {};
}

const scheda_errore& scheda(const errore_registrato& e) {
  const scheda_errore* s = scheda_di(e.codice);
  // Throws logic_error for a code with no scheda, so every message below has a description.
  if (s == nullptr) throw std::logic_error("errore senza scheda: " + std::to_string(e.codice));
  return *s;
}

// Where the error points, as the start of its line for an author: the
// source record first, where there is one, so that an editor can jump to it;
// then, for an error found on the grid, the cell (or slot 85).
std::string dove(const errore_registrato& e, const scheda_errore& s) {
  return file_e_riga(e.luogo.file, e.luogo.riga) + cella_o_voce(e, s);
}

// What follows " Errore n. N".
std::string dettagli_errore(const errore_registrato& e, bool per_autore) {
  const scheda_errore* s = &scheda(e);
  // The guards' message is the number alone; an author is also told where.
  if (s->luogo == punta_a::marchio && !per_autore) return {};
  std::string testo;
  if (e.posizione) testo += "\nPosizione: " + std::to_string(*e.posizione) + " m";
  testo += '\n';
  if (per_autore) testo += dove(e, *s);
  return testo + descrizione(e, *s, per_autore);
}

}  // namespace

std::string riga_errore(const errore_registrato& e) {
  return file_e_riga(e.luogo.file, e.luogo.riga) + riga_errore_senza_luogo(e);
}

std::string riga_errore_senza_luogo(const errore_registrato& e) {
  const scheda_errore& s = scheda(e);
  std::string t = "errore " + std::to_string(e.codice);
  if (e.posizione) t += ", posizione " + std::to_string(*e.posizione) + " m";
  // Unlike the fixed job's message, the listing line always carries the cell or slot and the
  // author's spiegazione.
  return t + ": " + cella_o_voce(e, s) + descrizione(e, s, true);
}

std::string testo_errore(const modello& m, bool per_autore) {
  const errore_registrato* e = m.primo_errore();
  // Precondition: the model holds an error; otherwise logic_error.
  if (e == nullptr) throw std::logic_error("nessun errore da mostrare");
  return " Errore n. " + std::to_string(e->codice) + dettagli_errore(*e, per_autore);
}

std::string testo_avvertenza(const avvertenza& a) {
  return file_e_riga(a.file, a.riga) + testo_avvertenza_senza_luogo(a);
}

std::string testo_avvertenza_senza_luogo(const avvertenza& a) {
  return (a.errore ? "errore: " : "attenzione: ") + a.testo;
}

std::string testo_avvertenze(const modello& m, std::size_t massimo) {
  std::string t;
  // mostrati counts only plain warnings, so author's errors neither use up massimo nor enter the
  // unshown count. Example: 60 warnings with massimo 50 print 50 and end with altri 10 avvisi non
  // mostrati (60 in tutto).
  std::size_t mostrati = 0;
  for (const avvertenza& a : m.avvertenze) {
    // An author's error is always shown: it is why nothing is written.
    if (!a.errore && mostrati == massimo) continue;
    t += testo_avvertenza(a) + "\n";
    mostrati += !a.errore;
  }
  // numero_avvertenze may exceed the kept list, so the tail is counted against it rather than
  // against m.avvertenze.
  if (m.numero_avvertenze > mostrati)
    t += "compattatore: altri " + std::to_string(m.numero_avvertenze - mostrati) +
         " avvisi non mostrati (" + std::to_string(m.numero_avvertenze) + " in tutto)\n";
  return t;
}

std::string testo_errori_autore(const modello& m) {
  return "compattatore: " +
         quanti(static_cast<std::int64_t>(m.numero_errori_autore), "errore", "errori") +
         " nelle sorgenti: nessun file scritto\n";
}

void per_ordine(const modello& m, const scrittura_elenco& scrivi) {
  std::size_t e = 0;
  std::size_t a = 0;
  // A two-list merge: the result follows the order found only if each list ascends in ordine; on
  // equal ordine the warning is written first.
  while (e < m.errori.size() || a < m.avvertenze.size()) {
    if (a == m.avvertenze.size() ||
        (e < m.errori.size() && m.errori[e].ordine < m.avvertenze[a].ordine))
      scrivi.per_errore(m.errori[e++]);
    else
      scrivi.per_avvertenza(m.avvertenze[a++]);
  }
  const non_elencati altri = oltre_l_elenco(m);
  if (altri.errori + altri.avvertenze > 0) scrivi.per_altri(altri.errori, altri.avvertenze);
  if (!m.interruzione.empty()) scrivi.per_interruzione(m.interruzione);
}

std::string elenco_controllo(const modello& m) {
  std::string t;
  per_ordine(m, {.per_errore = [&](const errore_registrato& e) { t += riga_errore(e) + "\n"; },
                 .per_avvertenza = [&](const avvertenza& a) { t += testo_avvertenza(a) + "\n"; },
                 .per_altri =
                     [&](std::uint64_t errori, std::uint64_t avvertenze) {
                       t += "compattatore: altri " + totali(errori, avvertenze) + " non mostrati\n";
                     },
                 .per_interruzione =
                     [&](const std::string& motivo) {
                       t += "compattatore: la verifica si ferma qui: " + motivo + "\n";
                     }});
  return t;
}

non_elencati oltre_l_elenco(const modello& m) {
  std::uint64_t errori_autore = 0;
  for (const avvertenza& a : m.avvertenze) errori_autore += a.errore;
  // Unsigned subtraction: each count is assumed to be at least what was kept. Example:
  // numero_errori 3 with 1 kept, and numero_errori_autore 2 with 1 kept among avvertenze, give 2 +
  // 1 = 3 errors beyond.
  return {m.numero_errori - m.errori.size() + m.numero_errori_autore - errori_autore,
          m.numero_avvertenze - (m.avvertenze.size() - errori_autore)};
}

std::string totali(std::uint64_t errori, std::uint64_t avvertenze) {
  return quanti(static_cast<std::int64_t>(errori), "errore", "errori") + ", " +
         quanti(static_cast<std::int64_t>(avvertenze), "avviso", "avvisi");
}

std::string riepilogo(const modello& m) {
  std::int64_t aggiunti = 0;
  // Bounded by the shorter of celle and origini; each bool adds 0 or 1, counting
  // cella_abbattimento cells whose origin fonte is passata.
  for (std::size_t k = 0; k < m.celle.size() && k < m.origini.size(); ++k)
    aggiunti += m.celle[k].tipo_cella == cella_abbattimento &&
                m.origini[k].evento.fonte == fonte_origine::passata;
  return m.nome_linea + " " + m.numero_treno + ": " +
         std::to_string(m.tabella_servizio[slot_treno].valore_2) + " m, " +
         quanti(m.numero_stazioni, "stazione", "stazioni") + ", " +
         quanti(conta_celle(m.celle, cella_segnale), "segnale", "segnali") + ", " +
         quanti(conta_celle(m.celle, cella_inizio_rallentamento), "rallentamento",
                "rallentamenti") +
         ", " + quanti(aggiunti, "abbattimento aggiunto", "abbattimenti aggiunti");
}

std::string testo_fallimento(const std::exception& e) {
  // errore_file's text is already "file: reason".
  if (dynamic_cast<const piattaforma::errore_file*>(&e) != nullptr)
    return std::string("Errore sul file ") + e.what();
  return std::string("Errore di esecuzione: ") + e.what();
}

}  // namespace compattatore
