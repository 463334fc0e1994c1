/*
 * Builds a line's time-distance graph from its trains and draws it. grafico_della_linea turns each
 * train's timed stations into a corsa sorted by metre and collects the distance axis from every
 * train's stations. It then picks a round time step and range, and compares each pair of corse
 * with confronta_corse to find crossings and close passes. secondi_al_metro, a straight-line
 * interpolation between timed stations, is what that comparison samples. svg_grafico and
 * dati_grafico read the finished grafico_orario through the same geometria, so the drawing and the
 * pointer's JSON share one mapping from seconds and metres to the graph's units.
 */
#include "disegno/grafico_orario.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "disegno/pagina.h"
#include "disegno/parti_pagina.h"
#include "disegno/testo_html.h"

namespace compattatore {

namespace {

using json = nlohmann::json;

// Each train's line from its timed stations, by position.
corsa corsa_del_treno(const treno_in_linea& t) {
  // Stations with orario 0 are left out. The stable sort keeps two stations at the same metre in
  // their listed order.
  corsa c{t.treno, {}};
  for (const stazione& st : t.stazioni)
    if (st.orario != 0) c.passaggi.push_back({st.posizione, st.orario, st.nome});
  std::stable_sort(c.passaggi.begin(), c.passaggi.end(),
                   [](const passaggio& a, const passaggio& b) { return a.metro < b.metro; });
  return c;
}

// Only called on a corsa with at least two passaggi. Times falling along the metres give -1; equal
// first and last times count as +1.
int verso(const corsa& c) {
  const double d = c.passaggi.back().secondi - c.passaggi.front().secondi;
  return d < 0 ? -1 : 1;
}

// The crossings and the closest place of two trains, over the stretch both
// run with times: at every timed station of either, the difference of their
// times, and where it changes sign, the point between.
void confronta_corse(const grafico_orario& g, std::size_t i, std::size_t j,
                     std::vector<incrocio>& incroci, std::vector<vicinanza>& vicinanze) {
  const corsa& a = g.corse[i];
  const corsa& b = g.corse[j];
  // With fewer than two timed stations a train has no line to compare.
  if (a.passaggi.size() < 2 || b.passaggi.size() < 2) return;
  // The stretch both run: for example, a over 0–10000 m and b over 4000–20000 m compare over
  // 4000–10000 m. Disjoint stretches return at once.
  const double da = std::max(a.passaggi.front().metro, b.passaggi.front().metro);
  const double fino = std::min(a.passaggi.back().metro, b.passaggi.back().metro);
  if (da > fino) return;
  // A set keeps the metres sorted and merges a station that both trains share.
  std::set<std::int32_t> metri;
  for (const corsa* c : {&a, &b})
    for (const passaggio& p : c->passaggi)
      if (p.metro >= da && p.metro <= fino) metri.insert(p.metro);
  const bool incontro = verso(a) != verso(b);
  // The last point where the difference was not zero, and its sign.
  double metro_segno = 0;
  double differenza_segno = 0;
  // The first point where they were level since then, if any.
  bool livello = false;
  double primo_zero = 0;
  std::optional<vicinanza> piu_vicini;
  for (const std::int32_t m : metri) {
    double ta = 0;
    double tb = 0;
    // The return values are not checked because every m lies inside both trains' stretches.
    secondi_al_metro(a, m, ta);
    secondi_al_metro(b, m, tb);
    const double d = tb - ta;
    // On a tie in closeness the earlier metre is kept.
    if (!piu_vicini || std::abs(d) < piu_vicini->secondi_fra)
      piu_vicini = vicinanza{i, j, m, std::abs(d)};
    // While level, the sign before the level stretch stays in differenza_segno. A sign change
    // after it is therefore still seen as a crossing, placed at the first level point.
    if (d == 0) {
      if (!livello) primo_zero = m;
      livello = true;
      continue;
    }
    // The interpolation places the zero between the two points. For example, d = 60 at 1000 m and
    // d = -20 at 2000 m gives 1000 + 1000·60/80 = 1750 m.
    if (differenza_segno != 0 && (d > 0) != (differenza_segno > 0)) {
      // Crossed at the first point where they were level, or between.
      const double metro =
          livello ? primo_zero
                  : metro_segno + (m - metro_segno) * differenza_segno / (differenza_segno - d);
      double secondi = 0;
      secondi_al_metro(a, metro, secondi);
      // The one that was behind comes first after: it overtakes the other.
      if (d < 0)
        incroci.push_back({i, j, metro, secondi, incontro});
      else
        incroci.push_back({j, i, metro, secondi, incontro});
    }
    // Updated only at non-zero points, which also ends any level stretch.
    metro_segno = m;
    differenza_segno = d;
    livello = false;
  }
  // Level to the end of the common stretch, after being apart: they meet
  // there too, and no more is known.
  if (livello && differenza_segno != 0) {
    double secondi = 0;
    secondi_al_metro(a, primo_zero, secondi);
    if (differenza_segno > 0)
      incroci.push_back({i, j, primo_zero, secondi, incontro});
    else
      incroci.push_back({j, i, primo_zero, secondi, incontro});
  }
  // At most one vicinanza per pair, and only when its closest gap is under distanza_minima.
  if (piu_vicini && piu_vicini->secondi_fra < distanza_minima) vicinanze.push_back(*piu_vicini);
}

}  // namespace

bool secondi_al_metro(const corsa& c, double metro, double& secondi) {
  const std::vector<passaggio>& p = c.passaggi;
  // The metres must be sorted, as corsa_del_treno leaves them. Outside the first and last metre,
  // secondi is left untouched.
  if (p.empty() || metro < p.front().metro || metro > p.back().metro) return false;
  for (std::size_t k = 0; k < p.size(); ++k) {
    if (p[k].metro < metro) continue;
    // k == 0 can only mean metro equals the first station's metre, since smaller values returned
    // above.
    if (p[k].metro == metro || k == 0) {
      secondi = p[k].secondi;
      return true;
    }
    // Here p[k-1].metro < metro < p[k].metro, so the divisor is never zero. For example, 1000 m at
    // 3600 s and 3000 m at 4200 s give 3900 s at 2000 m.
    const double f = (metro - p[k - 1].metro) / (p[k].metro - p[k - 1].metro);
    secondi = p[k - 1].secondi + (p[k].secondi - p[k - 1].secondi) * f;
    return true;
  }
  secondi = p.back().secondi;
  return true;
}

grafico_orario grafico_della_linea(const std::vector<treno_in_linea>& treni) {
  grafico_orario g;
  for (const treno_in_linea& t : treni) {
    g.corse.push_back(corsa_del_treno(t));
    // The axis reaches the longest route or the farthest station, whichever is greater.
    g.lunghezza = std::max(g.lunghezza, t.lunghezza_percorso);
    for (const stazione& st : t.stazioni) {
      g.lunghezza = std::max(g.lunghezza, st.posizione);
      // A metre already on the axis keeps the name of the first train that put it there.
      const bool nota =
          std::any_of(g.stazioni.begin(), g.stazioni.end(),
                      [&](const stazione_asse& s) { return s.metro == st.posizione; });
      if (!nota) g.stazioni.push_back({st.posizione, st.nome});
    }
  }
  std::stable_sort(
      g.stazioni.begin(), g.stazioni.end(),
      [](const stazione_asse& a, const stazione_asse& b) { return a.metro < b.metro; });

  // The time axis: about a dozen steps at most, on round times.
  std::int32_t primo = 0;
  std::int32_t ultimo = 0;
  bool con_orari = false;
  for (const corsa& c : g.corse)
    for (const passaggio& p : c.passaggi) {
      // With no timed station at all, primo and ultimo both stay 0.
      primo = con_orari ? std::min(primo, p.secondi) : p.secondi;
      ultimo = con_orari ? std::max(ultimo, p.secondi) : p.secondi;
      con_orari = true;
    }
  // The first step that leaves fewer than 12 steps is chosen, else 86400. For example, a span of
  // 12600 s gives 42, 21 and 14 steps at 300, 600 and 900 s, then 7 at 1800 s, so 1800. The span
  // is computed in 64 bits.
  for (const std::int32_t passo : {300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400}) {
    g.passo = passo;
    if ((static_cast<std::int64_t>(ultimo) - primo) / passo < 12) break;
  }
  // std::floor also rounds a negative time down to a whole step.
  const auto giu = [&](std::int32_t s) {
    return static_cast<std::int32_t>(std::floor(static_cast<double>(s) / g.passo)) * g.passo;
  };
  g.da = giu(primo);
  // ultimo is rounded up to a whole step unless it already is one.
  g.a = giu(ultimo) == ultimo ? ultimo : giu(ultimo) + g.passo;
  // With one time, or none, the axis is still one step wide, so geometria::x never divides by
  // zero.
  if (g.a <= g.da) g.a = g.da + g.passo;

  // Each unordered pair once, with i < j, so primo/secondo in incroci follow the sign rule in
  // confronta_corse.
  for (std::size_t i = 0; i < g.corse.size(); ++i)
    for (std::size_t j = i + 1; j < g.corse.size(); ++j)
      confronta_corse(g, i, j, g.incroci, g.vicinanze);
  return g;
}

namespace {

// The graph's own units: about one pixel each in a window 1280 wide.
constexpr double larghezza_grafico = 900;
// x0 and y0 leave room for the station names at the left and the hours above; larghezza_dati is
// the plotting width.
constexpr double x0 = 150;
constexpr double larghezza_dati = 680;
constexpr double y0 = 34;
constexpr int colori = 8;

struct geometria {
  double altezza = 0;
  const grafico_orario* g = nullptr;

