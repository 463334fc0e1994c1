/*
 * Checks the line and service texts of a scenario and answers an editor's requests about them. The
 * constructor stores the texts and runs `controlla`, which reads each source, runs the compactor's
 * checks over an in-memory copy and turns every error, warning and character with no Windows-1252
 * form into a `diagnostica` placed in the text. Later requests only read that state. Hover,
 * definition, references and suggestions take the item under a point, find the records its line
 * placed in the model, and follow the cell those records landed in. The index of placed records by
 * line is built on the first request that needs it.
 */
#include "linguaggio/analisi.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_map>

#include "app/messaggi.h"
#include "documents/caselle.h"
#include "linguaggio/completamento.h"
#include "linguaggio/correzioni.h"
#include "linguaggio/simboli.h"
#include "linguaggio/sorgente_letta.h"
#include "linguaggio/testo_editore.h"
#include "model/descrizione_campi.h"
#include "model/oggetti_ferroviari.h"
#include "model/testo_valori.h"
#include "output/compattazione.h"
#include "sources/campi_record.h"
#include "sources/fonte_memoria.h"
#include "sources/voci.h"

namespace compattatore::linguaggio {

namespace {

// Slot of a source in `stato::sorgenti`: the line source is 0, anything else 1.
constexpr std::size_t indice(sorgente s) {
  return s == sorgente::linea ? 0 : 1;
}

fonte_origine origine_di(sorgente s) {
  return s == sorgente::linea ? fonte_origine::linea : fonte_origine::servizio;
}

// Both ends count: a point equal to `fine` is inside.
bool contiene_punto(const estensione& e, punto p) {
  return e.inizio <= p && p <= e.fine;
}

// Inclusive overlap: two extents that share only one end point still touch.
bool si_toccano(const estensione& a, const estensione& b) {
  return a.inizio <= b.fine && b.inizio <= a.fine;
}

// Errors the marking pass finds, told at the record it worked at.
bool della_passata(std::int32_t codice) {
  // `controlla` uses this to word a finding's related place as the slowdown that caused the added
  // reductions, not as the occupant of a cell.
  return codice == errore_segnale_avviso || codice == errore_gruppo_inizio ||
         codice == errore_abbattimento_interno;
}

// A value of the scenario's text (Windows-1252) for Markdown: UTF-8 in a code
// span, whose backquotes would end it.
std::string in_codice(std::string_view testo_1252) {
  // A backquote in the text would close the span early, so "a`b" is shown as `a'b`.
  std::string t = in_chiaro(testo_1252);
  std::replace(t.begin(), t.end(), '`', '\'');
  return "`" + t + "`";
}

// Returns its own string, so a temporary, such as the result of `progressiva_km`, can be passed in
// and the result still used afterwards.
std::string senza_spazi_intorno(const std::string& t) {
  return std::string(senza_spazi(t));
}

}  // namespace

// Everything one analysis knows. `controlla` fills it once, and afterwards only the lazy index
// below changes.
struct analisi::stato {
  testi_scenario testi;
  // Indexed by `indice()`. A source with no text keeps its default value, so callers test
  // `presente()` before reading its lines.
  std::array<sorgente_letta, 2> sorgenti;
  modello m;
  // Without a service source (or its train) the line source is checked alone.
  bool con_servizio = false;
  std::vector<diagnostica> diagnostiche;

  // The records placed, by the line that wrote them: made at the first
  // request that needs them.
  mutable std::once_flag indice_fatto;
  mutable std::unordered_map<std::int64_t, std::vector<std::size_t>> posati_per_riga;

  const sorgente_letta& di(sorgente s) const { return sorgenti[indice(s)]; }

  // Only the scenario's two file names match. An empty name gives none here; `aggiungi` handles
  // that case on its own.
  std::optional<sorgente> sorgente_del_file(const std::string& nome) const {
    if (nome.empty()) return std::nullopt;
    if (nome == testi.nome_file_linea) return sorgente::linea;
    if (nome == testi.nome_file_servizio) return sorgente::servizio;
    return std::nullopt;
  }

  // A record's whole line.
  std::optional<luogo_testo> luogo_di(origine o) const {
    if (o.fonte == fonte_origine::nessuna) return std::nullopt;
    const sorgente s = o.fonte == fonte_origine::linea ? sorgente::linea : sorgente::servizio;
    if (!di(s).presente()) return std::nullopt;
    return luogo_testo{s, di(s).riga_intera(o.riga)};
  }

