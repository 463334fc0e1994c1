// The slowdown order of an author's train, in the frame of the built-in
// form "Modulo M. 3": a table of six columns (3, 28, 12, 10, 9 and 12
// characters between bars) with one restriction per slowdown of the grid, in
// route order, and the key of the special prescriptions. A train with no
// slowdown gets the form with its table empty, so that an order written for
// an earlier version of the train never stays beside its files.
#include <algorithm>
#include <array>
#include <string_view>

#include "documents/caselle.h"
#include "documents/documenti_treno.h"

namespace compattatore {

namespace {

constexpr std::size_t cella_stazioni = 28;
constexpr std::size_t larghezza_stazioni = cella_stazioni - 1;  // after one blank

constexpr std::array<std::string_view, 4> righe_intestazione = {
    "",
    "                               Modulo M. 3",
    "                           ORDINE DI RALLENTAMENTO",
    " ________________________________________________________________________________",
};
constexpr std::array<std::string_view, 5> righe_testa_tabella = {
    "  _______________________________________________________________________________",
    " |   |                            |Inizio dopo |          |         |            |",
    " | N.|      FRA LE STAZIONI       | il cippo   | Velocita'|Lunghezza|Prescrizioni|",
    " |   |   (o nelle Stazioni di)    |chilometrico|          |   metri | specifiche |",
    " |___|____________________________|____________|__________|_________|____________|",
};
constexpr std::string_view chiusura_tabella =
    " |___|____________________________|____________|__________|_________|____________|";
constexpr std::array<std::string_view, 7> righe_legenda = {
    "",
    "              Prescrizioni specifiche",
    " A - Da rispettare con tutto il treno (per i treni viaggiatori)",
    " B - Interessa anche la stazione di.......",
    " D - Rallentamneto N. ... e N. ...  sono contigui",
    " C - Da rispettare dalle ore ....  alle ore ..... di tutti",
    "     i giorni esclusi i seguenti:.........",
};
// Prescription A, over the restriction's first two rows.
constexpr std::array<std::string_view, 2> tutto_il_treno = {"  Tutto     ", " il treno   "};

struct riga_tabella {
  std::string numero = std::string(3, ' ');
  std::string stazioni = std::string(cella_stazioni, ' ');
  std::string cippo = std::string(12, ' ');
  std::string velocita = std::string(10, ' ');
  std::string lunghezza = std::string(9, ' ');
  std::string prescrizioni = std::string(12, ' ');

  std::string testo() const {
    return " |" + numero + "|" + stazioni + "|" + cippo + "|" + velocita + "|" + lunghezza + "|" +
           prescrizioni + "|";
  }
};

// The stations a restriction lies between, from the station behind its
// start (or whose zone holds it) to the one ahead of its last cell (or whose
// zone holds it), one to a line of the cell, the first with its "e"; one
// station when both are the same. A name too long for a line goes on below.
std::vector<std::string> righe_dove(const oggetti_ferroviari& o, const rallentamento& r) {
  const posto_fra_stazioni inizio =
      posto_del_metro(o, static_cast<std::int32_t>(inizio_cella(r.inizio)));
  const posto_fra_stazioni fine =
      posto_del_metro(o, static_cast<std::int32_t>(inizio_cella(r.ultima_cella())));
  const stazione* prima = inizio.nella_zona != nullptr ? inizio.nella_zona : inizio.alle_spalle;
  const stazione* dopo = fine.nella_zona != nullptr ? fine.nella_zona : fine.davanti;
  std::vector<std::string> parti;
  if (prima != nullptr && prima == dopo)
    parti = {prima->nome};
  else if (prima != nullptr && dopo != nullptr)
    parti = {prima->nome + " e", dopo->nome};
  else if (prima != nullptr)
    parti = {"oltre " + prima->nome};
  else if (dopo != nullptr)
    parti = {"prima di " + dopo->nome};
  std::vector<std::string> righe;
  for (const std::string& parte : parti) {
    const std::vector<std::string> a = a_capo(parte, larghezza_stazioni);
    righe.insert(righe.end(), a.begin(), a.end());
  }
  return righe;
}

}  // namespace

std::vector<std::string> righe_ordine_rallentamenti(const modello& m, const oggetti_ferroviari& o) {
  std::vector<std::string> r(righe_intestazione.begin(), righe_intestazione.end());
  // The line by its terminals, the first and the last station in route order.
  std::string linea = m.nome_linea;
  if (!o.stazioni.empty()) {
    const auto [prima, ultima] = std::minmax_element(
        o.stazioni.begin(), o.stazioni.end(),
        [](const stazione& a, const stazione& b) { return a.posizione < b.posizione; });
    linea = prima == ultima ? prima->nome : prima->nome + " " + ultima->nome;
  }
  r.push_back("  Linea  " + linea);
  r.emplace_back("");
  r.push_back("  Si ordina al macchinista del treno " + m.numero_treno +
              " di effettuare i seguenti rallentamenti");
  r.insert(r.end(), righe_testa_tabella.begin(), righe_testa_tabella.end());

  const std::size_t prima_del_corpo = r.size();
  r.push_back(riga_tabella{}.testo());
  int numero = 0;
  for (const rallentamento& ra : o.rallentamenti) {
    riga_tabella t;
    const std::string n = std::to_string(++numero);
    t.numero = n.size() < 3 ? a_destra(n, 2) + " " : n;
    t.cippo = casella(" " + progressiva_km(inizio_cella(ra.inizio)), 12);
    t.velocita = casella(" " + std::to_string(ra.velocita), 10);
    if (ra.fine) t.lunghezza = casella(" " + std::to_string(inizio_cella(*ra.fine - ra.inizio)), 9);
    const std::vector<std::string> stazioni = righe_dove(o, ra);
    const std::size_t righe =
        std::max(stazioni.size(), ra.f_tt != 0 ? tutto_il_treno.size() : std::size_t{1});
    for (std::size_t k = 0; k < righe; ++k) {
      riga_tabella riga = k == 0 ? t : riga_tabella{};
      if (k < stazioni.size()) riga.stazioni = casella(" " + stazioni[k], cella_stazioni);
      if (ra.f_tt != 0 && k < tutto_il_treno.size())
        riga.prescrizioni = std::string(tutto_il_treno[k]);
      r.push_back(riga.testo());
    }
    r.push_back(riga_tabella{}.testo());
  }
  while (r.size() - prima_del_corpo < righe_minime_ordine) r.push_back(riga_tabella{}.testo());
  r.emplace_back(chiusura_tabella);
  r.insert(r.end(), righe_legenda.begin(), righe_legenda.end());
  return r;
}

}  // namespace compattatore
