#include "linguaggio/completamento.h"

#include <algorithm>
#include <string>
#include <utility>

#include "linguaggio/righe_sorgente.h"
#include "linguaggio/testo_editore.h"

namespace compattatore::linguaggio {

namespace {

// Text taken literally in a snippet.
std::string per_snippet(std::string_view t) {
  std::string s;
  for (const char c : t) {
    if (c == '$' || c == '}' || c == '\\') s += '\\';
    s += c;
  }
  return s;
}

// The keyword as the record's example writes it.
std::string_view parola_esempio(const record_sorgente& r) {
  return senza_spazi(r.esempio.substr(0, r.esempio.find(',')));
}

// The first sentence of a description, for a one-line detail.
std::string prima_frase(std::string_view t) {
  const std::size_t punto = t.find(". ");
  return std::string(punto == std::string_view::npos ? t : t.substr(0, punto + 1));
}

// The record written as its example, each field a placeholder named after
// it; the digits a keyword holds as its own (a curve's degree, the codes of
// the signal repetition) are placeholders too, the example's as default.
completamento completamento_record(const record_sorgente& r) {
  completamento c;
  const std::string_view parola = parola_esempio(r);
  c.etichetta = r.cifre_nella_parola ? std::string(r.nome) : std::string(parola);
  int n = 0;
  for (const char ch : parola) {
    if (r.cifre_nella_parola && ch >= '0' && ch <= '9')
      c.inserimento += "${" + std::to_string(++n) + ":" + ch + "}";
    else
      c.inserimento += per_snippet(std::string_view(&ch, 1));
  }
  for (const campo_record& f : r.campi)
    c.inserimento += ", ${" + std::to_string(++n) + ":" + per_snippet(f.nome) + "}";
  c.snippet = true;
  c.dettaglio = prima_frase(r.descrizione);
  c.documentazione = scheda_record(r);
  c.genere = genere_completamento::parola_chiave;
  return c;
}

completamento completamento_intestazione(std::string_view intestazione, std::string dettaglio,
                                         std::string documentazione) {
  completamento c;
  c.etichetta = std::string(intestazione);
  c.inserimento = c.etichetta;
  c.dettaglio = std::move(dettaglio);
  c.documentazione = std::move(documentazione);
  c.genere = genere_completamento::sezione;
  return c;
}

// What a line of `zona` may start with: its part's records and the headers.
// A record the file holds once, already written, says where: another would
// replace it.
std::vector<completamento> a_inizio_riga(sorgente file, zona_riga zona,
                                         const std::vector<std::string_view>& righe,
                                         const std::vector<zona_riga>& zone) {
  std::vector<completamento> v;
  if (zona == zona_riga::preambolo) {
    v.push_back(completamento_intestazione(
        "[generale]", "apre la parte letta del file",
        "Tutto quello che sta prima di `[generale]` è ignorato: i record cominciano dopo."));
    return v;
  }
  const parte_sorgente parte = parte_di(zona);
  std::vector<std::pair<const record_sorgente*, std::size_t>> scritti;
  for (std::size_t k = 0; k < righe.size(); ++k) {
    if (zone[k] != zona) continue;
    const riga_record letta = record_della_riga(file, zone[k], righe[k]);
    if (letta.record != nullptr && letta.record->una_volta &&
        std::none_of(scritti.begin(), scritti.end(),
                     [&](const auto& s) { return s.first == letta.record; }))
      scritti.emplace_back(letta.record, k);
  }
  for (const record_sorgente& r : record_sorgenti()) {
    if (r.file != file || r.parte != parte) continue;
    completamento c = completamento_record(r);
    for (const auto& [scritto, k] : scritti)
      if (scritto == &r)
        c.dettaglio = "già alla riga " + std::to_string(k + 1) + ": un secondo lo sostituisce";
    v.push_back(std::move(c));
  }
  for (const std::string_view i : intestazioni_dati(file)) {
    if (zona == zona_riga::generale)
      v.push_back(completamento_intestazione(
          i, "chiude la parte [generale]",
          "Un'intestazione di sezione chiude la parte `[generale]`: i record che seguono sono "
          "quelli della parte dei dati."));
    else
      v.push_back(completamento_intestazione(
          i, "intestazione di sezione",
          "Un'intestazione di sezione divide il file per chi lo legge: il programma la salta."));
  }
  return v;
}

// The field a place inside a record is in: the fields that read from the
// line up to the place, the last of them unless a comma follows it. Past
// the record's fields, none.
const campo_record* campo_al_punto(sorgente file, zona_riga zona, std::string_view prima) {
  // Blanks after a comma are no item yet: the reader would read them as an
  // empty one.
  prima = prima.substr(0, prima.find_last_not_of(" \t") + 1);
  const riga_record letta = record_della_riga(file, zona, prima);
  if (letta.record == nullptr) return nullptr;
  std::size_t k = letta.campi.size();
  const bool dopo_virgola = !prima.empty() && prima.back() == ',';
  if (letta.fine_lettura == prima.size() && !dopo_virgola && k > 0) --k;
  return k < letta.record->campi.size() ? &letta.record->campi[k] : nullptr;
}

completamento completamento_campo(const record_sorgente& r, const campo_record& c) {
  const auto indice = static_cast<std::size_t>(&c - r.campi.data());
  completamento v;
  v.etichetta = std::string(c.nome);
  v.genere = genere_completamento::campo;
  const std::string larghezza = larghezza_in_parole(c);
  const std::string valori = valori_in_parole(c);
  v.dettaglio =
      "campo " + std::to_string(indice + 1) + " di " + std::string(r.nome) + ": " + larghezza;
  if (!c.unita.empty()) v.dettaglio += ", " + std::string(c.unita);
  std::string d = "**`" + std::string(c.nome) + "`**, campo " + std::to_string(indice + 1) +
                  " di `" + std::string(r.nome) + "`\n\n";
  d += "- Larghezza: " + larghezza + "\n";
  if (!valori.empty()) d += "- Valori: " + valori + "\n";
  if (!c.unita.empty()) d += "- Unità: " + std::string(c.unita) + "\n";
  if (!c.destinazione.empty()) d += "- Dove va: " + std::string(c.destinazione) + "\n";
  if (c.solo_simulatore || !c.effetto.empty()) {
    d += "\n";
    if (c.solo_simulatore)
      d += "Il programma lo passa al simulatore, che solo sa che cosa significa. ";
    d += std::string(c.effetto) + "\n";
  }
  v.documentazione = std::move(d);
  return v;
}

// A field that holds a station's name: the names the file's stations
// already have, each once, but for the line being written.
bool campo_nome_stazione(const record_sorgente& r, const campo_record& c) {
  return r.file == sorgente::servizio && r.nome == "stazione" && c.nome == "nome";
}

std::vector<completamento> nomi_stazioni(sorgente file, const std::vector<std::string_view>& righe,
                                         const std::vector<zona_riga>& zone, std::int32_t salta) {
  std::vector<completamento> v;
  for (std::size_t k = 0; k < righe.size(); ++k) {
    if (static_cast<std::int32_t>(k) == salta) continue;
    const riga_record letta = record_della_riga(file, zone[k], righe[k]);
    if (letta.record == nullptr || letta.record->nome != "stazione" ||
        letta.campi.size() != letta.record->campi.size())
      continue;
    const std::string& nome = letta.campi.back().valore;
    if (nome.empty() || std::any_of(v.begin(), v.end(),
                                    [&](const completamento& c) { return c.etichetta == nome; }))
      continue;
    completamento c;
    c.etichetta = nome;
    c.inserimento = nome.find(',') == std::string::npos ? nome : "\"" + nome + "\"";
    c.dettaglio = "stazione a km " + in_km(std::stoll(letta.campi.front().valore)) + ", riga " +
                  std::to_string(k + 1);
    c.genere = genere_completamento::stazione;
    v.push_back(std::move(c));
  }
  return v;
}

}  // namespace

std::vector<completamento> completamenti(sorgente file, std::string_view testo, punto p) {
  const std::vector<std::string_view> righe = righe_di(testo);
  if (p.riga < 0 || static_cast<std::size_t>(p.riga) >= righe.size()) return {};
  const std::vector<zona_riga> zone = zone_di(file, righe);
  const std::string_view riga = righe[static_cast<std::size_t>(p.riga)];
  const std::string_view prima = riga.substr(0, byte_di_colonna(riga, p.colonna));

  // In the keyword item: what a line of the part may start with, the part
  // being the one the lines above leave.
  if (prima.find(',') == std::string_view::npos) {
    if (e_commento(prima)) return {};
    const zona_riga zona =
        p.riga == 0 ? zona_riga::preambolo : zone[static_cast<std::size_t>(p.riga) - 1];
    return a_inizio_riga(file, zona, righe, zone);
  }

  const zona_riga zona = zone[static_cast<std::size_t>(p.riga)];
  if (e_commento(prima_voce(riga))) return {};
  const campo_record* c = campo_al_punto(file, zona, prima);
  if (c == nullptr) return {};
  const record_sorgente& r = *record_della_riga(file, zona, prima).record;
  std::vector<completamento> v{completamento_campo(r, *c)};
  if (campo_nome_stazione(r, *c)) {
    std::vector<completamento> nomi = nomi_stazioni(file, righe, zone, p.riga);
    v.insert(v.end(), std::make_move_iterator(nomi.begin()), std::make_move_iterator(nomi.end()));
  }
  return v;
}

}  // namespace compattatore::linguaggio