  // The source goes in the high 32 bits and the line in the low 32, as unsigned. A line of -1 then
  // fills only the low bits with 0xFFFFFFFF and cannot change the source part.
  static std::int64_t chiave(fonte_origine f, std::int32_t riga) {
    return (static_cast<std::int64_t>(f) << 32) | static_cast<std::uint32_t>(riga);
  }

  // Records come back in `m.posati` order. Callers treat `front()` as the record the line placed.
  std::vector<const record_posato*> posati_della_riga(fonte_origine f, std::int32_t riga) const {
    std::call_once(indice_fatto, [this] {
      for (std::size_t i = 0; i < m.posati.size(); ++i)
        posati_per_riga[chiave(m.posati[i].da.fonte, m.posati[i].da.riga)].push_back(i);
    });
    std::vector<const record_posato*> r;
    const auto it = posati_per_riga.find(chiave(f, riga));
    if (it != posati_per_riga.end())
      for (const std::size_t i : it->second) r.push_back(&m.posati[i]);
    return r;
  }

  void controlla();
  void aggiungi(const std::string& file, std::int32_t riga, const std::optional<tratto_voce>& voce,
                gravita livello, std::optional<std::int32_t> numero, std::string messaggio,
                std::vector<informazione_correlata> correlate);
  void senza_forma(sorgente s);