  // Maps da..a onto x0..x0+larghezza_dati. For example, da 21600, a 36000 and 28800 s give 150 +
  // 0.5·680 = 490.
  double x(double secondi) const {
    return x0 + (secondi - g->da) / static_cast<double>(g->a - g->da) * larghezza_dati;
  }
  // Metre 0 lands at y0 and lunghezza at y0+altezza. The max with 1 guards an empty graph.
  double y(double metro) const { return y0 + metro / std::max(g->lunghezza, 1) * altezza; }
};

geometria geometria_di(const grafico_orario& g) {
  // 24 units per station, kept between 220 and 520. For example, 5 stations give 220 and 30
  // stations give 520.
  return {std::clamp(static_cast<double>(g.stazioni.size()) * 24, 220.0, 520.0), &g};
}

std::string n(double v) {
  return numero(v, 1);
}

}  // namespace

std::string svg_grafico(const grafico_orario& g) {
  const geometria q = geometria_di(g);
  const double altezza_totale = y0 + q.altezza + 14;
  std::string o = "<svg id=\"grafico_orario\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                  n(larghezza_grafico) + " " + n(altezza_totale) +
                  "\" role=\"img\" aria-label=\"orario grafico: i treni lungo la linea\">\n";
  // The hours across, the stations down.
  std::string righe;
  std::string ore;
  // One vertical rule and label per step from da to a, both included. The label is ora(s) without
  // its last three characters.
  for (std::int32_t s = g.da; s <= g.a; s += g.passo) {
    righe += "M" + n(q.x(s)) + " " + n(y0) + "V" + n(y0 + q.altezza);
    ore += "<text x=\"" + n(q.x(s)) + "\" y=\"" + n(y0 - 10) + "\" text-anchor=\"middle\">" +
           ora(s).substr(0, ora(s).size() - 3) + "</text>\n";
  }
  o += "<path class=\"righe_ore\" d=\"" + righe + "\"/>\n<g class=\"asse_ore\">\n" + ore + "</g>\n";
  std::string linee;
  std::string nomi;
  double ultimo_nome = -1e9;
  for (const stazione_asse& st : g.stazioni) {
    const double y = q.y(st.metro);
    linee += "M" + n(x0) + " " + n(y) + "H" + n(x0 + larghezza_dati);
    // A name too near the one above is left to the readout.
    if (y - ultimo_nome < 18) continue;
    ultimo_nome = y;
    // Clear of the first hour's mark above the graph's corner.
    nomi += "<text x=\"" + n(x0 - 24) + "\" y=\"" + n(y + 4) + "\" text-anchor=\"end\">" +
            html(st.nome) + "</text>\n";
  }
  o += "<path class=\"righe_stazioni\" d=\"" + linee + "\"/>\n<g class=\"nomi_stazioni\">\n" +
       nomi + "</g>\n";
  o += "<rect class=\"cornice\" x=\"" + n(x0) + "\" y=\"" + n(y0) + "\" width=\"" +
       n(larghezza_dati) + "\" height=\"" + n(q.altezza) + "\"/>\n";

  // Each train's line, its timed stations as dots, its name after its last
  // one where no other name stands.
  std::string nomi_corse;
  std::vector<std::pair<double, double>> presi;
  for (std::size_t i = 0; i < g.corse.size(); ++i) {
    const corsa& c = g.corse[i];
    // The colour classes repeat every `colori` trains.
    const std::string colore = "colore_" + std::to_string(i % colori);
    std::string punti;
    std::string segni;
    for (const passaggio& p : c.passaggi) {
      const std::string xy = n(q.x(p.secondi)) + "," + n(q.y(p.metro));
      punti += (punti.empty() ? "" : " ") + xy;
      // Each station becomes a zero-length "h0" segment, one mark per timed station.
      segni += "M" + n(q.x(p.secondi)) + " " + n(q.y(p.metro)) + "h0";
    }
    const std::string nome = html_utf8(utf8_di_sistema(c.treno));
    o += "<polyline class=\"corsa " + colore + "\" data-indice=\"" + std::to_string(i) +
         "\" data-treno=\"" + nome + "\" points=\"" + punti + "\"/>\n";
    o += "<path class=\"punti punti_corsa " + colore + "\" d=\"" + segni + "\"/>\n";
    // A train with no timed station still gets its empty polyline, but no name.
    if (c.passaggi.empty()) continue;
    // After its last station, or else before its first.
    const passaggio& fine = c.passaggi.back();
    const passaggio& inizio = c.passaggi.front();
    // The width is estimated at 7.5 units per character of the escaped name.
    const double larghezza_nome = 7.5 * static_cast<double>(nome.size());
    for (const auto& [x, y, ancora] :
         {std::tuple{q.x(fine.secondi) + 6, q.y(fine.metro) + 4, ""},
          std::tuple{q.x(inizio.secondi) - 6, q.y(inizio.metro) + 4, " text-anchor=\"end\""}}) {
      // The second candidate is anchored at its end, so its text runs left of x.
      const double sinistra = *ancora ? x - larghezza_nome : x;
      // Within the graph's frame, or to its right.
      if (sinistra < x0 || sinistra + larghezza_nome > larghezza_grafico) continue;
      const double altezza = y;  // clang 14 cannot capture a structured binding
      // A placement is taken if it overlaps a placed name horizontally (each counted at least 60
      // wide) and lies within 13 units vertically.
      const bool libero = std::none_of(presi.begin(), presi.end(), [&](const auto& p) {
        return sinistra < p.first + 60 && p.first < sinistra + larghezza_nome &&
               std::abs(p.second - altezza) < 13;
      });
      if (!libero) continue;
      presi.emplace_back(sinistra, y);
      nomi_corse += "<text class=\"nome_corsa " + colore + "\" x=\"" + n(x) + "\" y=\"" + n(y) +
                    "\"" + ancora + ">" + nome + "</text>\n";
      // The first free placement wins; if neither is free, the train's name is not drawn.
      break;
    }
  }
  std::string incroci;
  for (const incrocio& k : g.incroci)
    incroci += "M" + n(q.x(k.secondi)) + " " + n(q.y(k.metro)) + "h0";
  o += "<path class=\"punti incroci\" d=\"" + incroci + "\"/>\n";
  o += "<g class=\"nomi_corse\">\n" + nomi_corse + "</g>\n";
  // Hidden at first; it spans the frame's height for the page's script to move.
  o += "<line id=\"cursore_orario\" x1=\"0\" x2=\"0\" y1=\"" + n(y0) + "\" y2=\"" +
       n(y0 + q.altezza) + "\" style=\"display:none\"/>\n";
  return o + "</svg>\n";
}

std::string dati_grafico(const grafico_orario& g) {
  // The same geometria as svg_grafico, so the pointer's coordinates match the drawing; lunghezza
  // is sent at least 1, as geometria::y uses it.
  const geometria q = geometria_di(g);
  json corse = json::array();
  for (const corsa& c : g.corse) {
    json passaggi = json::array();
    for (const passaggio& p : c.passaggi)
      passaggi.push_back({p.metro, p.secondi, in_chiaro(p.stazione)});
    corse.push_back({utf8_di_sistema(c.treno), std::move(passaggi)});
  }
  json stazioni = json::array();
  for (const stazione_asse& st : g.stazioni) stazioni.push_back({st.metro, in_chiaro(st.nome)});
  json d = {{"corse", std::move(corse)},
            {"stazioni", std::move(stazioni)},
            {"da", g.da},
            {"a", g.a},
            {"lunghezza", std::max(g.lunghezza, 1)},
            {"x0", x0},
            {"larghezza", larghezza_dati},
            {"y0", y0},
            {"altezza", q.altezza}};
  // The escaping of <, > and & lets the JSON sit inside a <script> element.
  return sicuro_in_script(d.dump());
}

}  // namespace compattatore
