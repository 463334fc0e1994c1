// The train sheet of an author's train, in the frame of the built-in sheet:
// two header boxes, then a table of seven columns (5, 5, 10, 5, 28, 16 and 5
// characters between bars) with one row per station, speed board and change
// of speed, in route order. Speeds show where they take a new value, on the
// first row and on every board: the line speed of the grid, or on a board,
// with the train's rank known, the speed the board announces for it.
#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string_view>

#include "documents/caselle.h"
#include "documents/documenti_treno.h"
#include "model/descrizione_campi.h"

namespace compattatore {

namespace {

// The header cells' widths, and where a station's name starts in the middle
// cell (after "da: " or "a: ", their colons one under the other).
constexpr std::size_t cella_treno = 19;
constexpr std::size_t cella_stazioni = 45;
constexpr std::size_t margine_stazione = 23;
constexpr std::size_t cella_valori = 14;
constexpr std::size_t cella_riquadro = 19;

// The place cell: one blank, then the text.
constexpr std::size_t cella_luogo = 28;
constexpr std::size_t larghezza_luogo = cella_luogo - 1;

constexpr std::string_view testo_cartello = "Cartello indicatore";

constexpr std::array<std::string_view, 3> righe_sopra = {
    "",
    "",
    "  ___________________                                               ______________",
};
constexpr std::string_view titolo =
    " |                   |                    SCHEDA                   |              |";
constexpr std::string_view chiusura_valori =
    "                                                                   |______________|";
constexpr std::array<std::string_view, 2> righe_riquadri = {
    "  ___________________                ___________________",
    " |  CLASSIFICAZIONE  |              |  MASSA BLOCCATA   |       ",
};
constexpr std::array<std::string_view, 6> righe_testa_tabella = {
    " |___________________|              |___________________|",
    "",
    "  ________________________________________________________________________________",
    " | Vel.| Vel.| Progr Km |  No |   Localita' di  Servizio   |     Orario     | Rec |",
    " | Lim.|Marc.|          |  Rs |                            |                |     |",
    " |_____|_____|__________|_____|____________________________|________________|_____|",
};
constexpr std::string_view chiusura_tabella =
    " |_____|_____|__________|_____|____________________________|________________|_____|";

// One row of the table: its cells without the bars.
struct riga_tabella {
  std::string limite = std::string(5, ' ');
  std::string marcia = std::string(5, ' ');
  std::string progressiva = std::string(10, ' ');
  std::string luogo = std::string(cella_luogo, ' ');
  std::string orario = std::string(16, ' ');
  std::string recupero = std::string(5, ' ');

  std::string testo() const {
    return " |" + limite + "|" + marcia + "|" + progressiva + "|     |" + luogo + "|" + orario +
           "|" + recupero + "|";
  }
};

std::string casella_velocita(std::optional<std::int32_t> kmh) {
  return kmh ? casella(" " + std::to_string(*kmh), 5) : std::string(5, ' ');
}

// The station's time: the origin's departure to the right, the destination's
// arrival to the left, any other in the middle. A time of 0.00.00 is no time.
std::string casella_orario(const stazione& s, bool origine, bool destinazione) {
  if (s.orario == 0) return std::string(16, ' ');
  const std::string ora = ora_scheda(s.orario);
  if (origine) return a_destra(ora, 14) + "  ";
  if (destinazione) return casella(ora, 16);
  return casella_da(ora, 6, 16);
}

// What stands at a place of the table.
enum class genere_posto { stazione, cartello, cambio };

struct posto {
  std::int64_t metro = 0;
  genere_posto genere = genere_posto::cambio;
  const stazione* st = nullptr;
  const cella* cartello = nullptr;
};

// A speed board, by its stripes: the board where a speed applies, whose row
// shows the speed it gives the train's rank (series s, as the board record
// writes it first), or one of the boards before it, whose row keeps the
// speed still in force and names the coming one in its text.
struct lettura_cartello {
  std::optional<std::int32_t> velocita;  // where it applies, for the train's rank
  std::string testo;
};
lettura_cartello leggi_cartello(const cella& c, std::optional<char> rango) {
  const std::string del_rango =
      rango ? std::string("v") + static_cast<char>(*rango - 'A' + 'a') + "s" : std::string();
  std::optional<std::int32_t> annunciata;
  std::int64_t strisce = 0;
  for (const campo_descritto& campo : campi_evento(c)) {
    if (campo.nome == del_rango) annunciata = static_cast<std::int32_t>(campo.valore);
    if (campo.nome == "strisces") strisce = campo.valore;
  }
  if (strisce == 0) return {annunciata, std::string(testo_cartello)};
  return {std::nullopt, "Preavviso" + (annunciata ? " " + std::to_string(*annunciata) : "") + ", " +
                            std::to_string(strisce) + (strisce == 1 ? " striscia" : " strisce")};
}

// The line speed and the author's running speeds along the route.
class velocita_lungo_il_percorso {
 public:
  velocita_lungo_il_percorso(const modello& m, const dati_documenti& d)
      : celle_(m.celle), marcia_(d.marcia) {
    std::stable_sort(marcia_.begin(), marcia_.end(),
                     [](const auto& a, const auto& b) { return a.posizione < b.posizione; });
    // The line speed fills the grid up to its last three cells, which stay 0.
    for (std::size_t k = 1; k + 3 < celle_.size(); ++k)
      if (celle_[k].velocita_linea != celle_[k - 1].velocita_linea)
        cambi_.insert(inizio_cella(static_cast<std::int64_t>(k)));
    for (const velocita_di_marcia& v : marcia_) cambi_.insert(v.posizione);
  }

