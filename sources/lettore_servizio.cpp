// The service source half of the reader: train values, line speeds,
// adhesion, signals, slowdowns, speed check points and stations; then the
// chainage check, the reader's last step.
#include <algorithm>

#include "model/descrizione_campi.h"
#include "model/errori.h"
#include "sources/lettura.h"

namespace compattatore {

namespace {

constexpr int commenti_dati = 2;
// Zone lengths are whole multiples of this; below `lunghezza_codice_5` a
// station's codice_5 is cleared.
constexpr int passo_zona = 100;
constexpr int lunghezza_codice_5 = 600;
// Types 5 and 6 end their zone this far past the position; types 7 and 8
// and the others as their length says.
constexpr int oltre_fermata_breve = 150;
// Where codice_4 is set, an ordinary zone ends this much later.
constexpr int prolungamento_codice_4 = 50;
// A zone must start at least this far after the previous zone's end.
constexpr int distanza_minima_zone = 350;

// A time of day as the authors' guide writes it: "8.15.00".
std::string orario_scritto(std::int64_t secondi) {
  const std::string segno = secondi < 0 ? "-" : "";
  const std::int64_t s = secondi < 0 ? -secondi : secondi;
  const auto due_cifre = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return segno + std::to_string(s / 3600) + "." + due_cifre(s / 60 % 60) + "." + due_cifre(s % 60);
}

}  // namespace

void lettura::leggi_servizio() {
  if (!apri(sorgente::servizio)) throw fallimento_lettura("file mancante");

  stazione_ = 1;

  static const regola regole[] = {
      {"percentuale massa frenata", &lettura::massa_frenata},
      {"numero vetture", &lettura::vetture},
      {"velocita", &lettura::velocita},
      {"aderenza", &lettura::aderenza},
      {"orologio", &lettura::orologio},
      {"sabbia", &lettura::sabbia},
      {"segnale", &lettura::segnale},
      {"rallentamento", &lettura::rallentamento},
      {"abbattimento", &lettura::abbattimento},
      {"stazione", &lettura::stazione},
  };
  const parte dati{regole, intestazioni_dati(sorgente::servizio), {}};

  // Without a "[generale]" item the data loop ends at once.
  bool generale = false;
  while (!generale && !voci_->fine()) {
    leggi_parola();
    generale = contiene_nc(parola_, "[generale]");
    if (!generale) nota_nel_preambolo(dati);
  }
  if (generale) dopo_il_preambolo();
  // A file of which nothing is read is lost whole: the service would be
  // compacted with no station, no signal and no speed.
  if (!generale) {
    std::string testo = testo_.empty()
                            ? "il file del servizio e' vuoto: nessun suo dato viene letto"
                            : "nessun \"[generale]\": nessun dato del file viene letto";
    if (!testo_.empty() && !voci_->causa_del_file().empty())
      testo += "; " + std::string(voci_->causa_del_file());
    errore_autore(0, std::move(testo));
  }
  bool finito = false;
  while (!finito && prossima_parola(commenti_dati, true)) {
    const esito e = applica(dati);
    if (e == esito::termina) return;
    finito = e == esito::fine_dati;
  }

  chiudi(sorgente::servizio);
  completa(velocita_);
  completa(aderenze_);
  // A service without these is hardly what its author meant; an error 15
  // has ended the reading early, and says why, as the lost file does.
  if (!finito && generale) {
    if (m_->numero_stazioni == 0) avvisa(0, "nessuna stazione nel file del servizio");
    if (segnali_ == 0) avvisa(0, "nessun segnale nel file del servizio");
    if (righe_velocita_ == 0)
      avvisa(0,
             "nessuna riga velocita nel file del servizio: la velocita' della linea e' 0 "
             "ovunque");
    if (righe_aderenza_ == 0)
      avvisa(0, "nessuna riga aderenza nel file del servizio: l'aderenza e' 0 ovunque");
  }
  controlla_oltre_la_fine();
  controlla_progressive();
}

// Past the route's end the train goes no further: an event there is never
// met. The exception is a station without a stop (a yard, a junction) past
// the end with what stands before it, the view ahead where the line goes on
// out of the scenario, as the built-in route's last station has.
void lettura::controlla_oltre_la_fine() {
  if (!m_->griglia_dimensionata()) return;
  std::int64_t vista_fino_a = -1;
  if (m_->numero_stazioni > 0) {
    const voce_servizio& ultima =
        m_->tabella_servizio[static_cast<std::size_t>(m_->numero_stazioni)];
    if (ultima.tipo_voce >= tipo_senza_fermata && ultima.valore_3 > lunghezza_percorso_)
      vista_fino_a = ultima.valore_3;
  }
  std::vector<origine> dette;
  const std::int64_t prima = (std::int64_t{lunghezza_percorso_} + metri_cella - 1) / metri_cella;
  for (std::int64_t k = prima; k < static_cast<std::int64_t>(m_->celle.size()); ++k) {
    const std::uint8_t tipo = m_->celle[static_cast<std::size_t>(k)].tipo_cella;
    const origine da = m_->origini[static_cast<std::size_t>(k)].evento;
    if (tipo == cella_vuota || tipo == cella_montagna || tipo == cella_fine_rallentamento ||
        tipo == cella_avviso_rallentamento || tipo == cella_preavviso_rallentamento)
      continue;
    if (da.fonte != fonte_origine::linea && da.fonte != fonte_origine::servizio) continue;
    if (inizio_cella(k) <= vista_fino_a && tipo != cella_fermata) continue;
    if (std::find(dette.begin(), dette.end(), da) != dette.end()) continue;
    dette.push_back(da);
    const luogo_errore l = m_->luogo_di(da);
    m_->registra_avvertenza(
        l.file, l.riga,
        con_articolo(tipo) + " nella cella " + std::to_string(k) + " (" +
            std::to_string(inizio_cella(k)) + " m) e' oltre la fine del percorso (" +
            std::to_string(lunghezza_percorso_) + " m): il treno non ci arriva");
  }
}

lettura::esito lettura::massa_frenata(int) {
  const std::int32_t v = leggi_32("massa frenata");
  m_->tabella_servizio[slot_treno].valore_1 = v;
  if (v < minimo_ammesso(campo("massa frenata"))) {
    su("massa frenata");
    avvisa("percentuale di massa frenata negativa: " + std::to_string(v));
  }
  return esito::continua;
}

lettura::esito lettura::vetture(int) {
  const std::int32_t n = leggi_32("vetture");
  m_->tabella_servizio[slot_treno].valore_3 = n;
  if (n < minimo_ammesso(campo("vetture"))) {
    su("vetture");
    avvisa("numero di vetture negativo: " + std::to_string(n));
  }
  return esito::continua;
}

lettura::esito lettura::velocita(int) {
  const std::int32_t p = leggi_32("posizione");
  const std::int32_t v = leggi_32("velocita");
  if (fuori_griglia(p, margine_controllo)) return dopo_fuori_griglia();
  // Before the first row, when it starts past 0, the cells get speed 0.
  controlla_riga(velocita_, ultima_velocita_, "velocita'", p, v);
  riempi(velocita_, p, v);
  ++righe_velocita_;
  if (v % campo("velocita").multiplo != 0) {
    su("velocita");
    avvisa("velocita' di " + std::to_string(v) + " km/h, non multipla di 5: il simulatore riceve " +
           std::to_string(nearest(v / 5.0) * 5) + " km/h");
  }
  return esito::continua;
}

lettura::esito lettura::aderenza(int) {
  const std::int32_t p = leggi_32("posizione");
  const std::int32_t a = leggi_32("aderenza");
  if (fuori_griglia(p, margine_controllo)) return dopo_fuori_griglia();
  controlla_riga(aderenze_, ultima_aderenza_, "aderenza", p, a);
  riempi(aderenze_, p, a);
  ++righe_aderenza_;
  fuori_intervallo("aderenza", a,
                   "il simulatore riceve " + std::to_string(static_cast<std::uint8_t>(a)));
  return esito::continua;
}

lettura::esito lettura::orologio(int) {
  voce_servizio& v = m_->tabella_servizio[slot_generale];
  v.intero_3 = leggi_16("ore");
  v.intero_4 = leggi_16("minuti");
  v.intero_5 = leggi_16("secondi");
  fuori_intervallo("ore", v.intero_3, "");
  fuori_intervallo("minuti", v.intero_4, "");
  fuori_intervallo("secondi", v.intero_5, "");
  return esito::continua;
}

lettura::esito lettura::sabbia(int) {
  const std::int16_t s = leggi_16("sabbia");
  m_->tabella_servizio[slot_generale].intero_1 = s;
  if (s < minimo_ammesso(campo("sabbia"))) {
    su("sabbia");
    avvisa("scorta di sabbia negativa: " + std::to_string(s));
  }
  return esito::continua;
}

lettura::esito lettura::segnale(int) {
  segnale_letto g;
  g.posizione = leggi_32("posizione");
  g.sx = leggi_32("sx");
  g.s1 = leggi_32("s1");
  g.s2 = leggi_32("s2");
  g.s3 = leggi_32("s3");
  g.rapp = leggi_32("rapp");
  g.dx = leggi_32("dx");
  g.d1 = leggi_32("d1");
  g.d2 = leggi_32("d2");
  g.d3 = leggi_32("d3");
  g.tempo = leggi_32("tempo");
  if (fuori_griglia(g.posizione, margine_controllo)) return dopo_fuori_griglia();
  const std::int32_t tempo = g.tempo;
  if (const auto e = memo_segnale(*m_, g, qui())) return rifiuta(e, g.posizione);
  ++segnali_;
  // The values are packed two by two (s1·10 + d1, ..., rapp·10 + sx·3 + dx):
  // outside these ranges the simulator unpacks others.
  constexpr std::string_view confusi = "il simulatore legge male i valori del segnale";
  fuori_intervallo("sx", g.sx, confusi);
  fuori_intervallo("dx", g.dx, confusi);
  const std::pair<std::string_view, std::int32_t> cifre[] = {
      {"s1", g.s1}, {"s2", g.s2}, {"s3", g.s3}, {"rapp", g.rapp},
      {"d1", g.d1}, {"d2", g.d2}, {"d3", g.d3}};
  for (const auto& [nome, v] : cifre) fuori_intervallo(nome, v, confusi);
  const campo_record& t = campo("tempo");
  if (g.sx == 2 && (tempo < minimo_ammesso(t) || tempo > massimo_ammesso(t)))
    fuori_intervallo("tempo", tempo,
                     "il simulatore riceve " + std::to_string(static_cast<std::uint8_t>(g.tempo)));
  else if (g.sx == 2 && tempo != g.tempo)
    avvisa_su("tempo", "tempo " + std::to_string(tempo) + ": il simulatore riceve " +
                           std::to_string(g.tempo) + " (un tempo da 1 a 100 vale " +
                           std::to_string(g.tempo) + ")");
  else if (g.sx != 2 && tempo != 0)
    avvisa_su("tempo", "tempo " + std::to_string(tempo) + " ignorato: conta solo quando sx e' 2");
  return esito::continua;
}

lettura::esito lettura::rallentamento(int) {
  const std::int32_t x = leggi_32("x");
  const std::int32_t v = leggi_32("v");
  const std::int32_t l = leggi_32("l");
  const std::int32_t f_tt = leggi_32("f_tt");
  const std::int32_t f_ta = leggi_32("f_ta");
  const std::int32_t d_v = leggi_32("d_v");
  if (fuori_griglia(x, margine_controllo)) return dopo_fuori_griglia();
  // A slowdown whose end cell is not past its start never ends: the marking
  // pass would look for its end up to the next slowdown's, or the grid's end.
  const std::int64_t cella_fine = cella_di(static_cast<double>(x) + l, 1);
  if (cella_fine <= cella_di(x, 1)) {
    su("l");
    errore_autore("rallentamento di lunghezza " + std::to_string(l) + ": la sua fine (cella " +
                  std::to_string(cella_fine) + ") non cade dopo la cella d'inizio (" +
                  std::to_string(cella_di(x, 1)) +
                  "), e il rallentamento non finirebbe mai; record rifiutato (date al "
                  "rallentamento una lunghezza di almeno 50 m)");
    return esito::rifiutato;
  }
  if (const auto e = memo_rallentamento(*m_, x, v, l, f_tt, f_ta, d_v, qui())) return rifiuta(e, x);
  if (f_ta != 0 && x <= inizio_minimo_avviso)
    avvisa_su("f_ta", "f_ta " + std::to_string(f_ta) +
                          " ignorato: un rallentamento che comincia entro " +
                          std::to_string(inizio_minimo_avviso) + " m non ha avviso ne' preavvisi");
  constexpr std::string_view sedici = "il simulatore ne riceve gli ultimi 16 bit";
  fuori_intervallo("v", v, sedici);
  fuori_intervallo("f_tt", f_tt, "");
  fuori_intervallo("d_v", d_v, sedici);
  return esito::continua;
}

lettura::esito lettura::abbattimento(int) {
  const std::int32_t p = leggi_32("posizione");
  const std::int32_t w = leggi_32("velocita");
  if (fuori_griglia(p, margine_controllo)) return dopo_fuori_griglia();
  if (const auto e = memo_abbattimento(*m_, p, w, qui())) return rifiuta(e, p);
  if (w < 0)
    avvisa_su("velocita",
              "abbattimento a " + std::to_string(w) +
                  " km/h: con 0 o meno l'abbattimento e' nullo, e il simulatore non ne riceve la "
                  "velocita' (scrivete 0 per un abbattimento nullo)");
  fuori_intervallo("velocita", w, "il simulatore ne riceve gli ultimi 16 bit");
  return esito::continua;
}

// A refused station takes no slot, in a check.
lettura::esito lettura::stazione(int) {
  const std::int32_t i = stazione_;
  return senza_tracce(m_->tabella_servizio[static_cast<std::size_t>(i)], voce_servizio{},
                      [this, i] { return leggi_stazione(i); });
}

lettura::esito lettura::leggi_stazione(std::int32_t i) {
  voce_servizio& s = m_->tabella_servizio[static_cast<std::size_t>(i)];

  const std::int32_t p = leggi_32("posizione");
  s.valore_3 = p;
  if (fuori_griglia(p, margine_stazione)) return dopo_fuori_griglia();
  if (p % metri_cella != 0) return rifiuta(errore_stazione_posizione, p);
  s.tipo_voce = leggi_8("tipo");
  const std::int32_t lunghezza = leggi_32("lunghezza");
  if (lunghezza % passo_zona != 0) {
    su("lunghezza");
    return rifiuta(errore_stazione_lunghezza, p);
  }
  // Items 4 to 6 are crossed: codice_1, then codice_5, then codice_4.
  s.codice_1 = leggi_8("codice_1");
  s.codice_5 = leggi_8("codice_5");
  s.codice_4 = leggi_8("codice_4");
  const std::uint8_t codice_5_scritto = s.codice_5;
  const std::uint8_t codice_4_scritto = s.codice_4;
  s.intero_1 = leggi_16("intero_1");
  s.intero_2 = leggi_16("intero_2");
  s.codice_2 = leggi_8("codice_2");
  s.intero_3 = leggi_16("intero_3");
  s.intero_4 = leggi_16("intero_4");
  s.intero_5 = leggi_16("intero_5");
  s.codice_3 = leggi_8("codice_3");
  const std::int64_t ore = leggi_32("ore");
  const std::int64_t minuti = leggi_32("minuti");
  const std::int64_t secondi = leggi_32("secondi");
  leggi_testo("nome", voce_testo_);
  s.testo = voce_testo_;
  const std::int64_t orario = (ore * 60 + minuti) * 60 + secondi;
  if (!sta_in_32_bit(orario))
    throw fallimento_lettura("orario della stazione di " + std::to_string(orario) +
                             " secondi: non sta in 32 bit");
  s.orario = static_cast<std::int32_t>(orario);

  // The zone.
  const std::int64_t l = lunghezza;
  std::int64_t inizio_zona = 0;
  std::int64_t fine_zona = 0;
  switch (s.tipo_voce) {
    case 5:
    case 6:
      inizio_zona = p - l;
      fine_zona = std::int64_t{p} + oltre_fermata_breve;
      s.codice_4 = 0;
      break;
    case 7:
    case 8:
      inizio_zona = p - l;
      fine_zona = p + l;
      s.codice_4 = 0;
      break;
    default:
      inizio_zona = nearest(p - l / 2.0);
      fine_zona = nearest(p + l / 2.0) + (s.codice_4 != 0 ? prolungamento_codice_4 : 0);
      break;
  }
  if (!sta_in_32_bit(inizio_zona) || !sta_in_32_bit(fine_zona))
    throw fallimento_lettura("zona della stazione da " + std::to_string(inizio_zona) + " a " +
                             std::to_string(fine_zona) + " m: non sta in 32 bit");
  s.valore_1 = static_cast<std::int32_t>(inizio_zona);
  s.valore_2 = static_cast<std::int32_t>(fine_zona);
  if (lunghezza < lunghezza_codice_5) s.codice_5 = 0;
  if (i == 1) {
    s.codice_4 = 0;
    s.codice_5 = 0;
  }

  // The stop and its approach codes, tested before the spacing, placed after.
  if (const auto e = prova_fermata(*m_, s.tipo_voce, s.valore_2)) {
    if (e.codice == errore_fuori_griglia) return rifiuta(e, p);
    return rifiuta(e.codice, std::nullopt,
                   "la zona finisce a " + std::to_string(s.valore_2) +
                       " m, e la fermata vorrebbe la cella " + std::to_string(e.cella));
  }
  if (i > 1) {
    const voce_servizio& precedente = m_->tabella_servizio[static_cast<std::size_t>(i - 1)];
    const std::string riga_precedente =
        static_cast<std::size_t>(i - 1) < righe_stazioni_.size()
            ? ", riga " + std::to_string(righe_stazioni_[static_cast<std::size_t>(i - 1)])
            : "";
    if (std::int64_t{s.valore_1} - distanza_minima_zone < precedente.valore_2) {
      // Written before the one before it: the order is the cause.
      if (p < precedente.valore_3)
        return rifiuta(errore_distanza_stazioni, p,
                       "stazioni fuori ordine: " + leggibile(s.testo) + " a " + std::to_string(p) +
                           " m viene dopo " + leggibile(precedente.testo) + " a " +
                           std::to_string(precedente.valore_3) + " m" + riga_precedente +
                           " (scrivete le stazioni in ordine di posizione)");
      return rifiuta(errore_distanza_stazioni, p,
                     "la zona comincia a " + std::to_string(s.valore_1) +
                         " m, e quella della stazione precedente (" + leggibile(precedente.testo) +
                         ") finisce a " + std::to_string(precedente.valore_2) + " m");
    }
  }
  // One station too many for the slots the boards leave: refused before its
  // stop is placed, so that in a check it leaves nothing behind.
  if (i + 1 >= slot_cartello_)
    return rifiuta(errore_troppe_stazioni, std::nullopt,
                   "le voci da 1 a " + std::to_string(slot_primo_cartello) + " bastano per " +
                       std::to_string(slot_cartello_ - 2) + " stazioni con " +
                       std::to_string(slot_primo_cartello - slot_cartello_) + " cartelli");
  memo_fermata(*m_, i, s.tipo_voce, s.valore_2, qui());
  m_->numero_stazioni = i;
  ++stazione_;
  if (righe_stazioni_.size() <= static_cast<std::size_t>(i))
    righe_stazioni_.resize(static_cast<std::size_t>(i) + 1);
  righe_stazioni_[static_cast<std::size_t>(i)] = riga_parola_;

  const std::string riceve = "il simulatore riceve l'orario " + orario_scritto(orario);
  fuori_intervallo("ore", ore, riceve);
  fuori_intervallo("minuti", minuti, riceve);
  fuori_intervallo("secondi", secondi, riceve);
  // The origin's two codes are always cleared, and the guide says so.
  if (i > 1 && codice_5_scritto != 0 && s.codice_5 == 0)
    avvisa_su("codice_5", "codice_5 " + std::to_string(codice_5_scritto) +
                              " azzerato: con una zona piu' corta di " +
                              std::to_string(lunghezza_codice_5) + " m il simulatore riceve 0");
  if (i > 1 && codice_4_scritto != 0 && s.codice_4 == 0)
    avvisa_su("codice_4",
              "codice_4 " + std::to_string(codice_4_scritto) +
                  " azzerato: per una stazione di tipo 5, 6, 7 o 8 il simulatore riceve 0");
  // Times along the route: 0.00.00 is a station without one.
  if (s.orario != 0) {
    if (slot_ultimo_orario_ > 0) {
      const voce_servizio& prima =
          m_->tabella_servizio[static_cast<std::size_t>(slot_ultimo_orario_)];
      if (s.orario <= prima.orario) {
        su("ore", "secondi");
        avvisa("orario " + orario_scritto(s.orario) + ", non dopo quello di " +
               leggibile(prima.testo) + " (" + orario_scritto(prima.orario) + ", riga " +
               std::to_string(righe_stazioni_[static_cast<std::size_t>(slot_ultimo_orario_)]) +
               "), che la precede lungo la linea: il simulatore riceve gli orari come scritti "
               "(crescenti lungo la linea; 0.00.00 e' nessun orario)");
      }
    }
    slot_ultimo_orario_ = i;
  }
  controlla_codifica(s.testo, "nome");
  return esito::continua;
}

// A chainage value not a multiple of 50 is told at the line source record
// that gave it.
void lettura::controlla_progressive() {
  for (int k = 0; k < 3; ++k) {
    const voce_servizio& v = m_->tabella_servizio[slot_progressiva_tre + k];
    if (v.valore_1 % metri_cella == 0 && v.valore_2 % metri_cella == 0) continue;
    luogo_errore l;
    l.file = fonte_->nome(sorgente::linea);
    l.riga = righe_progressive_[k];
    m_->registra_errore(errore_progressiva, std::nullopt, std::move(l));
    return;
  }
}

}  // namespace compattatore
