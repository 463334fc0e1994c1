/*
 * Builds an outline of a source text: one part symbol for each header line, each holding one child
 * symbol for each line beneath it that reads as a known record. simboli_di splits the text into
 * editor lines and classifies each into a zone, then walks the lines in order. A header closes the
 * previous part and opens a new one; any other line is read as a record and turned into a child by
 * simbolo_record. A part's range runs from its header to its last non-blank line and is fixed only
 * when the next header or the end of the text arrives. Preamble lines, and record lines before any
 * header, produce nothing.
 */
#include "linguaggio/simboli.h"

#include <string>

#include "documents/caselle.h"
#include "linguaggio/righe_sorgente.h"
#include "linguaggio/testo_editore.h"

namespace compattatore::linguaggio {

namespace {

// The value of a field as read; empty when the line did not reach it.
const campo_scritto* campo(const riga_record& r, std::string_view nome) {
  // Linear scan; if a name occurs twice, the first field with it wins.
  for (const campo_scritto& c : r.campi)
    if (c.campo->nome == nome) return &c;
  return nullptr;
}

std::int64_t numero(const riga_record& r, std::string_view nome) {
  const campo_scritto* c = campo(r, nome);
  // An absent field reads as 0, so callers test campo() first wherever 0 would be a misleading
  // value.
  return c != nullptr ? std::stoll(c->valore) : 0;
}

std::string km(const riga_record& r, std::string_view nome) {
  // Gives an empty detail rather than a chainage of 0 when the field was not reached; the test's
  // first curve shows "km 1+850".
  return campo(r, nome) != nullptr ? "km " + in_km(numero(r, nome)) : std::string();
}

// What the outline calls a record, its kind and its detail; the selection is
// the field that names it (a station's name, a board's text) or the keyword.
simbolo simbolo_record(const riga_record& r, std::int32_t n, std::string_view riga) {
  simbolo s;
  // The range covers the whole line, and the selection defaults to the keyword's range until
  // con_nome finds a naming field.
  s.dove = estensione_di(n, riga, 0, riga.size());
  s.selezione = estensione_di(n, riga, r.inizio_parola, r.fine_parola);
  s.nome = std::string(r.record->nome);
  const std::string_view nome = r.record->nome;
  // Name and selection move to the field only when it is present and non-empty, so the selection
  // never becomes an empty range and the record's name stays as a fallback.
  const auto con_nome = [&](std::string_view campo_nome) {
    const campo_scritto* c = campo(r, campo_nome);
    if (c == nullptr || c->valore.empty()) return;
    s.nome = c->valore;
    s.selezione = estensione_di(n, riga, c->inizio, c->fine);
  };
  if (nome == "curva") {
    s.genere = genere_simbolo::curva;
    // A curve is named by its keyword as written (the test's "curvad5"), not by the record's name.
    s.nome = r.parola;
    s.dettaglio = km(r, "inizio");
    if (campo(r, "lunghezza") != nullptr)
      s.dettaglio += ", " + std::to_string(numero(r, "lunghezza")) + " m";
  } else if (nome == "stazione") {
    s.genere = genere_simbolo::stazione;
    con_nome("nome");
    s.dettaglio = km(r, "posizione");
    // The time is shown only when the seconds field was reached; missing hours or minutes read 0.
    // For example, 1 h 19 min 0 s sums to 3600 + 1140 = 4740 seconds.
    if (campo(r, "secondi") != nullptr) {
      const std::int64_t secondi =
          numero(r, "ore") * 3600 + numero(r, "minuti") * 60 + numero(r, "secondi");
      // A station without a time in the timetable carries 0:00:00.
      if (secondi != 0) s.dettaglio += ", " + ora_scheda(secondi);
    }
  } else if (nome == "segnale") {
    s.genere = genere_simbolo::segnale;
    s.dettaglio = km(r, "posizione");
  } else if (nome == "rallentamento") {
    s.genere = genere_simbolo::rallentamento;
    s.dettaglio = km(r, "x");
    // Each piece is appended only if its field is present, giving for example "km 75+000, 50 km/h
    // per 100 m" when x, v and l are all read.
    if (campo(r, "v") != nullptr) s.dettaglio += ", " + std::to_string(numero(r, "v")) + " km/h";
    if (campo(r, "l") != nullptr) s.dettaglio += " per " + std::to_string(numero(r, "l")) + " m";
  } else if (nome == "indicatori_vmax") {
    s.genere = genere_simbolo::cartello;
    s.dettaglio = km(r, "posizione");
    // The check is on vcs alone; vas or vbs, if absent, would read 0.
    if (campo(r, "vcs") != nullptr)
      s.dettaglio += ", " + std::to_string(numero(r, "vas")) + "/" +
                     std::to_string(numero(r, "vbs")) + "/" + std::to_string(numero(r, "vcs")) +
                     " km/h";
  } else if (nome == "cartello_indicatore") {
    s.genere = genere_simbolo::cartello;
    con_nome("testo");
    s.dettaglio = km(r, "posizione");
  } else if (!r.campi.empty()) {
    // Any other record: its first field, as a place where it is one.
    const campo_scritto& primo = r.campi.front();
    // A first field in metres is shown as a chainage, except a length, which keeps its raw value
    // and unit like every other first field (the test's "sabbia, 300" shows "300"). The symbol's
    // name stays the record's name.
    if (primo.campo->unita == "m" && primo.campo->nome != "lunghezza")
      s.dettaglio = "km " + in_km(std::stoll(primo.valore));
    else
      s.dettaglio =
          primo.valore +
          (primo.campo->unita.empty() ? std::string() : " " + std::string(primo.campo->unita));
  }
  return s;
}

}  // namespace

std::vector<simbolo> simboli_di(sorgente file, std::string_view testo) {
  const std::vector<std::string_view> righe = righe_di(testo);
  const std::vector<zona_riga> zone = zone_di(file, righe);
  std::vector<simbolo> parti;
  // Where the part being filled ends: its last line that is not blank.
  std::int32_t ultima = 0;
  // Sets the open part's end to the end of its last non-blank line, so blank lines before the next
  // header stay outside it and consecutive parts never touch.
  const auto chiudi = [&] {
    if (parti.empty()) return;
    const std::string_view riga = righe[static_cast<std::size_t>(ultima)];
    parti.back().dove.fine = {ultima, colonne_di(riga)};
  };
  for (std::size_t k = 0; k < righe.size(); ++k) {
    const auto n = static_cast<std::int32_t>(k);
    const std::string_view riga = righe[k];
    if (zone[k] == zona_riga::preambolo) continue;
    const std::string_view voce = prima_voce(riga);
    // A comment line is never a header, even if it looks like one.
    if (e_intestazione(voce) && !e_commento(voce)) {
      chiudi();
      simbolo parte;
      parte.nome = std::string(voce);
      parte.genere = genere_simbolo::parte;
      // voce is a view into riga, so the pointer difference is its byte offset in the line.
      const std::size_t da = static_cast<std::size_t>(voce.data() - riga.data());
      parte.selezione = estensione_di(n, riga, da, da + voce.size());
      // This is a provisional range covering the header line only; chiudi widens it later.
      parte.dove = {{n, 0}, {n, colonne_di(riga)}};
      parti.push_back(std::move(parte));
      // The header counts as the last non-blank line, so a part with no content ends on its header
      // line.
      ultima = n;
      continue;
    }
    if (!senza_spazi(riga).empty()) ultima = n;
    // Records before the first header have no part to go into and are dropped.
    if (parti.empty()) continue;
    const riga_record letta = record_della_riga(file, zone[k], riga);
    // Unknown keywords, comments and blank lines give no record and so no child; the test's
    // misspelt "segnlae" is skipped here.
    if (letta.record == nullptr) continue;
    parti.back().figli.push_back(simbolo_record(letta, n, riga));
  }
  // Closes the last part at its last non-blank line, which may be well before the end of the text.
  chiudi();
  return parti;
}

}  // namespace compattatore::linguaggio