  const std::set<std::int64_t>& cambi() const { return cambi_; }

  std::optional<std::int32_t> limite(std::int64_t metro) const {
    if (celle_.empty()) return std::nullopt;
    const std::int64_t k = std::min<std::int64_t>(std::max<std::int64_t>(metro, 0) / metri_cella,
                                                  static_cast<std::int64_t>(celle_.size()) - 1);
    return velocita_kmh(celle_[static_cast<std::size_t>(k)].velocita_linea);
  }

  // Never above `limite`: where the limit is lower, the train runs at it.
  std::optional<std::int32_t> marcia(std::int64_t metro, std::optional<std::int32_t> limite) const {
    std::optional<std::int32_t> v;
    for (const velocita_di_marcia& m : marcia_) {
      if (m.posizione > metro) break;
      v = m.kmh;
    }
    if (v && limite) v = std::min(*v, *limite);
    return v;
  }

 private:
  const std::vector<cella>& celle_;
  std::vector<velocita_di_marcia> marcia_;
  std::set<std::int64_t> cambi_;
};

std::string testo_stazione(const stazione* s) {
  return s != nullptr ? s->nome : std::string();
}

// `testo` in a header cell that holds `spazio` characters of it, cut with a
// warning when longer.
std::string taglia(const std::string& testo, std::size_t spazio, std::string_view cosa,
                   std::vector<std::string>& avvertenze) {
  if (testo.size() <= spazio) return testo;
  avvertenze.push_back("la scheda tiene " + std::to_string(spazio) + " caratteri per " +
                       std::string(cosa) + ": \"" + testo + "\" vi compare tagliato");
  return testo.substr(0, spazio);
}

}  // namespace

std::vector<std::string> righe_scheda_treno(const modello& m, const oggetti_ferroviari& o,
                                            const dati_documenti& d,
                                            const std::map<int, std::string>& recuperi,
                                            std::vector<std::string>& avvertenze) {
  std::vector<const stazione*> stazioni;
  for (const stazione& s : o.stazioni) stazioni.push_back(&s);
  std::stable_sort(stazioni.begin(), stazioni.end(), [](const stazione* a, const stazione* b) {
    return a->posizione < b->posizione;
  });
  const stazione* origine = stazioni.empty() ? nullptr : stazioni.front();
  const stazione* destinazione = stazioni.empty() ? nullptr : stazioni.back();

  std::vector<std::string> r(righe_sopra.begin(), righe_sopra.end());
  r.emplace_back(titolo);
  const std::string treno =
      taglia("TRENO n." + m.numero_treno, cella_treno, "il numero del treno", avvertenze);
  const std::size_t spazio_nome = cella_stazioni - margine_stazione;
  const std::string da = taglia(testo_stazione(origine), spazio_nome, "l'origine", avvertenze);
  const std::string a =
      taglia(testo_stazione(destinazione), spazio_nome, "la destinazione", avvertenze);
  r.push_back(" |" + al_centro(treno, cella_treno) + "|" +
              casella(std::string(margine_stazione - 4, ' ') + "da: " + da, cella_stazioni) + "|" +
              al_centro(d.categoria, cella_valori) + "|");
  const std::string massa_frenata = std::to_string(m.tabella_servizio[slot_treno].valore_1) + " %";
  r.push_back(" |" + std::string(cella_treno, '_') + "|" +
              casella(std::string(margine_stazione - 3, ' ') + "a: " + a, cella_stazioni) + "|" +
              al_centro(massa_frenata, cella_valori) + "|");
  r.emplace_back(chiusura_valori);
  r.insert(r.end(), righe_riquadri.begin(), righe_riquadri.end());
  const std::string massa_bloccata =
      d.massa_bloccata ? std::to_string(*d.massa_bloccata) + " T" : std::string();
  r.push_back(" |" + casella_da(d.classificazione, 4, cella_riquadro) + "|              |" +
              casella_da(massa_bloccata, 6, cella_riquadro) + "|");
  r.insert(r.end(), righe_testa_tabella.begin(), righe_testa_tabella.end());

  // The places in route order: at one metre, a station before a board, and a
  // change of speed alone only where neither stands.
  const velocita_lungo_il_percorso velocita(m, d);
  std::vector<posto> posti;
  for (const stazione* s : stazioni) posti.push_back({s->posizione, genere_posto::stazione, s});
  for (const evento_puntuale& e : o.eventi)
    if (e.tipo == cella_indicatore_v_max)
      posti.push_back({inizio_cella(e.cella), genere_posto::cartello, nullptr,
                       &m.celle[static_cast<std::size_t>(e.cella)]});
  std::set<std::int64_t> occupati;
  for (const posto& p : posti) occupati.insert(p.metro);
  for (const std::int64_t metro : velocita.cambi())
    if (!occupati.contains(metro)) posti.push_back({metro, genere_posto::cambio, nullptr, nullptr});
  std::stable_sort(posti.begin(), posti.end(), [](const posto& x, const posto& y) {
    return x.metro != y.metro ? x.metro < y.metro : x.genere < y.genere;
  });

  const std::size_t prima_del_corpo = r.size();
  for (std::size_t i = 0; i < posti.size(); ++i) {
    const posto& p = posti[i];
    riga_tabella t;
    std::string luogo;
    std::optional<std::int32_t> limite = velocita.limite(p.metro);
    if (p.cartello != nullptr) {
      lettura_cartello c = leggi_cartello(*p.cartello, d.rango);
      luogo = std::move(c.testo);
      if (c.velocita) limite = c.velocita;
    }
    if (i == 0 || p.cartello != nullptr || velocita.cambi().contains(p.metro)) {
      t.limite = casella_velocita(limite);
      t.marcia = casella_velocita(velocita.marcia(p.metro, limite));
    }
    t.progressiva = casella(progressiva_km(p.metro), 10);
    if (p.st != nullptr) {
      luogo = p.st->nome;
      t.orario = casella_orario(*p.st, p.st == origine, p.st == destinazione);
      if (const auto rec = recuperi.find(p.st->slot); rec != recuperi.end())
        t.recupero = casella(" " + rec->second, 5);
    }
    // A name longer than its cell goes on in the rows below.
    const std::vector<std::string> righe_luogo = a_capo(luogo, larghezza_luogo);
    for (std::size_t k = 0; k < righe_luogo.size(); ++k) {
      riga_tabella riga = k == 0 ? t : riga_tabella{};
      riga.luogo = casella(" " + righe_luogo[k], cella_luogo);
      r.push_back(riga.testo());
    }
  }
  while (r.size() - prima_del_corpo < righe_minime_scheda) r.push_back(riga_tabella{}.testo());
  r.emplace_back(chiusura_tabella);
  r.emplace_back("");
  return r;
}

}  // namespace compattatore