  // The item of a line under a place, and what the line reads as.
  struct voce_sotto {
    // The reader's line number, the one records' origins use, which can differ from the editor's
    // `punto::riga`.
    std::int32_t riga_lettore = 0;
    riga_record record;
    std::size_t k = 0;  // 0 the keyword, then field k - 1
    // The item's columns on the editor line, both ends inclusive.
    estensione dove;
  };
  std::optional<voce_sotto> voce_a(sorgente file, punto p) const;
  // The record placed by a line, and the cell its item `k` is about (its
  // position, or the end of a stretch); none for an item that places nothing.
  std::optional<std::int64_t> cella_della_voce(sorgente file, const voce_sotto& v) const;
  std::vector<luogo_testo> chi_scrive(std::int64_t cella) const;
};

// A finding goes on the whole line, or on just its item when the reader gave one and the text is
// present. A finding about an unknown file, or about the service file when it is not checked, is
// dropped.
void analisi::stato::aggiungi(const std::string& nome, std::int32_t riga,
                              const std::optional<tratto_voce>& voce, gravita livello,
                              std::optional<std::int32_t> numero, std::string messaggio,
                              std::vector<informazione_correlata> correlate) {
  // A finding with no file (the reserved places' guards) is the line
  // source's, at its first line.
  const std::optional<sorgente> s = nome.empty() ? sorgente::linea : sorgente_del_file(nome);
  if (!s) return;
  // Without the service source only the line source is checked.
  if (*s == sorgente::servizio && !con_servizio) return;
  const sorgente_letta& f = di(*s);
  estensione dove = f.riga_intera(nome.empty() ? 0 : riga);
  if (voce && f.presente()) dove = {f.punto_di(voce->inizio), f.punto_di(voce->fine)};
  diagnostiche.push_back({{*s, dove}, livello, numero, std::move(messaggio), std::move(correlate)});
}

void analisi::stato::senza_forma(sorgente s) {
  const sorgente_letta& f = di(s);
  // The UTF-8 text, split into lines, gives back the character each reported byte belongs to. The
  // span from this column to the next is that character's bytes.
  const std::string& utf8 = s == sorgente::linea ? *testi.testo_linea : *testi.testo_servizio;
  const std::vector<std::string_view> righe = righe_di(utf8);
  for (const std::size_t byte : f.senza_forma()) {
    const punto p = f.punto_di(byte);
    std::string scritto;
    if (static_cast<std::size_t>(p.riga) < righe.size()) {
      const std::string_view r = righe[static_cast<std::size_t>(p.riga)];
      const std::size_t da = byte_di_colonna(r, p.colonna);
      scritto = r.substr(da, byte_di_colonna(r, p.colonna + 1) - da);
    }
    // A byte that starts no character is shown by its value.
    if (scritto.size() == 1) scritto = leggibile(scritto);
    // The warning covers exactly one column, the character itself.
    diagnostiche.push_back({{s, {p, {p.riga, p.colonna + 1}}},
                            gravita::avvertenza,
                            std::nullopt,
                            "attenzione: il carattere \"" + scritto +
                                "\" non ha forma in Windows-1252, la codifica del simulatore: "
                                "il compattatore lo legge come \"?\"",
                            {}});
  }
}

// The order matters. Sources are read first, because `fonte_memoria` and `aggiungi` use them.
// `con_servizio` must be set before the check, so the service text is handed over only with a
// train. The findings are turned into diagnostics only after the model is complete.
void analisi::stato::controlla() {
  for (const sorgente s : {sorgente::linea, sorgente::servizio}) {
    const std::optional<std::string>& t =
        s == sorgente::linea ? testi.testo_linea : testi.testo_servizio;
    if (t) sorgenti[indice(s)] = sorgente_letta(*t);
  }
  // A service text without a train number is left out of the check entirely.
  con_servizio = testi.testo_servizio.has_value() && !testi.treno.empty();
  fonte_memoria fonte(
      testi.testo_linea ? std::optional<std::string>(di(sorgente::linea).testo()) : std::nullopt,
      con_servizio ? std::optional<std::string>(di(sorgente::servizio).testo()) : std::nullopt);
  fonte.conserva_file();
  fonte.chiama(testi.nome_file_linea, testi.nome_file_servizio);
  m.nome_linea = testi.linea;
  m.numero_treno = testi.treno;
  compattatore::controlla(m, fonte, 1);

  if (testi.testo_linea) senza_forma(sorgente::linea);
  if (con_servizio) senza_forma(sorgente::servizio);
  per_ordine(
      m, {.per_errore =
              [&](const errore_registrato& e) {
                std::vector<informazione_correlata> correlate;
                // A related place is added only when its source text is present. It is described
                // by the record its line placed or, when the line placed none, by `record_di`.
                if (const auto l = luogo_di(e.luogo.correlata)) {
                  const std::vector<const record_posato*> r =
                      posati_della_riga(e.luogo.correlata.fonte, e.luogo.correlata.riga);
                  std::string chi =
                      r.empty() ? record_di(m, e.luogo.correlata) : record_scritto(m, *r.front());
                  // When the related origin is the very line of the error, pointing to it again
                  // would say nothing, so it is skipped.
                  const bool stesso_record = sorgente_del_file(e.luogo.file) == l->file &&
                                             di(l->file).riga_intera(e.luogo.riga) == l->dove;
                  if (!stesso_record)
                    correlate.push_back(
                        {*l, (della_passata(e.codice) ? "il rallentamento per cui il programma "
                                                        "aggiunge gli abbattimenti: "
                                                      : "la cella e' occupata dal record: ") +
                                 chi});
                }
                aggiungi(e.luogo.file, e.luogo.riga, e.luogo.voce, gravita::errore, e.codice,
                         riga_errore_senza_luogo(e), std::move(correlate));
              },
          .per_avvertenza =
              [&](const avvertenza& a) {
                aggiungi(a.file, a.riga, a.voce, a.errore ? gravita::errore : gravita::avvertenza,
                         std::nullopt, testo_avvertenza_senza_luogo(a), {});
              },
          .per_altri = [](std::uint64_t, std::uint64_t) {},
          .per_interruzione = [](const std::string&) {}});
}

// Finds the first item of the line whose inclusive columns hold the point. Empty items are skipped
// and a negative column counts as 0. `k` is the item's index, with the keyword at 0.
std::optional<analisi::stato::voce_sotto> analisi::stato::voce_a(sorgente file, punto p) const {
  const sorgente_letta& f = di(file);
  if (!f.presente() || p.riga < 0 || p.riga >= f.righe()) return std::nullopt;
  const std::string_view riga = f.riga(p.riga);
  const std::vector<voce_della_riga> voci = voci_della_riga(riga);
  const auto colonna = static_cast<std::size_t>(std::max(p.colonna, 0));
  for (std::size_t k = 0; k < voci.size(); ++k) {
    if (colonna < voci[k].inizio || colonna > voci[k].fine || voci[k].fine == voci[k].inizio)
      continue;
    voce_sotto v;
    v.riga_lettore = f.riga_lettore(p.riga);
    v.record = leggi_riga_record(file, riga);
    v.k = k;
    v.dove = {{p.riga, static_cast<std::int32_t>(voci[k].inizio)},
              {p.riga, static_cast<std::int32_t>(voci[k].fine)}};
    return v;
  }
  return std::nullopt;
}

std::optional<std::int64_t> analisi::stato::cella_della_voce(sorgente file,
                                                             const voce_sotto& v) const {
  // The keyword, items past the record's fields and lines that placed nothing have no cell.
  if (v.record.record == nullptr || v.k == 0 || v.k > v.record.record->campi.size())
    return std::nullopt;
  const std::vector<const record_posato*> r = posati_della_riga(origine_di(file), v.riga_lettore);
  if (r.empty()) return std::nullopt;
  const std::string_view nome = v.record.record->campi[v.k - 1].nome;
  // Field 1 gives the record's start cell, and a field named `fine` or `l` gives its end cell. A
  // negative cell means the record has none, so the result is empty.
  if (v.k == 1 && r.front()->cella >= 0) return r.front()->cella;
  if ((nome == "fine" || nome == "l") && r.front()->cella_fine >= 0) return r.front()->cella_fine;
  return std::nullopt;
}

// Collects the distinct origins of every value in cell `k`, plus the records that replacements
// there pushed out. They are sorted by source and then line, and any whose source text is absent
// is dropped.
std::vector<luogo_testo> analisi::stato::chi_scrive(std::int64_t k) const {
  std::vector<origine> da;
  const auto nota = [&](origine o) {
    if (o.fonte == fonte_origine::nessuna) return;
    // A check point of the marking pass is its slowdown's.
    if (o.fonte == fonte_origine::passata) o.fonte = fonte_origine::servizio;
    if (std::find(da.begin(), da.end(), o) == da.end()) da.push_back(o);
  };
  if (k >= 0 && static_cast<std::size_t>(k) < m.origini.size()) {
    const origini_cella& o = m.origini[static_cast<std::size_t>(k)];
    for (const origine g : {o.evento, o.avviso, o.montagna, o.velocita, o.pendenza, o.aderenza})
      nota(g);
  }
  for (const sostituzione& s : m.sostituzioni)
    if (s.cella == k) nota(s.prima);
  std::sort(da.begin(), da.end(), [](const origine& a, const origine& b) {
    return std::pair(a.fonte, a.riga) < std::pair(b.fonte, b.riga);
  });
  std::vector<luogo_testo> luoghi;
  for (const origine& o : da)
    if (const auto l = luogo_di(o)) luoghi.push_back(*l);
  return luoghi;
}

// The whole check runs here, so diagnostics are ready before the first request.
analisi::analisi(testi_scenario testi) : s_(std::make_unique<stato>()) {
  s_->testi = std::move(testi);
  s_->controlla();
}
analisi::~analisi() = default;

std::string_view analisi::testo(sorgente file) const {
  const std::optional<std::string>& t =
      file == sorgente::linea ? s_->testi.testo_linea : s_->testi.testo_servizio;
  // An empty view for a source the scenario does not have.
  return t ? std::string_view(*t) : std::string_view();
}

const std::vector<diagnostica>& analisi::diagnostiche() const {
  return s_->diagnostiche;
}

namespace {

// A cell in a few lines: what it holds after compaction, and the records
// that put each of its values there.
std::string cella_in_breve(const modello& m, std::int64_t k) {
  if (k < 0 || static_cast<std::size_t>(k) >= m.celle.size())
    return cella_e_metri(k) + ": fuori dalla griglia\n";
  const cella& c = m.celle[static_cast<std::size_t>(k)];
  std::string t = "**" + cella_e_metri(k) + "**, dopo la compattazione: ";
  t += c.tipo_cella == cella_vuota ? "nessun evento" : nome_tipo_cella(c.tipo_cella);
  const std::vector<campo_descritto> campi = campi_evento(c);
  for (std::size_t i = 0; i < campi.size(); ++i) {
    t +=
        (i == 0 ? " (" : ", ") + std::string(campi[i].nome) + " " + std::to_string(campi[i].valore);
    if (!campi[i].unita.empty()) t += " " + std::string(campi[i].unita);
  }
  if (!campi.empty()) t += ")";
  t += "\n\n";
  for (const std::string& r : origini_in_parole(m, k)) t += "- " + r + "\n";
  return t;
}

}  // namespace

// The keyword shows the record's description and example. An extra item past the fields is
// reported as ignored. A field shows its width, values, unit and effect, what was read, and when
// it applies the time, findings, chainage and landing cell.
std::optional<risposta_hover> analisi::hover(sorgente file, punto p) const {
  const std::optional<stato::voce_sotto> v = s_->voce_a(file, p);
  if (!v || v->record.record == nullptr) return std::nullopt;
  const record_sorgente& r = *v->record.record;
  if (v->k == 0) {
    std::string t = "**" + std::string(r.nome) + "**\n\n" + std::string(r.descrizione) + "\n";
    if (!r.esempio.empty()) t += "\n```\n" + std::string(r.esempio) + "\n```\n";
    return risposta_hover{t, v->dove};
  }
  if (v->k > r.campi.size())
    return risposta_hover{"voce in piu' dopo i " + std::to_string(r.campi.size()) +
                              " campi del record **" + std::string(r.nome) + "**: ignorata\n",
                          v->dove};
  const campo_record& c = r.campi[v->k - 1];
  std::string t = "**" + std::string(r.nome) + "**, campo " + std::to_string(v->k) + " di " +
                  std::to_string(r.campi.size()) + ": `" + std::string(c.nome) + "`\n\n";
  t += larghezza_in_parole(c);
  const std::string valori = valori_in_parole(c);
  if (!valori.empty()) t += "; valori " + valori;
  if (!c.unita.empty()) t += "; unita' " + std::string(c.unita);
  t += "\n\n";
  if (!c.effetto.empty()) t += std::string(c.effetto) + "\n\n";

  const sorgente_letta& f = s_->di(file);
  const std::string scritto(f.riga(p.riga).substr(
      static_cast<std::size_t>(v->dove.inizio.colonna),
      static_cast<std::size_t>(v->dove.fine.colonna - v->dove.inizio.colonna)));
  // `letto` is false when the reader stopped before this field. The raw written text is then shown
  // with a note that it does not read as this field.
  const bool letto = v->k - 1 < v->record.campi.size();
  std::optional<std::int64_t> valore;
  if (letto && !c.testo) valore = std::stoll(v->record.campi[v->k - 1].valore);
  t += "letto: " + (letto ? in_codice(v->record.campi[v->k - 1].valore)
                          : in_codice(scritto) + ", che non si legge come questo campo");
  if (valore && !c.unita.empty()) t += " " + std::string(c.unita);
  t += "\n";
  // A station's time, from its three fields: hours, minutes, seconds.
  if (c.nome == "ore" || c.nome == "minuti" || c.nome == "secondi") {
    // Folds the time fields in record order, for example 7, 5, 30 → (7·60+5)·60+30 = 25530
    // seconds. It is shown only when all three were read.
    std::int64_t secondi = 0;
    int letti = 0;
    for (const campo_scritto& s : v->record.campi) {
      const std::string_view n = s.campo->nome;
      if (n != "ore" && n != "minuti" && n != "secondi") continue;
      secondi = secondi * 60 + std::stoll(s.valore);
      ++letti;
    }
    if (letti == 3) t += "\norario: " + orario(secondi, '.') + "\n";
  }
  // What the simulator receives instead, and why: the findings at this item.
  for (const diagnostica& d : s_->diagnostiche)
    if (d.dove.file == file && si_toccano(d.dove.dove, v->dove) &&
        d.dove.dove != f.riga_intera(v->riga_lettore))
      t += "\n" + d.messaggio + "\n";

  // A position (a record's first field in metres, a stretch's end), or a
  // slowdown's length, whose end lands in a cell: where, and what is there.
  const bool posizione = valore && c.unita == "m" && (v->k == 1 || c.nome == "fine");
  const std::vector<const record_posato*> posati =
      s_->posati_della_riga(origine_di(file), v->riga_lettore);
  if (posizione)
    t += "\nprogressiva " + senza_spazi_intorno(progressiva_km(*valore)) + "\n";
  else if (c.nome == "l" && !posati.empty())
    t += "\nfine a " + std::to_string(posati.front()->fine) + " m, progressiva " +
         senza_spazi_intorno(progressiva_km(posati.front()->fine)) + "\n";
  // The placed record and the cell summary appear only when this item lands in a cell.
  if (const std::optional<std::int64_t> k = s_->cella_della_voce(file, *v)) {
    if (!posati.empty()) t += "\n" + record_scritto(s_->m, *posati.front()) + "\n";
    t += "\n" + cella_in_breve(s_->m, *k);
  }
  return risposta_hover{t, v->dove};
}

std::vector<completamento> analisi::completa(sorgente file, punto p) const {
  return completamenti(file, testo(file), p);
}
std::vector<simbolo> analisi::simboli(sorgente file) const {
  return simboli_di(file, testo(file));
}

// A finding at the point that has a related place wins, and all of its places are returned.
// Otherwise the answer is the origin of the event standing in the item's cell.
std::vector<luogo_testo> analisi::definizione(sorgente file, punto p) const {
  // A finding with another party: where that party is.
  for (const diagnostica& d : s_->diagnostiche) {
    if (d.dove.file != file || !contiene_punto(d.dove.dove, p) || d.correlate.empty()) continue;
    std::vector<luogo_testo> l;
    for (const informazione_correlata& c : d.correlate) l.push_back(c.dove);
    return l;
  }
  // A position: the record whose event stands in its cell.
  const std::optional<stato::voce_sotto> v = s_->voce_a(file, p);
  if (!v) return {};
  const std::optional<std::int64_t> k = s_->cella_della_voce(file, *v);
  if (!k || *k < 0 || static_cast<std::size_t>(*k) >= s_->m.origini.size()) return {};
  origine o = s_->m.origini[static_cast<std::size_t>(*k)].evento;
  // The marking pass's check points count as the service record's slowdown, as in `chi_scrive`.
  if (o.fonte == fonte_origine::passata) o.fonte = fonte_origine::servizio;
  if (const auto l = s_->luogo_di(o)) return {*l};
  return {};
}

// The cell comes from the item under the point. Failing that, it comes from the occupant named by
// a finding there, because a refused record placed nothing itself.
std::vector<luogo_testo> analisi::riferimenti(sorgente file, punto p) const {
  std::optional<std::int64_t> k;
  if (const std::optional<stato::voce_sotto> v = s_->voce_a(file, p))
    k = s_->cella_della_voce(file, *v);
  // A record refused for a cell taken placed nothing: the cell is its
  // occupant's.
  for (const diagnostica& d : s_->diagnostiche) {
    // A cell already found from the item takes priority over any finding.
    if (k) break;
    if (d.dove.file != file || !contiene_punto(d.dove.dove, p) || d.correlate.empty()) continue;
    const luogo_testo& l = d.correlate.front().dove;
    // The related place is an editor line, so it is turned back into the reader's numbering to
    // look up the occupant's placed record.
    const std::vector<const record_posato*> r =
        s_->posati_della_riga(origine_di(l.file), s_->di(l.file).riga_lettore(l.dove.inizio.riga));
    if (!r.empty() && r.front()->cella >= 0) k = r.front()->cella;
  }
  if (!k) return {};
  return s_->chi_scrive(*k);
}

std::vector<correzione> analisi::correzioni(sorgente file, estensione dove) const {
  return correzioni_di(file, testo(file), dove, s_->diagnostiche);
}

// One hint per field that lands in a cell, put at the field's end. Lines that placed nothing or
// read as no record are skipped.
std::vector<suggerimento> analisi::suggerimenti(sorgente file, estensione dove) const {
  std::vector<suggerimento> s;
  const sorgente_letta& f = s_->di(file);
  if (!f.presente()) return s;
  const std::int32_t ultima = std::min(dove.fine.riga, f.righe() - 1);
  for (std::int32_t r = std::max(dove.inizio.riga, 0); r <= ultima; ++r) {
    const std::vector<const record_posato*> posati =
        s_->posati_della_riga(origine_di(file), f.riga_lettore(r));
    if (posati.empty()) continue;
    const std::string_view riga = f.riga(r);
    const riga_record letta = leggi_riga_record(file, riga);
    if (letta.record == nullptr) continue;
    const std::vector<voce_della_riga> voci = voci_della_riga(riga);
    // Starts at 1 to skip the keyword. It is bounded by both the items written and the record's
    // fields, matching `cella_della_voce`.
    for (std::size_t k = 1; k < voci.size() && k <= letta.record->campi.size(); ++k) {
      stato::voce_sotto v;
      v.record = letta;
      v.riga_lettore = f.riga_lettore(r);
      v.k = k;
      const auto cella = s_->cella_della_voce(file, v);
      if (!cella) continue;
      // A station's position lands as its stop.
      const bool fermata = posati.front()->genere == genere_record::stazione;
      s.push_back({{r, static_cast<std::int32_t>(voci[k].fine)},
                   "cella " + std::to_string(*cella) + (fermata ? " (fermata)" : "")});
    }
  }
  return s;
}

}  // namespace compattatore::linguaggio
