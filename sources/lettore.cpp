/*
 * Reads a scenario's line and service sources into a modello, one keyword item at a time. Each
 * part's rules match a keyword by its two words, and a matching rule's handler reads the record's
 * fields in the order of the field table. Misreadings become errors, author errors or warnings
 * tied to a file, line and item. In storing mode (prosegui_ false) the first reading failure ends
 * the run and consumes both sources; in checking mode a refused record or value is recorded and
 * reading goes on. apri resets per-file state and applica resets per-record state. su and
 * voce_in_causa mark the item a single message points at.
 */
#include "sources/lettore.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "model/descrizione_campi.h"
#include "model/errori.h"
#include "sources/lettura.h"

namespace compattatore {

// The gradient is stored offset by 100 in a byte. The sum is taken in 64 bits, so no int32 input
// overflows, and the cast keeps it modulo 256: -5 gives 95, 0 gives 100, and 200 gives 300 and so
// 44.
std::uint8_t codifica_pendenza(std::int32_t g) {
  return static_cast<std::uint8_t>(std::int64_t{g} + 100);
}

namespace {

// How the other rows' values become their cell fields: the adhesion keeps
// its low 8 bits; the line speed is counted in units of 5 km/h and must fit
// a byte.

std::uint8_t codifica_velocita(std::int32_t v) {
  // 100 km/h gives 20. A code outside 0 to 255 is a reading failure, unlike the gradient and
  // adhesion codes, which wrap.
  const std::int64_t codice = nearest(v / 5.0);
  if (codice < 0 || codice > 255)
    throw fallimento_lettura("velocita' di " + std::to_string(v) +
                             " km/h: il suo quinto non sta in un byte (da 0 a 1277 km/h)");
  return static_cast<std::uint8_t>(codice);
}

std::uint8_t codifica_aderenza(std::int32_t a) {
  // No range check: 300 becomes 44 and -1 becomes 255.
  return static_cast<std::uint8_t>(a);
}

bool stesse_lettere(std::string_view a, std::string_view b) {
  // Equal lengths turn containment by contiene_nc into a match of the whole string, so a longer
  // header that holds a known one does not count.
  return a.size() == b.size() && contiene_nc(a, b);
}

// A cell and the metres where it starts, as messages name it.
std::string nome_cella(std::int64_t k) {
  return "cella " + std::to_string(k) + " (" + std::to_string(inizio_cella(k)) + " m)";
}

}  // namespace

lettura::regola::regola(std::string_view nome_record, esito (lettura::*g)(int), int a)
    : record(trova_record(nome_record)), gestisci(g), argomento(a) {
  // A name missing from the field table is a fault of the reader's own tables, not of the author's
  // file, so it is a logic_error and not a fallimento_lettura.
  if (record == nullptr)
    throw std::logic_error("record \"" + std::string(nome_record) +
                           "\" assente dalla tabella dei campi");
  nome = record->nome;
  parola_1 = record->parola_1;
  parola_2 = record->parola_2;
  maiuscole = record->maiuscole;
  // The three table flags are packed into bits of tratti, which record_di, applica and
  // parola_fraintesa test.
  tratti = static_cast<std::uint8_t>((record->solo_con_tracciato ? solo_con_tracciato : 0) |
                                     (record->cifre_nella_parola ? cifre_nella_parola : 0) |
                                     (record->una_volta ? una_volta : 0));
}

void memorizza_dati(modello& m, fonte_sorgenti& fonte) {
  // Storing mode: the first reading failure ends the run.
  lettura(m, fonte, false).esegui();
}

void controlla_dati(modello& m, fonte_sorgenti& fonte) {
  // Checking mode: refused records and values are recorded, and the reading goes on.
  lettura(m, fonte, true).esegui();
}

struct lettura_linea::stato {
  lettura l;
};

lettura_linea::lettura_linea(modello& m, fonte_sorgenti& fonte, bool prosegui)
    : stato_(new stato{lettura(m, fonte, prosegui)}), prosegue_(stato_->l.esegui_linea()) {}

lettura_linea::~lettura_linea() = default;

void lettura_linea::leggi_servizio(modello& m, fonte_sorgenti& fonte) const {
  // Each call reads the service into the given model and source, using a copy of the reading the
  // line left. The line is therefore read only once however many services follow.
  stato_->l.per_il_servizio(m, fonte).esegui_servizio();
}

lettura::lettura(modello& m, fonte_sorgenti& fonte, bool prosegui)
    : m_(&m),
      fonte_(&fonte),
      prosegui_(prosegui),
      pendenze_(&cella::pendenza, &origini_cella::pendenza, codifica_pendenza, false),
      velocita_(&cella::velocita_linea, &origini_cella::velocita, codifica_velocita, true),
      aderenze_(&cella::aderenza, &origini_cella::aderenza, codifica_aderenza, false) {}

void lettura::esegui() {
  // The service is read only when the line reading did not end the run.
  if (esegui_linea()) esegui_servizio();
}

bool lettura::esegui_linea() {
  // The names are set before reading, so they are in place even when the line fails at once.
  m_->tabella_servizio[slot_linea].testo = m_->nome_linea;
  m_->tabella_servizio[slot_generale].testo = m_->numero_treno;
  m_->numero_stazioni = 0;
  try {
    // Only a termina outcome stops the service; refused records still let it follow.
    return leggi_linea() != esito::termina;
  } catch (const fallimento_lettura& f) {
    // A failure consumes both sources. In a check the interruption is also recorded, since nothing
    // more is read from either file.
    fallisci(f);
    if (prosegui_) interrompi("la lettura non puo' proseguire oltre questo errore");
  }
  return false;
}

void lettura::esegui_servizio() {
  try {
    leggi_servizio();
  } catch (const fallimento_lettura& f) {
    fallisci(f);
    if (prosegui_) interrompi("la lettura non puo' proseguire oltre questo errore");
  }
}

lettura lettura::per_il_servizio(modello& m, fonte_sorgenti& fonte) const {
  // The copy keeps the state the line reading left; only the model and the source change.
  lettura l(*this);
  l.m_ = &m;
  l.fonte_ = &fonte;
  // The line's text is this reading's, and done with.
  l.voci_.reset();
  l.testo_.clear();
  // Set before the line source in a reading of both; the line leaves it alone.
  m.tabella_servizio[slot_generale].testo = m.numero_treno;
  return l;
}

// Reads the whole file into memory. False when it does not exist; a file
// that exists but cannot be read is a reading failure.
bool lettura::apri(sorgente s) {
  corrente_ = s;
  nome_corrente_ = fonte_->nome(s);
  (s == sorgente::linea ? m_->file_linea : m_->file_servizio) = nome_corrente_;
  voci_.reset();
  riga_parola_ = 0;
  riga_senza_avvisi_ = 0;
  riga_ultimo_record_ = 0;
  riga_commento_ = 0;
  nel_preambolo_.clear();
  // Absence is not a failure here; the caller decides what a missing source means. leggi may throw
  // a fallimento_lettura, for fonte_disco for example when the file is over limite_sorgente.
  if (!fonte_->esiste(s)) return false;
  testo_ = fonte_->leggi(s);
  voci_.emplace(testo_);
  return true;
}

// The end of a file's reading: the source decides whether that deletes it.
// Each file is consumed once at most, and only while it exists.
void lettura::chiudi(sorgente s) {
  // consumata_ is indexed by the source's enum value: one flag for the line, one for the service.
  bool& fatto = consumata_[static_cast<std::size_t>(s)];
  if (fatto) return;
  fatto = true;
  // The flag is set before the existence check, so a missing file is not asked about again.
  if (fonte_->esiste(s)) fonte_->consuma(s);
}

// Error 25: everything closed, both sources gone where they still exist.
void lettura::fallisci(const fallimento_lettura& f) {
  // Both sources are closed whatever the current one is; chiudi skips any already consumed.
  registra_fallimento(f);
  chiudi(sorgente::linea);
  chiudi(sorgente::servizio);
}

void lettura::registra_fallimento(const fallimento_lettura& f) {
  // f.what() becomes the detail, and luogo starts from the current keyword's line.
  luogo_errore l = luogo(f.what());
  // A failure that carries its own line keeps it and marks no item. Otherwise the last item read
  // is marked, but only when it is not empty and lies on that same line.
  if (f.riga() != 0) {
    l.riga = f.riga();
  } else if (voci_) {
    // The item that failed to read, or the last one read before the failure.
    const auto [inizio, fine] = voci_->tratto_ultima_voce();
    if (fine > inizio && voci_->riga_ultima_voce() == l.riga) l.voce = tratto_voce{inizio, fine};
  }
  // A cause of the whole file explains any failure in it.
  if (voci_ && !voci_->causa_del_file().empty()) {
    l.dettaglio += "; ";
    l.dettaglio += voci_->causa_del_file();
  }
  m_->registra_errore(errore_lettura, std::nullopt, std::move(l));
}

lettura::esito lettura::rifiuta_lettura(const fallimento_lettura& f) {
  // Storing mode rethrows, so the handler in esegui_linea or esegui_servizio ends the run.
  if (!prosegui_) throw f;
  registra_fallimento(f);
  // In a check, the rest of the failed record's line is skipped.
  voci_->salta_riga();
  // The rest of the record's line is not to be read as keywords.
  riga_senza_avvisi_ = riga_parola_;
  return esito::rifiutato;
}

lettura::esito lettura::interrompi(std::string motivo) {
  m_->interruzione = std::move(motivo);
  return esito::termina;
}

void lettura::riempi(riempimento& r, std::int32_t p, std::int32_t v) {
  // The row is retried until it fills; in storing mode a failure propagates instead.
  fino_a_riuscire(r, [&] { r.riga(*m_, p, v, qui()); });
}

void lettura::controlla_riga(const riempimento& r, riga_letta& ultima, std::string_view nome,
                             std::int32_t p, std::int32_t v) {
  // n is the cell this row's position falls in, and c the cell the fill has reached. Comparing
  // them finds rows whose values the simulator gets later than written, or never.
  const std::int64_t n = cella_di(p);
  const std::int64_t c = r.cella_corrente();
  const std::string unita = nome == "velocita'" ? " km/h" : "";
  const std::string valore = std::string(nome) + " " + std::to_string(v) + unita;
  const std::string a = " a " + std::to_string(p) + " m";
  if (!ultima.letta) {
    // On the first row, any n above 0 leaves the cells before it at value 0, and the warning says
    // so.
    if (n > 0)
      avvisa_su("posizione", "la prima riga " + std::string(nome) + " e'" + a + ": da 0 a " +
                                 std::to_string(inizio_cella(n)) + " m il simulatore riceve " +
                                 std::string(nome) + " 0" + unita +
                                 " (scrivete prima una riga a 0 m)");
  } else {
    const std::string prima = std::string(nome) + " " + std::to_string(ultima.valore) + unita +
                              " (riga " + std::to_string(ultima.riga) + ")";
    const std::string precedente = "quella a " + std::to_string(ultima.posizione) +
                                   " m della riga " + std::to_string(ultima.riga);
    const std::string in_ordine = " (scrivete le righe in ordine di posizione)";
    // c >= n means the previous row's value already holds the cell this row belongs to, so this
    // row's value starts only at cell c+1. A smaller position means the rows are out of order;
    // otherwise both rows fall in one cell.
    if (n > 0 && c >= n) {
      // The last row's value takes cell c alone, this row's starts after it.
      const std::string da = std::to_string(inizio_cella(c));
      const std::string fino = std::to_string(inizio_cella(c + 1));
      if (p < ultima.posizione) {
        std::string t = "riga fuori ordine: " + std::string(nome) + a + " dopo " + precedente +
                        "; il simulatore riceve " + valore + " solo da " + fino + " m, " + prima +
                        " solo da " + da + " a " + fino + " m";
        // When n is below c, cells n to c-1 keep the value of earlier rows, and the message says
        // so too.
        if (n < c)
          t += ", e da " + std::to_string(inizio_cella(n)) + " a " + da +
               " m il valore delle righe prima";
        avvisa_su("posizione", t + in_ordine);
      } else {
        avvisa_su("posizione", std::string(nome) + a + " nella stessa cella di " + precedente +
                                   ": il simulatore riceve " + prima + " da " + da + " a " + fino +
                                   " m e " + valore + " solo da " + fino +
                                   " m (lasciate almeno 50 m fra due righe)");
      }
    } else if (n == 0) {
      // A later row landing in cell 0 replaces the previous row's value before any cell receives
      // it.
      avvisa_su("posizione",
                std::string(nome) + a + " dopo " + precedente + ": " + prima +
                    " non arriva a nessuna cella, e al suo posto il simulatore riceve " + valore +
                    (p < ultima.posizione ? in_ordine : ""));
    }
  }
  // Remembers this row, with the keyword's line, for the next comparison.
  ultima = {true, p, v, riga_parola_};
}

void lettura::completa(riempimento& r) {
  fino_a_riuscire(r, [&] { r.completa(*m_); });
}

void lettura::fino_a_riuscire(riempimento& r, const std::function<void()>& passo) {
  for (;;) {
    try {
      passo();
      return;
    } catch (const fallimento_lettura& f) {
      // Storing mode rethrows the failure unchanged.
      if (!prosegui_) throw;
      // The value of an earlier row failed as it was written: that row is
      // passed over, the one before it goes on, and the fill is resumed.
      registra_fallimento(f);
      // The failed value is discarded before retrying, so the next attempt goes past it.
      r.scarta_valore();
    }
  }
}

void lettura::leggi_parola() {
  // riga_parola_ is the line the reader is on as the keyword is read. nel_record_ false makes
  // messages point at the keyword until a record begins.
  riga_parola_ = voci_->riga();
  nel_record_ = false;
  voci_->leggi_testo(parola_);
  const auto [inizio, fine] = voci_->tratto_ultima_voce();
  voce_parola_ = {voci_->riga_ultima_voce(), {inizio, fine}};
}

// The next keyword item, false at the end. The last item of a file is never
// taken as a keyword; items with "-" are comments, up to the part's limit.
bool lettura::prossima_parola(int limite_commenti, bool fine_dopo_sostituzione) {
  limite_commenti_ = limite_commenti;
  for (;;) {
    try {
      if (voci_->fine()) return false;
      leggi_parola();
      // Checking again after the read means that when the file's last item is a keyword, the
      // function returns false.
      if (voci_->fine()) return false;
      int k = 0;
      // Up to limite_commenti items holding '-' are taken as comments, each replaced by the next
      // item. With a limit of 2 and items -a, -b, -c, the loop stops on -c with k = 2.
      for (; k < limite_commenti && contiene(parola_, "-"); ++k) {
        nota_commento();
        leggi_parola();
        if (fine_dopo_sostituzione && voci_->fine()) return false;
      }
      // In that example this is 2, which lets parola_non_riconosciuta warn that -c is read as a
      // keyword. It is 0 when the run of comments ended before the limit.
      commenti_oltre_limite_ = k == limite_commenti && contiene(parola_, "-") ? k : 0;
      return true;
    } catch (const fallimento_lettura& f) {
      // A keyword that cannot be read (quotes never closed): in a check, its
      // line is passed over.
      rifiuta_lettura(f);
    }
  }
}

void lettura::nota_commento() {
  commento_ = parola_;
  riga_commento_ = riga_parola_;
}

bool lettura::contiene_parole(std::string_view testo, const regola& r, bool senza_maiuscole) {
  // Both words must be present. A record marked maiuscole needs them in the written case unless
  // senza_maiuscole is set; other records use contiene_nc.
  if (r.maiuscole && !senza_maiuscole)
    return contiene(testo, r.parola_1) && contiene(testo, r.parola_2);
  return contiene_nc(testo, r.parola_1) && contiene_nc(testo, r.parola_2);
}

bool lettura::corrisponde(const regola& r, bool senza_maiuscole) const {
  return contiene_parole(parola_, r, senza_maiuscole);
}

const lettura::regola* lettura::record_di(std::string_view testo, const parte& p) const {
  for (const regola& r : p.regole) {
    // The first rule in table order whose words the text holds wins. Rules for curves only are
    // skipped while genera_linea is 0.
    if ((r.tratti & solo_con_tracciato) != 0 && m_->genera_linea == 0) continue;
    if (contiene_parole(testo, r, false)) return &r;
  }
  return nullptr;
}

namespace {

bool e_un_numero(std::string_view t) {
  // An optional sign, then digits only: "-12" and "7" pass; "-", "1.5" and "" do not.
  if (t.starts_with('-') || t.starts_with('+')) t.remove_prefix(1);
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The keyword item up to its first field, when blanks alone part them: the
// words, and where the number starts.
std::optional<std::size_t> inizio_campi(std::string_view parola) {
  // The first word never counts as a number. For "parola 12" the result is 7, where 12 starts. For
  // "12 parola" or "parola" there is none.
  std::size_t i = 0;
  bool prima_parola = true;
  while (i < parola.size()) {
    while (i < parola.size() && (parola[i] == ' ' || parola[i] == '\t')) ++i;
    const std::size_t inizio = i;
    while (i < parola.size() && parola[i] != ' ' && parola[i] != '\t') ++i;
    if (!prima_parola && e_un_numero(parola.substr(inizio, i - inizio))) return inizio;
    prima_parola = false;
  }
  return std::nullopt;
}

// Marks that start a comment in other formats.
bool sembra_commento(std::string_view parola) {
  return parola.starts_with('#') || parola.starts_with("//") || parola.starts_with(';') ||
         parola.starts_with('\'');
}

}  // namespace

bool lettura::parola_fraintesa(const parte& p) {
  // Cleared for each keyword, so a cause noted here is used only by parola_non_riconosciuta for
  // this same keyword.
  causa_parola_.clear();
  const std::string_view parola = senza_spazi(parola_);
  if (parola.empty()) return false;
  // The record is matched on the keyword as read; the message shows it trimmed.
  const regola* r = record_di(parola_, p);
  const std::string mostrata = "\"" + leggibile(parola) + "\"";
  const std::string record = r != nullptr ? "\"" + std::string(r->nome) + "\"" : "";
  std::string errore;

  const std::string_view commento = senza_spazi(commento_);
  // A comment noted on this keyword's line, not a number, means a comma split the line, and the
  // part after the comma arrived as a keyword.
  if (riga_parola_ == riga_commento_ && !commento.empty() && !e_un_numero(commento)) {
    const regola* nel_commento = record_di(commento, p);
    // A comment that does not start with '-' but holds a record's words is a record whose keyword
    // contains a hyphen, so the record was lost as a comment.
    if (commento.front() != '-' && nel_commento != nullptr) {
      errore = "la parola chiave \"" + leggibile(commento) +
               "\" contiene un trattino, che ne fa un commento: il record \"" +
               std::string(nel_commento->nome) + "\" non viene letto (scrivete \"" +
               std::string(nel_commento->nome) + "\")";
    } else {
      const std::string spezzato =
          "la virgola spezza il commento \"" + leggibile(commento) + "\": ";
      if (r != nullptr)
        errore = spezzato + mostrata + " verrebbe letto come record " + record +
                 " (un commento finisce alla prima virgola: toglietela)";
      else
        causa_parola_ = spezzato + mostrata +
                        " e il resto della riga vengono letti come parole chiave e ignorati (un "
                        "commento finisce alla prima virgola: toglietela)";
    }
  } else if (r == nullptr) {
    // With no record matched, the likely cause is kept for the warning, and the keyword is not
    // refused.
    if (sembra_commento(parola))
      causa_parola_ = mostrata +
                      " sembra un commento, ma i commenti si riconoscono dal trattino '-': e' "
                      "letto come parola chiave sconosciuta, e ignorato";
    else if (contiene(parola, ";"))
      causa_parola_ = "parola chiave sconosciuta " + mostrata +
                      ", record ignorato; probabile causa: ';' usato come separatore (le voci si "
                      "separano con ',')";
    else if (contiene(parola, "\t"))
      causa_parola_ = "parola chiave sconosciuta " + mostrata +
                      ", record ignorato; probabile causa: tabulazioni al posto delle virgole";
    return false;
  } else if (contiene(parola, "-")) {
    // A matching keyword that still holds '-' reached here only past the comment limit, and would
    // be read as the record, so it is refused.
    errore = "oltre il limite di " + std::to_string(limite_commenti_) + " commenti di fila, " +
             mostrata + " non e' piu' un commento e verrebbe letto come record " + record +
             " (unite i commenti in meno righe, o separateli con un record)";
  } else if (parola.front() == '[' && parola.back() == ']') {
    // A bracketed header holding a record's word would be read as that record, taking its fields
    // from the lines below.
    errore = "l'intestazione " + mostrata + " contiene la parola \"" + std::string(r->parola_1) +
             "\" e verrebbe letta come record " + record +
             ", con i campi presi dalle righe seguenti: cambiatele nome";
  } else if (sembra_commento(parola)) {
    errore = mostrata + " sembra un commento, ma i commenti si riconoscono dal trattino '-': " +
             "verrebbe letto come record " + record;
  } else if (contiene(parola, ";")) {
    errore = "';' usato come separatore in " + mostrata +
             ": le voci si separano con ',' (il record " + record + " non viene letto)";
  } else if (contiene(parola, "\t")) {
    errore = "tabulazioni al posto delle virgole in " + mostrata +
             ": la parola chiave e i campi si separano con ',' (il record " + record +
             " non viene letto)";
  } else if ((r->tratti & cifre_nella_parola) == 0) {
    // Only for records whose keyword holds no digits of its own. Words followed by a blank and a
    // number mean the comma was left out, so "parola 12" is shown as "parola, 12".
    if (const auto campi = inizio_campi(parola)) {
      std::string_view parole = senza_spazi(parola.substr(0, *campi));
      errore = "manca la virgola dopo la parola chiave: " + mostrata + " va scritto \"" +
               leggibile(std::string(parole) + "," + std::string(parola.substr(parole.size()))) +
               "\" (il record " + record + " non viene letto)";
    }
  }
  // No error: the keyword goes on to be matched, with any cause kept for a later warning.
  if (errore.empty()) return false;
  errore_autore(std::move(errore));
  // The rest of its line belongs to the refused record.
  if (voci_->riga() == riga_parola_) voci_->salta_riga();
  riga_senza_avvisi_ = riga_parola_;
  return true;
}

void lettura::nota_nel_preambolo(const parte& p) {
  // Only keywords that name a record and are followed by a number are kept, at most one per line.
  // dopo_il_preambolo reports them as author errors.
  if (record_di(parola_, p) == nullptr || !voci_->segue_un_numero()) return;
  if (!nel_preambolo_.empty() && nel_preambolo_.back().first == riga_parola_) return;
  nel_preambolo_.emplace_back(riga_parola_, leggibile(senza_spazi(parola_)));
}

void lettura::dopo_il_preambolo() {
  for (const auto& [riga, parola] : nel_preambolo_)
    errore_autore(riga, "\"" + parola +
                            "\" sta prima di [generale], dove tutto e' ignorato: il record non "
                            "viene letto (spostatelo dopo [generale])");
  nel_preambolo_.clear();
}

// Every record whose words the keyword item holds, in table order; an item
// may pass several tests and then reads the fields of each.
lettura::esito lettura::applica(const parte& p) {
  // A refused keyword reads no record.
  if (parola_fraintesa(p)) return esito::continua;
  bool riconosciuta = false;
  const regola* prima = nullptr;
  for (const regola& r : p.regole) {
    if (!corrisponde(r, false)) continue;
    riconosciuta = true;
    // The rule still counts as recognised, so no unknown-keyword warning follows.
    if ((r.tratti & solo_con_tracciato) != 0 && m_->genera_linea == 0) {
      // A curve record without the track: its numbers are read as keyword
      // items next, and are no typos worth a warning.
      riga_senza_avvisi_ = riga_parola_;
      continue;
    }
    // Each match after the first warns, naming the match before it.
    if (prima != nullptr)
      avvisa("la parola chiave \"" + leggibile(senza_spazi(parola_)) +
             "\" contiene le parole di due record, \"" + std::string(prima->nome) + "\" e \"" +
             std::string(r.nome) +
             "\": li legge entrambi, uno dopo l'altro, ciascuno con i suoi "
             "campi");
    prima = &r;
    // The first record of a kind allowed once only records its line. A later one warns and becomes
    // the kept line.
    if ((r.tratti & una_volta) != 0) {
      const auto gia = std::find_if(righe_una_volta_.begin(), righe_una_volta_.end(),
                                    [&](const auto& v) { return v.first == r.nome; });
      if (gia == righe_una_volta_.end()) {
        righe_una_volta_.emplace_back(r.nome, riga_parola_);
      } else {
        avvisa("secondo record \"" + std::string(r.nome) + "\": sostituisce quello della riga " +
               std::to_string(gia->second));
        gia->second = riga_parola_;
      }
    }
    // Per-record state is reset before the handler, so field spans and su marks from the previous
    // record do not reach this one's messages.
    voci_->segna_inizio_record();
    record_ = r.record;
    campi_letti_ = 0;
    voci_campi_.clear();
    nel_record_ = true;
    campo_in_causa_ = fino_a_campo_ = {};
    parola_in_causa_ = false;
    // Counting the substitutions first means only the ones this handler adds are warned about.
    const std::size_t sostituzioni = m_->sostituzioni.size();
    esito e = esito::continua;
    try {
      // A handler returns continua, rifiutato or termina.
      e = (this->*r.gestisci)(r.argomento);
    } catch (const fallimento_lettura& f) {
      e = rifiuta_lettura(f);
    } catch (const voce_fraintesa& f) {
      // Read as written, the record would be another: refused in both runs.
      errore_autore(f.what());
      e = esito::rifiutato;
    }
    // A refusal also ends the matching: later rules that the same keyword matches are not read.
    if (e == esito::rifiutato) {
      // A record refused before all its fields were read leaves the rest of
      // its line, which is not to be read as records.
      if (voci_->riga() == riga_parola_) voci_->salta_riga();
      return esito::continua;
    }
    // termina ends the part's reading at once, skipping the record's follow-up checks.
    if (e != esito::continua) return e;
    avvisa_sostituzioni(sostituzioni);
    dopo_il_record(r, p);
  }
  if (!riconosciuta) parola_non_riconosciuta(p);
  return esito::continua;
}

// What a record read past its own line, or a quoted text that ran over line
// ends, took from the records that follow: a record's keyword taken as a
// field loses that record.
void lettura::dopo_il_record(const regola& r, const parte& p) {
  // For each record, either the multi-line quote or the borrowed item is reported, never both; the
  // quote comes first.
  if (const auto v = voci_->prendi_virgolette_su_piu_righe()) {
    errore_autore(v->apertura, "il testo tra virgolette aperto alla riga " +
                                   std::to_string(v->apertura) + " si chiude alla riga " +
                                   std::to_string(v->chiusura) +
                                   ": contiene i fine riga e tutto cio' che sta in mezzo, che "
                                   "non viene letto come record (chiudete le virgolette sulla "
                                   "stessa riga)");
  } else if (const auto& altrove = voci_->voce_su_altra_riga()) {
    const std::string inizio = "il record \"" + std::string(r.nome) +
                               "\" prende campi dalla riga " + std::to_string(altrove->riga) +
                               ", a cominciare da \"" + altrove->testo + "\": gli manca un campo";
    // A borrowed item that names a record means that record is lost, which is an error. Otherwise
    // only a warning with a question is given.
    if (const regola* perso = record_di(altrove->testo, p))
      errore_autore(inizio + ", e il record \"" + std::string(perso->nome) + "\" della riga " +
                    std::to_string(altrove->riga) +
                    " non viene letto (aggiungete il campo mancante)");
    else
      avvisa(inizio + "? Quella riga non viene letta come record a se'");
  }
  if (const auto resto = voci_->prendi_resto_dopo_virgolette())
    avvisa("\"" + *resto +
           "\", dopo le virgolette chiuse, non fa parte del testo e viene ignorato (mettetelo "
           "dentro le virgolette)");
  // Its line is done; items left on it are the record's, not records.
  ultimo_record_ = r.nome;
  riga_ultimo_record_ = voci_->riga_ultima_voce();
  // When the record ended on a later line, items left on that line are its fields, so warnings for
  // it are suppressed.
  if (riga_ultimo_record_ != riga_parola_) riga_senza_avvisi_ = riga_ultimo_record_;
}

void lettura::parola_non_riconosciuta(const parte& p) {
  if (const auto v = voci_->prendi_virgolette_su_piu_righe()) {
    errore_autore(v->apertura, "il testo tra virgolette aperto alla riga " +
                                   std::to_string(v->apertura) + " si chiude alla riga " +
                                   std::to_string(v->chiusura) +
                                   ": le righe in mezzo non vengono lette (chiudete le "
                                   "virgolette sulla stessa riga)");
    // The closing line's leftover items then get no further warning.
    riga_senza_avvisi_ = v->chiusura;
    return;
  }
  const std::string_view parola = senza_spazi(parola_);
  // A hyphenated item is noted as a comment even here, so parola_fraintesa can explain a comma
  // that splits it for the next keyword on the same line.
  if (!parola.empty() && contiene(parola, "-")) nota_commento();
  // One warning per line: a line already warned about or refused stays quiet.
  if (parola.empty() || riga_parola_ == riga_senza_avvisi_) return;
  // An item with "-" is a comment; past the comment rule's limit it is looked
  // at as a keyword: one holding a record's words was refused above, and one
  // without them is passed over with a warning.
  if (contiene(parola, "-")) {
    // A comment within the limit is passed over silently.
    if (commenti_oltre_limite_ == 0) return;
    riga_senza_avvisi_ = riga_parola_;
    const std::string limite = std::to_string(commenti_oltre_limite_);
    avvisa("commento \"" + leggibile(parola) + "\" dopo altri " + limite +
           " di fila: e' letto come parola chiave; non e' un record ed e' ignorato, ma con la "
           "parola di un record sarebbe letto come quel record (al massimo " +
           limite + " commenti di fila: unite le righe, o separatele con una riga vuota)");
    return;
  }
  // The rest of the line is this item's record: one warning is enough.
  riga_senza_avvisi_ = riga_parola_;
  const std::string mostrata = "\"" + leggibile(parola) + "\"";

  // After a record, an item is one field too many, unless a comment cut by
  // a comma stands between.
  const bool dopo_commento = riga_parola_ == riga_commento_ && !causa_parola_.empty();
  // Sharing the line of the last record read makes the keyword a surplus field.
  if (riga_parola_ == riga_ultimo_record_ && !dopo_commento) {
    avvisa("voci in piu' dopo il record \"" + std::string(ultimo_record_) + "\": " + mostrata +
           " e il resto della riga vengono ignorati (il record e' stato letto)");
    return;
  }
  if (!causa_parola_.empty()) {
    avvisa(causa_parola_);
    return;
  }
  if (parola.front() == '[' && parola.back() == ']') {
    if (!intestazione_nota(parola, p.intestazioni))
      avvisa("intestazione di sezione sconosciuta " + mostrata + ", ignorata");
    return;
  }
  // A keyword that matches a maiuscole record only when case is ignored is an author error, and
  // the message names the words to write.
  for (const regola& r : p.regole) {
    if (!r.maiuscole || !corrisponde(r, true)) continue;
    errore_autore(mostrata + " non e' il record \"" + std::string(r.nome) + "\": le sue parole \"" +
                  std::string(r.parola_1) + "\" e \"" + std::string(r.parola_2) +
                  "\" vanno scritte in minuscolo; record ignorato");
    return;
  }
  // Records of the data part: the [generale] part runs on further than
  // the author thinks, and they are lost.
  if (std::any_of(p.dati_seguenti.begin(), p.dati_seguenti.end(),
                  [&](const regola& r) { return contiene_nc(parola, r.parola_1); })) {
    // Only the first such keyword is reported, and its line is kept; the rest are passed over.
    if (dati_in_generale_++ == 0) {
      riga_primi_dati_in_generale_ = riga_parola_;
      errore_autore(mostrata +
                    " e' un record della parte dei dati, ma sta ancora nella parte [generale], "
                    "che non lo legge: manca l'intestazione che chiude [generale] (per esempio "
                    "[curve])?");
    }
    return;
  }
  avvisa("parola chiave sconosciuta " + mostrata + ", record ignorato");
}

bool lettura::intestazione_nota(std::string_view parola, std::span<const std::string_view> note) {
  const std::string_view p = senza_spazi(parola);
  return std::any_of(note.begin(), note.end(),
                     [&](std::string_view i) { return stesse_lettere(p, i); });
}

origine lettura::qui() const {
  return {corrente_ == sorgente::linea ? fonte_origine::linea : fonte_origine::servizio,
          riga_parola_};
}

luogo_errore lettura::luogo(std::string dettaglio, std::string spiegazione) const {
  luogo_errore l;
  l.file = nome_corrente_;
  l.riga = riga_parola_;
  l.dettaglio = std::move(dettaglio);
  l.spiegazione = std::move(spiegazione);
  return l;
}

void lettura::su(std::string_view campo, std::string_view fino_a) {
  campo_in_causa_ = campo;
  fino_a_campo_ = fino_a;
}

std::optional<tratto_voce> lettura::voce_in_causa(std::int32_t riga, bool con_posizione) {
  // The su marks and parola_in_causa_ are taken and cleared on every call, whatever it returns, so
  // each mark serves one message.
  const std::string_view campo = std::exchange(campo_in_causa_, {});
  const std::string_view fino_a = std::exchange(fino_a_campo_, {});
  const bool parola = std::exchange(parola_in_causa_, false);
  if (!voci_ || riga == 0 || riga != riga_parola_) return std::nullopt;
  const auto sulla_riga = [&](const voce_letta& v) -> std::optional<tratto_voce> {
    if (v.riga != riga) return std::nullopt;
    return v.tratto;
  };
  // Outside a record, or when the keyword itself is in question, the keyword's span is used.
  if (parola || !nel_record_) return sulla_riga(voce_parola_);
  // The index of a field among those read, by its name.
  const auto letto = [&](std::string_view nome) -> std::optional<std::size_t> {
    // prossimo_campo keeps the fields in table order, so the k-th span read belongs to the k-th
    // field of the table. Only fields already read can be found.
    for (std::size_t k = 0; k < voci_campi_.size() && record_ != nullptr; ++k)
      if (record_->campi[k].nome == nome) return k;
    return std::nullopt;
  };
  if (!campo.empty()) {
    const auto da = letto(campo);
    if (!da) return std::nullopt;
    std::optional<tratto_voce> t = sulla_riga(voci_campi_[*da]);
    // When fino_a has also been read on that line, the span runs from the first field's start to
    // the end of fino_a.
    if (const auto a = fino_a.empty() ? std::nullopt : letto(fino_a); t && a)
      if (const auto fine = sulla_riga(voci_campi_[*a])) t->fine = fine->fine;
    return t;
  }
  // Every record that carries a position writes it in its first field.
  if (con_posizione && !voci_campi_.empty()) return sulla_riga(voci_campi_.front());
  return std::nullopt;
}

void lettura::nota_voce_campo() {
  const auto [inizio, fine] = voci_->tratto_ultima_voce();
  voci_campi_.push_back({voci_->riga_ultima_voce(), {inizio, fine}});
}

void lettura::avvisa(std::string testo) {
  avvisa(riga_parola_, std::move(testo));
}

void lettura::avvisa(std::int32_t riga, std::string testo) {
  m_->registra_avvertenza(nome_corrente_, riga, std::move(testo), voce_in_causa(riga, false));
}

void lettura::errore_autore(std::string testo) {
  errore_autore(riga_parola_, std::move(testo));
}

void lettura::errore_autore(std::int32_t riga, std::string testo) {
  m_->registra_errore_autore(nome_corrente_, riga, std::move(testo), voce_in_causa(riga, false));
}

const campo_record& lettura::prossimo_campo(std::string_view nome, larghezza l, bool testo) {
  // Handlers must ask for fields exactly in table order, with the same name and text kind, and for
  // numbers the same width. A mismatch is a logic_error in the reader.
  if (record_ == nullptr || campi_letti_ >= record_->campi.size() ||
      record_->campi[campi_letti_].nome != nome || record_->campi[campi_letti_].testo != testo ||
      (!testo && record_->campi[campi_letti_].ampiezza != l))
    throw std::logic_error("il lettore legge il campo " + std::string(nome) + " del record \"" +
                           std::string(record_ != nullptr ? record_->nome : "") + "\" come campo " +
                           std::to_string(campi_letti_ + 1) +
                           ", diversamente dalla tabella dei campi");
  return record_->campi[campi_letti_++];
}

std::int64_t lettura::leggi_numero(std::string_view nome, larghezza l) {
  const campo_record& c = prossimo_campo(nome, l, false);
  // voci_ reads with the table's width, and the item's span is kept for messages about this field.
  const std::int64_t v = voci_->leggi_numero(c.ampiezza, c.nome);
  nota_voce_campo();
  return v;
}

std::int32_t lettura::leggi_32(std::string_view nome) {
  return static_cast<std::int32_t>(leggi_numero(nome, larghezza::intero_32));
}

std::int16_t lettura::leggi_16(std::string_view nome) {
  return static_cast<std::int16_t>(leggi_numero(nome, larghezza::intero_16));
}

std::uint8_t lettura::leggi_8(std::string_view nome) {
  return static_cast<std::uint8_t>(leggi_numero(nome, larghezza::byte));
}

void lettura::leggi_testo(std::string_view nome, std::string& testo) {
  // Text fields skip the width check, so intero_32 only fills the parameter.
  voci_->leggi_testo(testo, prossimo_campo(nome, larghezza::intero_32, true).nome);
  nota_voce_campo();
}

const campo_record& lettura::campo(std::string_view nome) const {
  // Looked up by name in the whole record, whether already read or not.
  const campo_record* c = record_ != nullptr ? trova_campo(*record_, nome) : nullptr;
  if (c == nullptr)
    throw std::logic_error("campo " + std::string(nome) + " assente dalla tabella dei campi");
  return *c;
}

void lettura::fuori_intervallo(std::string_view nome, std::int64_t valore,
                               std::string_view conseguenza) {
  const campo_record& c = campo(nome);
  const std::int64_t minimo = minimo_ammesso(c);
  const std::int64_t massimo = massimo_ammesso(c);
  // A value inside the table's range produces no message.
  if (valore >= minimo && valore <= massimo) return;
  std::string testo = std::string(c.nome) + " " + std::to_string(valore) +
                      " fuori dall'intervallo da " + std::to_string(minimo) + " a " +
                      std::to_string(massimo);
  if (!conseguenza.empty()) testo += ": " + std::string(conseguenza);
  // The warning points at the field's own item.
  su(nome);
  avvisa(std::move(testo));
}

void lettura::avvisa_sostituzioni(std::size_t da) {
  // Starting at da, each substitution becomes a warning naming the replaced value and, when known,
  // its file and line.
  for (std::size_t i = da; i < m_->sostituzioni.size(); ++i) {
    const sostituzione& s = m_->sostituzioni[i];
    const luogo_errore prima = m_->luogo_di(s.prima);
    std::string di;
    // di stays empty when the replaced value's origin has no file.
    if (!prima.file.empty()) di = " di " + prima.file + ":" + std::to_string(prima.riga);
    switch (s.gruppo) {
      case gruppo_campi::evento:
        avvisa(con_articolo(static_cast<std::uint8_t>(s.valore_dopo)) + " nella " +
               nome_cella(s.cella) + " sostituisce " +
               con_articolo(static_cast<std::uint8_t>(s.valore_prima)) + di + ", che va perso");
        break;
      case gruppo_campi::avviso:
        avvisa("il codice di avvicinamento " + std::to_string(s.valore_dopo) + " nella " +
               nome_cella(s.cella) + " sostituisce il codice " + std::to_string(s.valore_prima) +
               di);
        break;
      case gruppo_campi::montagna: {
        // One line for the run of cells where this record covers another.
        std::size_t j = i;
        // Consecutive cells replacing the same origin merge. Mountain substitutions in cells 10,
        // 11 and 12 over one record give a single warning from cell 10 to cell 12, and i jumps to
        // the last of them.
        while (j + 1 < m_->sostituzioni.size() &&
               m_->sostituzioni[j + 1].gruppo == gruppo_campi::montagna &&
               m_->sostituzioni[j + 1].prima == s.prima &&
               m_->sostituzioni[j + 1].cella == m_->sostituzioni[j].cella + 1)
          ++j;
        avvisa("il tipo di montagna " + std::to_string(s.valore_dopo) + " dalla " +
               nome_cella(s.cella) + " alla " + nome_cella(m_->sostituzioni[j].cella) +
               " sostituisce il tipo " + std::to_string(s.valore_prima) + " del tratto" + di);
        i = j;
        break;
      }
    }
  }
}

// UTF-8 sequences of two to four bytes: the simulator reads Windows-1252 and
// shows each of their bytes as a character of its own.
void lettura::controlla_codifica(std::string_view testo, std::string_view campo) {
  for (std::size_t i = 0; i < testo.size(); ++i) {
    const auto c = static_cast<unsigned char>(testo[i]);
    // Lead bytes by range: F0 to F4 take three continuation bytes, E0 to EF two, C2 to DF one. Any
    // other byte starts no sequence.
    const std::size_t seguenti = c >= 0xF0 && c <= 0xF4   ? 3
                                 : c >= 0xE0 && c <= 0xEF ? 2
                                 : c >= 0xC2 && c <= 0xDF ? 1
                                                          : 0;
    // A sequence that would run past the end of the text is not counted.
    if (seguenti == 0 || i + seguenti >= testo.size()) continue;
    bool utf8 = true;
    for (std::size_t k = 1; k <= seguenti; ++k)
      utf8 = utf8 && (static_cast<unsigned char>(testo[i + k]) & 0xC0) == 0x80;
    if (!utf8) continue;
    su(campo);
    avvisa("il testo \"" + leggibile(testo) +
           "\" sembra scritto in UTF-8: il simulatore legge Windows-1252 e ne mostra le lettere "
           "accentate come due o tre caratteri estranei (salvate il file in Windows-1252)");
    // One warning per text is enough.
    return;
  }
}

lettura::esito lettura::rifiuta(codice_errore_numero codice, std::optional<std::int32_t> posizione,
                                std::string spiegazione, origine correlata) {
  luogo_errore l = luogo({}, std::move(spiegazione));
  // When a position is given, the mark falls on the record's first field, where positions are
  // written.
  l.voce = voce_in_causa(l.riga, posizione.has_value());
  l.correlata = correlata;
  m_->registra_errore(codice, posizione, std::move(l));
  // In a check the record is refused and reading goes on. In storing mode the current source is
  // consumed and the run ends.
  if (prosegui_) return esito::rifiutato;
  chiudi(corrente_);
  return esito::termina;
}

lettura::esito lettura::rifiuta(const esito_collocazione& e, std::int32_t posizione) {
  std::string spiegazione;
  origine occupante;
  if (e.codice == errore_fuori_griglia) {
    spiegazione = "la cella " + std::to_string(e.cella) +
                  " e' fuori dalla griglia, che va dalla cella 0 alla cella " +
                  std::to_string(m_->numero_celle) + "; " + estensione_griglia();
  } else {
    spiegazione = nome_cella(e.cella) + " gia' occupata " + occupata_da(*m_, e.cella);
    // The occupant's origin is taken only when the cell indexes origini; otherwise it stays empty.
    if (e.cella >= 0 && static_cast<std::size_t>(e.cella) < m_->origini.size())
      occupante = m_->origini[static_cast<std::size_t>(e.cella)].evento;
  }
  return rifiuta(e.codice, posizione, std::move(spiegazione), occupante);
}

bool lettura::fuori_griglia(std::int64_t posizione, int margine) {
  // The position plus the margin, in cells, must not pass numero_celle. The message gives as
  // maximum the start of that cell less the margin.
  if (in_celle(static_cast<double>(posizione + margine)) <= m_->numero_celle) return false;
  const std::int64_t massimo = inizio_cella(m_->numero_celle) - margine;
  luogo_errore l = luogo("la posizione " + std::to_string(posizione) + " supera il massimo di " +
                             std::to_string(massimo) + " m",
                         estensione_griglia());
  l.voce = voce_in_causa(l.riga, true);
  // The error is recorded but the record is not refused here; the caller gets true and decides
  // what follows.
  m_->registra_errore(errore_fuori_griglia, static_cast<std::int32_t>(posizione), std::move(l));
  return true;
}

// How far the grid reaches, and the record that sized it.
std::string lettura::estensione_griglia() const {
  // The message pairs the grid's reach with the path length and the line-file location of the
  // record that gave it.
  return "la griglia arriva a " + std::to_string(m_->lunghezza_griglia) +
         " m (lunghezza del percorso " + std::to_string(lunghezza_percorso_) + " m, " +
         m_->file_linea + ":" + std::to_string(riga_lunghezza_) + ")";
}

}  // namespace compattatore
