// The line source half of the reader: the [generale] part with the route
// length and the header values, then the data part with gradients, curves,
// mountain stretches, speed boards and text boards.
#include <algorithm>
#include <utility>

#include "model/descrizione_campi.h"
#include "model/errori.h"
#include "sources/lettura.h"
#include "sources/tracciamento.h"

namespace compattatore {

namespace {

// Replacement reads of the comment rule in each part.
constexpr int commenti_generale = 10;
// The [generale] loop passes commenti_generale with false to prossima_parola, and the data loop
// passes this value with true.
constexpr int commenti_dati = 2;

// A curve keyword as the writer spells it: "curva", "d" or "s", a digit 1 to 6.
bool curva_ben_scritta(std::string_view parola) {
  // Trimmed, the keyword must be exactly seven characters: "curvas4" passes, while "curvad7" fails
  // on the digit and "curva d3" fails on its length of eight.
  parola = senza_spazi(parola);
  if (parola.size() != 7 || !contiene_nc(parola.substr(0, 5), "curva")) return false;
  const char lato = parola[5];
  return (lato == 'd' || lato == 'D' || lato == 's' || lato == 'S') && parola[6] >= '1' &&
         parola[6] <= '6';
}

}  // namespace

// Reorders the three kilometric triples by their first values, rewrites the three slots in that
// order, and returns for each slot the index of the triple it received, or -1 when the slot was
// zeroed.
ordine_progressive progressive_ordina(modello& m) {
  // Index 0 is "tre" (slot 81), 1 "due" (slot 82), 2 "uno" (slot 83).
  std::array<voce_servizio, 3> terne;
  // The written triples are copied first, because the loop below overwrites each slot while it may
  // still need a triple taken from another slot.
  for (int k = 0; k < 3; ++k) terne[k] = m.tabella_servizio[slot_progressiva_tre + k];
  // The first values are widened to 64 bits so their sum cannot overflow.
  const auto p = [&](int k) { return std::int64_t{terne[k].valore_1}; };
  const auto q = [&](int k) { return terne[k].valore_2; };

  // -1 marks a slot that will be zeroed; if no case below matches, all three are zeroed.
  ordine_progressive ordine{-1, -1, -1};
  if (p(0) + p(1) + p(2) != 0) {
    for (int k = 0; k < 3; ++k) {
      const int a = (k + 1) % 3;
      const int b = (k + 2) % 3;
      // A triple leads only when its first value is strictly greater than both others. With p =
      // {5, 9, 9}, no k passes, so the order stays all -1.
      if (p(k) <= p(a) || p(k) <= p(b)) continue;
      // The other two by precedence uno, due, tre; the greater P goes first.
      int primo = std::max(a, b);
      int secondo = std::min(a, b);
      // With p = {7, 3, 3}, k = 0 gives primo 2 and secondo 1, and no swap happens on the tie. The
      // order is {0, 2, 1}: the due slot receives the uno triple.
      if (p(secondo) > p(primo)) std::swap(primo, secondo);
      ordine = {k, primo, secondo};
    }
  } else {
    // When the first values sum to zero, a later line overrides an earlier one, so a positive
    // second value in uno wins over one in due, which wins over tre. q = {4, 0, 0} gives {0, 1,
    // 2}, and q = {4, 2, 0} gives {1, 0, 2}.
    if (q(0) > 0) ordine = {0, 1, 2};
    if (q(1) > 0) ordine = {1, 0, 2};
    if (q(2) > 0) ordine = {2, 1, 0};
  }

  for (int k = 0; k < 3; ++k) {
    voce_servizio& v = m.tabella_servizio[slot_progressiva_tre + k];
    v.valore_1 = v.valore_2 = v.valore_3 = 0;
    if (ordine[k] < 0) continue;
    const voce_servizio& da = terne[ordine[k]];
    v.valore_1 = da.valore_1;
    v.valore_2 = da.valore_2;
    v.valore_3 = da.valore_3;
    // A placed triple whose third value is 1 has its second value raised by 100, so 2500 becomes
    // 2600.
    if (v.valore_3 == 1) {
      const std::int64_t alzato = std::int64_t{v.valore_2} + 100;
      if (!sta_in_32_bit(alzato))
        throw fallimento_lettura("progressiva chilometrica: " + std::to_string(v.valore_2) +
                                 " + 100 non sta in 32 bit");
      v.valore_2 = static_cast<std::int32_t>(alzato);
    }
  }
  return ordine;
}

lettura::esito lettura::leggi_linea() {
  // A missing line source is recorded as an error. A check also stops, so no train is read.
  if (!apri(sorgente::linea)) {
    m_.registra_errore(errore_manca_linea, std::nullopt, luogo());
    if (prosegui_) interrompi("senza il file della linea non si puo' verificare altro");
    return esito::termina;
  }

  // The records, their words and their case are the field table's.
  static const regola regole_generale[] = {
      {"lunghezza percorso", &lettura::lunghezza_percorso},
      {"progressiva chilometrica tre", &lettura::progressiva, slot_progressiva_tre},
      {"progressiva chilometrica due", &lettura::progressiva, slot_progressiva_due},
      {"progressiva chilometrica uno", &lettura::progressiva, slot_progressiva_uno},
      {"sfondo uno", &lettura::sfondo, 1},
      {"sfondo due", &lettura::sfondo, 3},
      {"sfondo tre", &lettura::sfondo, 2},
      {"ripetizione segnali", &lettura::ripetizione_segnali},
  };
  static const regola regole_dati[] = {
      {"pendenza", &lettura::pendenza},
      {"curva", &lettura::curva},
      {"montagna", &lettura::montagna},
      {"indicatori_vmax", &lettura::indicatori_v_max},
      {"cartello_indicatore", &lettura::cartello},
  };
  // The known data headers of the line source are used both to close [generale] and to name its
  // end in the warning below.
  const std::span<const std::string_view> intestazioni = intestazioni_dati(sorgente::linea);
  // The [generale] part carries the data rules and headers as well as its own rules.
  const parte generale{regole_generale, intestazioni, regole_dati};

  // Preamble: the last item of the file is not looked at.
  for (;;) {
    if (!voci_->fine()) leggi_parola();
    if (voci_->fine()) {
      luogo_errore l = luogo(std::string(voci_->causa_del_file()));
      l.riga = 0;
      m_.registra_errore(errore_manca_generale, std::nullopt, std::move(l));
      chiudi(sorgente::linea);
      if (prosegui_) interrompi("senza [generale] il file della linea non si puo' leggere");
      return esito::termina;
    }
    // Any word containing "[generale]" ends the preamble.
    if (contiene_nc(parola_, "[generale]")) break;
    nota_nel_preambolo(generale);
    // Each preamble word is also noted against the data rules alone.
    nota_nel_preambolo({regole_dati, {}, {}});
  }
  dopo_il_preambolo();

  bool chiusa = false;
  // The loop ends either at a header that closes [generale] or at the end of the file, and only
  // the first sets chiusa.
  while (prossima_parola(commenti_generale, false)) {
    if (fine_generale(parola_)) {
      chiusa = true;
      break;
    }
    // A record that ends the reading returns at once.
    if (applica(generale) == esito::termina) return esito::termina;
  }
  if (chiusa && !intestazione_nota(parola_, intestazioni))
    avvisa("la parte [generale] finisce all'intestazione sconosciuta \"" + leggibile(parola_) +
           "\"");
  if (dati_in_generale_ > 1)
    avvisa(chiusa ? riga_parola_ : 0,
           "la parte [generale] finisce " +
               std::string(chiusa ? "qui" : "solo alla fine del file") + ": i " +
               std::to_string(dati_in_generale_) +
               " record della parte dei dati scritti prima, dalla riga " +
               std::to_string(riga_primi_dati_in_generale_) + ", non sono stati letti");
  if (!lunghezza_letta_) {
    // Without a grid no position can be checked: a check stops here, and
    // tells no further error that would only follow from this one.
    const fallimento_lettura f("la parte [generale] finisce senza la lunghezza del percorso");
    if (!prosegui_) throw f;
    // The failure is recorded only while the record is still empty, so an earlier error stays the
    // first one.
    if (m_.numero_errori == 0) registra_fallimento(f);
    chiudi(sorgente::linea);
    return interrompi(
        "senza una lunghezza del percorso utilizzabile non c'e' una griglia su "
        "cui verificare il resto");
  }

  // The triples are kept as written, because progressive_ordina overwrites the slots and the
  // warning needs the originals.
  std::array<voce_servizio, 3> scritte;
  for (int k = 0; k < 3; ++k) scritte[k] = m_.tabella_servizio[slot_progressiva_tre + k];
  const ordine_progressive ordine = progressive_ordina(m_);
  const std::array<std::int32_t, 3> righe = righe_progressive_;
  // The source lines follow the same order as the triples. With order {0, 2, 1}, the due slot
  // takes the line of the uno record.
  for (int k = 0; k < 3; ++k) righe_progressive_[k] = ordine[k] < 0 ? 0 : righe[ordine[k]];
  avvisa_progressive_perse(scritte, ordine, righe);
  m_.numero_montagne = 0;
  // Text board slots are handed out downward from here by cartello.
  slot_cartello_ = slot_primo_cartello;
  // The plot is started only when genera_linea is set, and it is completed under the same test.
  if (m_.genera_linea != 0) inizia_tracciato(m_.tracciato);

  const parte dati{regole_dati, intestazioni, {}};
  // fine_dati stops the loop normally. termina returns at once.
  while (prossima_parola(commenti_dati, true)) {
    const esito e = applica(dati);
    if (e == esito::termina) return e;
    if (e == esito::fine_dati) break;
  }

  chiudi(sorgente::linea);
  // The gradient cells are completed only after every record has been read.
  completa(pendenze_);
  if (m_.genera_linea != 0) completa_tracciato(m_.tracciato);
  return esito::continua;
}

// The [generale] part ends at a section header that is not a comment.
bool lettura::fine_generale(std::string_view parola) {
  const std::string_view scritta = senza_spazi(parola);
  // The brackets are searched in the raw word, and the dash in the trimmed one, so "-[x]" does not
  // close the part but "[x]" does.
  return contiene(parola, "[") && contiene(parola, "]") && !scritta.empty() &&
         scritta.front() != '-';
}

lettura::esito lettura::lunghezza_percorso(int) {
  const std::int32_t lunghezza = leggi_32("lunghezza");
  // Over the maximum, slot_treno still receives the written value before the refusal. The grid is
  // not sized, and lunghezza_letta_ keeps its value.
  if (lunghezza > lunghezza_massima_percorso) {
    m_.tabella_servizio[slot_treno].valore_2 = lunghezza;
    su("lunghezza");
    return rifiuta(errore_lunghezza_percorso);
  }
  if (lunghezza < 0)
    throw fallimento_lettura("lunghezza del percorso negativa: " + std::to_string(lunghezza));
  m_.tabella_servizio[slot_treno].valore_2 = lunghezza;
  if (lunghezza_letta_)
    avvisa("seconda lunghezza del percorso: sostituisce quella della riga " +
           std::to_string(riga_lunghezza_) + " e ridimensiona la griglia");
  // A second length resizes the grid, and the warning above reports it.
  m_.dimensiona(lunghezza);
  lunghezza_letta_ = true;
  lunghezza_percorso_ = lunghezza;
  riga_lunghezza_ = riga_parola_;
  return esito::continua;
}

lettura::esito lettura::progressiva(int slot) {
  voce_servizio& v = m_.tabella_servizio[slot];
  v.valore_1 = leggi_32("primo valore");
  v.valore_2 = leggi_32("secondo valore");
  v.valore_3 = leggi_32("terzo valore");
  // The line is stored by the offset from slot_progressiva_tre: tre at 0, due at 1, uno at 2.
  righe_progressive_[slot - slot_progressiva_tre] = riga_parola_;
  return esito::continua;
}

lettura::esito lettura::sfondo(int valore) {
  voce_servizio& v = m_.tabella_servizio[slot_linea];
  const std::int32_t letto = leggi_32("sfondo");
  (valore == 1 ? v.valore_1 : valore == 2 ? v.valore_2 : v.valore_3) = letto;
  return esito::continua;
}

// A refused record leaves slot 86 as it was, in a check.
lettura::esito lettura::ripetizione_segnali(int) {
  voce_servizio& v = m_.tabella_servizio[slot_generale];
  return senza_tracce(v, v, [this] { return leggi_ripetizione_segnali(); });
}

lettura::esito lettura::leggi_ripetizione_segnali() {
  voce_servizio& v = m_.tabella_servizio[slot_generale];
  v.valore_1 = leggi_32("inizio");
  // Both positions must be whole multiples of metri_cella. The check comes right after each read,
  // so a bad start refuses before the end is read.
  if (v.valore_1 % metri_cella != 0) {
    su("inizio");
    return rifiuta(errore_ripetizione_inizio);
  }
  v.valore_2 = leggi_32("fine");
  if (v.valore_2 % metri_cella != 0) {
    su("fine");
    return rifiuta(errore_ripetizione_fine);
  }
  // The code comes from the current word, and "4" is tested before "9", so a word holding both
  // yields 4.
  if (contiene(parola_, "4")) {
    v.valore_3 = 4;
  } else if (contiene(parola_, "9")) {
    v.valore_3 = 9;
  } else {
    su_parola();
    return rifiuta(errore_ripetizione_codici);
  }
  // An end of 0 clears the code, whatever was written.
  if (v.valore_2 == 0) v.valore_3 = 0;
  return esito::continua;
}

// Triples the ordering leaves out are zeroed: a shared greatest first value,
// or no first value and no positive second one.
void lettura::avvisa_progressive_perse(const std::array<voce_servizio, 3>& scritte,
                                       const ordine_progressive& ordine,
                                       const std::array<std::int32_t, 3>& righe) {
  static constexpr std::string_view nomi[] = {"tre", "due", "uno"};
  for (int k = 0; k < 3; ++k) {
    const voce_servizio& v = scritte[k];
    // Only triples the order dropped are reported. A triple left all zero needs no warning.
    if (std::find(ordine.begin(), ordine.end(), k) != ordine.end()) continue;
    if (v.valore_1 == 0 && v.valore_2 == 0 && v.valore_3 == 0) continue;
    // The reason depends on whether any first value was written, which matches the two cases in
    // progressive_ordina.
    const bool primi = std::any_of(scritte.begin(), scritte.end(),
                                   [](const voce_servizio& t) { return t.valore_1 != 0; });
    // righe is indexed by written position, so each warning points at the record that wrote the
    // lost triple.
    avvisa(righe[k], "i valori della progressiva chilometrica " + std::string(nomi[k]) + " (" +
                         std::to_string(v.valore_1) + ", " + std::to_string(v.valore_2) + ", " +
                         std::to_string(v.valore_3) +
                         ") non arrivano al simulatore, che riceve 0: " +
                         (primi ? "il primo valore piu' grande delle tre progressive e' di piu' "
                                  "d'una, e il programma le azzera tutte (date loro primi valori "
                                  "diversi)"
                                : "con i primi valori tutti 0 e nessun secondo valore positivo il "
                                  "programma le azzera tutte"));
  }
}

lettura::esito lettura::pendenza(int) {
  // Both numbers are read before the grid test, so a record outside the grid is still fully
  // consumed.
  const std::int32_t p = leggi_32("posizione");
  const std::int32_t g = leggi_32("pendenza");
  if (fuori_griglia(p, margine_controllo)) return dopo_fuori_griglia();
  // controlla_riga runs before riempi writes this gradient.
  controlla_riga(pendenze_, ultima_pendenza_, "pendenza", p, g);
  riempi(pendenze_, p, g);
  fuori_intervallo(
      "pendenza", g,
      "il simulatore riceve " + std::to_string(pendenza_per_mille(codifica_pendenza(g))));
  return esito::continua;
}

lettura::esito lettura::curva(int) {
  const std::int32_t a = leggi_32("inizio");
  const std::int32_t b = leggi_32("lunghezza");
  if (fuori_griglia(a, margine_controllo)) return dopo_fuori_griglia();
  // The plot's next metre is taken before this curve is traced. If the curve starts earlier, this
  // is where its drawing begins.
  const std::int32_t da_metro = m_.tracciato.metro_successivo();
  if (const auto e = traccia_curva(m_.tracciato, parola_, a, b)) return rifiuta(e);
  memo_curva(m_, a, b, qui());

  if (!curva_ben_scritta(parola_)) {
    // Plotted, so read: it has a degree.
    const lettura_curva letta = *leggi_parola_curva(parola_);
    su_parola();
    avvisa("la parola chiave \"" + leggibile(parola_) +
           "\" non ha la forma curvadN o curvasN: e' letta come curva a " +
           (letta.sinistra ? "sinistra (contiene una s)" : "destra") + " di grado " +
           std::to_string(letta.grado));
  }
  // The end is summed in 64 bits, so a start and length near the 32-bit limit cannot wrap.
  const std::int64_t fine = std::int64_t{a} + b;
  if (b < minimo_ammesso(campo("lunghezza")))
    avvisa_su("lunghezza",
              "curva di lunghezza " + std::to_string(b) + ": nessun tratto curvo viene tracciato");
  else if (a < da_metro && riga_ultima_curva_ > 0)
    avvisa_su("inizio", "la curva comincia a " + std::to_string(a) +
                            " m, prima della fine della curva della riga " +
                            std::to_string(riga_ultima_curva_) + " (" +
                            std::to_string(fine_ultima_curva_) + " m): viene disegnata da " +
                            std::to_string(da_metro) +
                            " m e il resto del tracciato risulta spostato");
  if (fine > lunghezza_percorso_)
    avvisa("la curva finisce a " + std::to_string(fine) + " m, oltre la fine del percorso (" +
           std::to_string(lunghezza_percorso_) + " m): quel tratto non si percorre");
  // Only curves of positive length become the previous curve for the overlap warning.
  if (b > 0) {
    riga_ultima_curva_ = riga_parola_;
    fine_ultima_curva_ = fine;
  }
  return esito::continua;
}

lettura::esito lettura::montagna(int) {
  const std::int32_t inizio = leggi_32("inizio");
  const std::int32_t fine = leggi_32("fine");
  std::int32_t tipo = leggi_32("tipo");
  if (fuori_griglia(inizio, margine_controllo)) return dopo_fuori_griglia();
  // The written type is kept because memo_montagna receives tipo and may change it.
  const std::int32_t scritto = tipo;
  // The previous end is read before memo_montagna adds this stretch.
  const std::int32_t fine_precedente =
      m_.numero_montagne > 0 ? m_.fini_montagne[static_cast<std::size_t>(m_.numero_montagne)] : 0;
  memo_montagna(m_, inizio, fine, tipo, qui());
  // A written type of 12 gives 2 here. If the cells receive 3, the warning reports 3 instead of 2.
  const std::int32_t senza_marcatori = scritto > 10 ? scritto - 10 : scritto;
  if (tipo == 3 && senza_marcatori != 3 && m_.numero_montagne > 1)
    avvisa_su("inizio", "il tratto comincia a " + std::to_string(inizio) +
                            " m, non piu' di 150 m dopo la fine del tratto della riga " +
                            std::to_string(riga_ultima_montagna_) + " (" +
                            std::to_string(fine_precedente) +
                            " m): il simulatore riceve il tipo 3 (tratti uniti) invece di " +
                            std::to_string(senza_marcatori));
  riga_ultima_montagna_ = riga_parola_;
  // The stretch is empty when its first cell comes after the cell before its end.
  if (cella_di(inizio) > cella_di(fine, -1))
    avvisa("tratto di montagna vuoto: da " + std::to_string(inizio) + " a " + std::to_string(fine) +
           " m non copre nessuna cella");
  // The type the cells receive, the written one less 10 with the markers.
  if (tipo < 0 || tipo > 255)
    fuori_intervallo("tipo", scritto,
                     "il simulatore riceve " + std::to_string(static_cast<std::uint8_t>(tipo)));
  return esito::continua;
}

lettura::esito lettura::indicatori_v_max(int) {
  indicatore_letto i;
  // All nine values are read before the grid test, so the record is consumed even when it falls
  // outside the grid.
  i.posizione = leggi_32("posizione");
  i.vas = leggi_32("vas");
  i.vbs = leggi_32("vbs");
  i.vcs = leggi_32("vcs");
  i.strisces = leggi_32("strisces");
  i.vad = leggi_32("vad");
  i.vbd = leggi_32("vbd");
  i.vcd = leggi_32("vcd");
  i.strisced = leggi_32("strisced");
  if (fuori_griglia(i.posizione, margine_controllo)) return dopo_fuori_griglia();
  // A refusal is placed at the record's position.
  if (const auto e = memo_indicatori_v_max(m_, i, qui())) return rifiuta(e, i.posizione);
  // Each pair of speeds is packed as s / 5 · 100 + d / 5, the stripes as s · 10 + d.
  const std::pair<std::string_view, std::int32_t> velocita[] = {{"vas", i.vas}, {"vbs", i.vbs},
                                                                {"vcs", i.vcs}, {"vad", i.vad},
                                                                {"vbd", i.vbd}, {"vcd", i.vcd}};
  for (const auto& [nome, v] : velocita) {
    const campo_record& c = campo(nome);
    // Each speed is checked against its own field's multiple and range, and every failing speed
    // gets its own warning.
    if (valore_ammesso(c, v)) continue;
    avvisa_su(nome, std::string(nome) + " " + std::to_string(v) +
                        " km/h: le velocita' degli indicatori vanno in multipli di " +
                        std::to_string(c.multiplo) + " da " + std::to_string(minimo_ammesso(c)) +
                        " a " + std::to_string(massimo_ammesso(c)) +
                        ", altrimenti il simulatore legge un'altra velocita'");
  }
  fuori_intervallo("strisces", i.strisces, "il simulatore legge male le strisce");
  fuori_intervallo("strisced", i.strisced, "il simulatore legge male le strisce");
  return esito::continua;
}

lettura::esito lettura::cartello(int) {
  const std::int32_t p = leggi_32("posizione");
  // The text is read before the grid test, so a board outside the grid is still fully consumed.
  leggi_testo("testo", voce_testo_);
  if (fuori_griglia(p, margine_controllo)) return dopo_fuori_griglia();
  // Slots 80 down to 1 hold 80 texts; slot 0 stays cleared.
  if (slot_cartello_ < 1) throw fallimento_lettura("oltre 80 cartelli indicatori");
  // A refused board does not take a slot, so the next board reuses it.
  if (const auto e = memo_cartello(m_, p, slot_cartello_, voce_testo_, qui())) return rifiuta(e, p);
  --slot_cartello_;
  // The encoding check runs on the text just stored.
  controlla_codifica(voce_testo_, "testo");
  return esito::continua;
}

}  // namespace compattatore
