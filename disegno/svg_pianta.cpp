// The plan: the track to scale in its own coordinates (metres, y turned so
// that the drawing's y grows downwards and a right curve turns right, the
// whole turned to run from left to right; see pianta.h), and on it what
// stands along the route, each where its record was written. The marks come
// first and the names last, so that no mark ever covers a name; the script
// places each name beside its mark where it covers no other.
#include <algorithm>
#include <cstdint>
#include <string>

#include "disegno/parti_pagina.h"
#include "disegno/pianta.h"
#include "disegno/testo_html.h"

namespace compattatore {

namespace {

std::string coordinate(const punto_pianta& p) {
  return numero(p.x, 1) + "," + numero(p.y, 1);
}

std::string polilinea(const std::vector<punto_pianta>& punti, std::size_t da, std::size_t a) {
  std::string s;
  for (std::size_t i = da; i < a && i < punti.size(); ++i) {
    if (!s.empty()) s += ' ';
    s += coordinate(punti[i]);
  }
  return s;
}

// A zero-length stroke: a dot of the stroke's width at p.
std::string punto(const punto_pianta& p) {
  return std::string("M") + numero(p.x, 1) + " " + numero(p.y, 1) + "h0";
}

// The drawn line from metre `da` to metre `a`.
std::string tratto(const std::vector<punto_pianta>& punti, double da, double a) {
  std::string s = coordinate(punto_al_metro(punti, da));
  for (const punto_pianta& p : punti)
    if (p.metro > da && p.metro < a) s.append(" ").append(coordinate(p));
  return s + " " + coordinate(punto_al_metro(punti, a));
}

// The dots of the point events of one type, where their records put them.
std::string punti_di_tipo(const scena& s, const std::vector<punto_pianta>& punti,
                          std::uint8_t tipo) {
  std::string d;
  for (const evento_puntuale& e : s.oggetti.eventi)
    if (e.tipo == tipo)
      d += punto(punto_al_metro(punti, static_cast<double>(posizione_scritta(e))));
  return d;
}

// A name beside the dot at p; the script moves it to the side where it
// covers no other name, left first with `a_sinistra`.
std::string nome(const std::string& classe, const punto_pianta& p, double metro,
                 const std::string& testo, const std::string& attributi = "",
                 bool a_sinistra = false) {
  return "<text class=\"nome " + classe + "\" x=\"" + numero(p.x, 1) + "\" y=\"" + numero(p.y, 1) +
         "\" data-m=\"" + numero(metro, 0) + "\"" + attributi +
         (a_sinistra ? " data-lato=\"sinistra\" dx=\"-0.7em\" text-anchor=\"end\""
                     : " dx=\"0.7em\"") +
         " dy=\"0.35em\">" + testo + "</text>\n";
}

}  // namespace

pianta_disegnata svg_pianta(const modello& m, const scena& s) {
  const std::optional<std::int32_t> tracciato = ultimo_metro_tracciato(m.tracciato);
  if (!tracciato)
    return {
        "<p class=\"vuoto\">Nessun tracciato: la lettura si e' fermata prima delle curve.</p>\n",
        ""};
  // The track as far as the profile goes: past the route's end only as far
  // as something stands there.
  const std::int32_t ultimo = std::clamp(s.fine_disegno, 1, *tracciato);
  const inquadratura q = inquadra(m.tracciato, ultimo);
  const std::int32_t fine = std::clamp(s.lunghezza_percorso, 0, ultimo);
  const std::vector<punto_pianta> punti =
      semplifica_tracciato(m.tracciato, ultimo, q.tolleranza, {fine}, q.orientamento);

  std::string o;
  o += "<svg id=\"pianta\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + numero(q.x, 1) + " " +
       numero(q.y, 1) + " " + numero(q.larghezza, 1) + " " + numero(q.altezza, 1) +
       "\" preserveAspectRatio=\"xMidYMid meet\" font-size=\"" +
       numero(corpo_pianta_px / q.pixel_per_metro, 1) + "\" data-corpo=\"" +
       numero(corpo_pianta_px / larghezza_pianta_px, 6) + "\" data-ingrandimento-massimo=\"" +
       numero(q.ingrandimento_massimo, 1) + "\" data-tolleranza=\"" + numero(q.tolleranza, 3) +
       "\" data-orientamento=\"" + numero(q.orientamento.coseno, 9) + " " +
       numero(q.orientamento.seno, 9) + " " + numero(q.orientamento.esagerazione, 0) +
       "\" role=\"img\" aria-label=\"pianta del tracciato\">\n";
  o += "<polyline id=\"tratto_mostrato\" class=\"mostrato\" points=\"\"/>\n";
  std::string metri;
  for (const punto_pianta& p : punti) {
    if (!metri.empty()) metri += ' ';
    metri += std::to_string(p.metro);
  }
  o += "<polyline id=\"tracciato\" class=\"binario\" points=\"" +
       polilinea(punti, 0, punti.size()) + "\" data-metri=\"" + metri + "\"/>\n";
  if (fine < ultimo) {
    // Beyond the route's end, as far as something a record put stands there.
    const auto primo = std::find_if(punti.begin(), punti.end(),
                                    [fine](const punto_pianta& p) { return p.metro >= fine; });
    const std::string oltre =
        polilinea(punti, static_cast<std::size_t>(primo - punti.begin()), punti.size());
    o += "<polyline class=\"copertura\" points=\"" + oltre +
         "\" fill=\"none\" stroke=\"#fff\" stroke-width=\"3\"/>\n";
    o += "<polyline id=\"oltre_fine\" class=\"oltre\" points=\"" + oltre + "\"/>\n";
  }
  o += "<g id=\"rallentamenti_pianta\">\n";
  for (const rallentamento& r : s.oggetti.rallentamenti)
    o += std::string("<polyline class=\"rallentamento\" points=\"") +
         tratto(punti, static_cast<double>(inizio_scritto(r)),
                static_cast<double>(fine_scritta(r))) +
         "\"/>\n";
  o += "</g>\n";
  o += "<path id=\"indicatori_pianta\" class=\"punti indicatori\" d=\"" +
       punti_di_tipo(s, punti, cella_indicatore_v_max) + "\"/>\n";
  o += "<path id=\"cartelli_pianta\" class=\"punti cartelli\" d=\"" +
       punti_di_tipo(s, punti, cella_cartello) + "\"/>\n";
  o += "<path id=\"segnali_pianta\" class=\"punti segnali\" d=\"" +
       punti_di_tipo(s, punti, cella_segnale) + "\"/>\n";
  std::string stazioni, errori;
  for (const stazione& st : s.oggetti.stazioni)
    stazioni += punto(punto_al_metro(punti, st.posizione));
  for (const errore_registrato& e : m.errori)
    if (e.posizione) errori += punto(punto_al_metro(punti, *e.posizione));
  o += "<path id=\"stazioni_pianta\" class=\"punti stazione\" d=\"" + stazioni + "\"/>\n";
  o += "<path id=\"estremi_pianta\" class=\"punti estremo\" d=\"" + punto(punti.front()) +
       punto(punto_al_metro(punti, fine)) + "\"/>\n";
  o += "<path id=\"errori_pianta\" class=\"punti errore\" d=\"" + errori + "\"/>\n";

  // The names, over every mark. Where names would cover one another the
  // first placed wins: the errors, the stations, then the route's ends.
  o += "<g id=\"nomi_pianta\">\n";
  for (const errore_registrato& e : m.errori)
    if (e.posizione)
      o += nome("errore", punto_al_metro(punti, *e.posizione), *e.posizione,
                "errore " + std::to_string(e.codice));
  for (const stazione& st : s.oggetti.stazioni)
    o += nome("stazione", punto_al_metro(punti, st.posizione), st.posizione, html(st.nome),
              " data-slot=\"" + std::to_string(st.slot) + "\"");
  // To the left: the first and the last station stand there too.
  o += nome("estremo", punti.front(), 0, "inizio", "", true);
  o += nome("estremo", punto_al_metro(punti, fine), fine, "fine", "", true);
  o += "</g>\n";
  o += "<g id=\"scala\"><path d=\"\"/><text text-anchor=\"middle\"></text></g>\n";
  o += "<path id=\"cursore_pianta\" class=\"punti cursore\" d=\"\"/>\n";
  o += "</svg>\n";
  if (q.orientamento.esagerazione == 1) return {o, "in scala, dalle coordinate del tracciato"};
  return {o, "in scala lungo la linea; di traverso \u00d7" +
                 numero(q.orientamento.esagerazione, 0) + ", perche' le curve si vedano"};
}

}  // namespace compattatore
