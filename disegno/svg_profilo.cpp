// The profile along the chainage, from 0 to the scene's fine_disegno (the
// route's end, unless something stands beyond it). Each band is an inner
// <svg> drawn in metres along and in its own unit upwards (metres of
// altitude, km/h, percent), stretched to its box; zooming only changes the
// bands' viewBox. Every event is drawn where its record was written. Labels
// stand outside the bands, in the profile's own units, and carry their
// chainage in data-m for the script to move them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "disegno/parti_pagina.h"
#include "disegno/testo_html.h"
#include "model/collocazione.h"
#include "model/descrizione_campi.h"

namespace compattatore {

namespace {

// The profile's own units: about one pixel each in a window 1280 wide.
constexpr double larghezza_profilo = 900;
// The full height of the profile in its own units; the bands are stacked inside it, from the
// background at 32 down to the axis band that ends at 360.
constexpr double altezza_profilo = 376;
// The left edge of the data area; titles and axis values stand right-aligned just left of it, at
// x0 − 4.
constexpr double x0 = 66;
// Width of the data area: 66 + 824 = 890, which leaves 10 units on the right of the 900-wide
// profile.
constexpr double larghezza_dati = 824;
// The two baselines the station names alternate between, both above the background band that
// starts at 32.
constexpr double riga_stazioni_1 = 12;
constexpr double riga_stazioni_2 = 26;
// Where the script builds the km axis, passed on as the asse_km group's data-y.
constexpr double y_asse = 330;

// A band: its box in the profile and the part of its own y axis it shows.
struct fascia {
  const char* id;
  // Top of the band's box, in the profile's units.
  double y;
  double altezza;
  // The value of the band's own axis shown at its top; bands that draw a value upwards store it
  // negated, so their top is the most negative value shown.
  double vb_y;
  // The span of the band's axis that fills altezza: in the speed band (y 168, height 100) with
  // piu_alta 200, y_di(−100) = 168 + 100/200·100 = 218, half-way down.
  double vb_altezza;

  // The profile's y of the band's value v.
  double y_di(double v) const { return y + (v - vb_y) / vb_altezza * altezza; }
};

// Draws the profile in one pass. disegna sizes each band from the data, and each band method
// writes its shapes into o_, while the labels gather in two other strings. Those strings are
// emitted after all the bands, so the labels lie over every shape.
class profilo {
 public:
  // The profile runs to the scene's fine_disegno, or to the whole grid when that is 0. celle_
  // counts the cells that reach into that span: 10260 m with 50 m cells takes ceil(205.2) = 206,
  // never more than the grid holds.
  profilo(const modello& m, const scena& s)
      : m_(m),
        s_(s),
        metri_(static_cast<double>(s.fine_disegno > 0 ? s.fine_disegno : s.metri_griglia())),
        celle_(
            std::min(m.celle.size(), static_cast<std::size_t>(std::ceil(metri_ / metri_cella)))) {}

  // The output builds up in the member strings, and svg_profilo makes a fresh profilo for each
  // call.
  std::string disegna();

 private:
  // Maps chainage to the profile's x, metre 0 at 66 and metri_ at 890. It is used for labels,
  // which stand outside the bands' metre coordinates.
  double x_di(double metro) const { return x0 + metro / metri_ * larghezza_dati; }
  static std::string n(double v) { return numero(v, 1); }

  // Each band is an inner svg whose viewBox spans 0..metri_ across and vb_y..vb_y+vb_altezza up;
  // preserveAspectRatio none lets the two axes stretch independently into the box.
  void apri(const fascia& f) {
    o_ += "<svg id=\"" + std::string(f.id) + "\" class=\"fascia\" x=\"" + n(x0) + "\" y=\"" +
          n(f.y) + "\" width=\"" + n(larghezza_dati) + "\" height=\"" + n(f.altezza) +
          "\" viewBox=\"0 " + numero(f.vb_y, 2) + " " + n(metri_) + " " + numero(f.vb_altezza, 2) +
          "\" preserveAspectRatio=\"none\">\n";
  }
  // The frame is drawn after the inner svg closes, in the profile's units, so it lies over the
  // band's content.
  void chiudi(const fascia& f) {
    o_ += "</svg>\n<rect class=\"cornice\" x=\"" + n(x0) + "\" y=\"" + n(f.y) + "\" width=\"" +
          n(larghezza_dati) + "\" height=\"" + n(f.altezza) + "\"/>\n";
  }
  // A label that the script moves along with its chainage; labels of one
  // group share a row and are thinned where they would overlap. `altre` are
  // rows the script may move it to; `segno`, the radius of the dot it names
  // and `y_segno` its y, which its box then takes in and no other label
  // covers, so that labels never run into the next dot.
  enum class lato { centro, destra, sinistra };
  // Moveable labels go to etichette_, placed in the profile's units with x from x_di and the
  // chainage kept in data-m.
  void etichetta(const std::string& gruppo, const std::string& classe, double metro, double y,
                 const std::string& testo, lato l = lato::centro,
                 const std::vector<double>& altre = {}, double segno = 0, double y_segno = 0) {
    // Centred labels sit on their point; right and left ones start 5 units off it on that side.
    const char* ancora = l == lato::centro   ? " text-anchor=\"middle\""
                         : l == lato::destra ? " text-anchor=\"start\" dx=\"5\""
                                             : " text-anchor=\"end\" dx=\"-5\"";
    std::string righe;
    // The alternative rows become a space-separated data-righe, which is left out when none are
    // given.
    for (const double a : altre) righe += (righe.empty() ? "" : " ") + n(a);
    etichette_ +=
        "<text class=\"" + classe + "\" data-gruppo=\"" + gruppo + "\" data-m=\"" + n(metro) +
        "\" x=\"" + n(x_di(metro)) + "\" y=\"" + n(y) + "\"" + ancora +
        (righe.empty() ? std::string() : " data-righe=\"" + righe + "\"") +
        (segno > 0 ? " data-segno=\"" + n(segno) + " " + n(y_segno) + "\"" : std::string()) + ">" +
        testo + "</text>\n";
  }
  // Fixed labels carry no data-m, so they stay put; this one is right-aligned beside the band,
  // near its vertical middle.
  void titolo_a_sinistra(const fascia& f, const std::string& testo) {
    etichette_fisse_ += "<text class=\"titolo_fascia\" x=\"" + n(x0 - 4) + "\" y=\"" +
                        n(f.y + f.altezza / 2 + 3.5) + "\" text-anchor=\"end\">" + testo +
                        "</text>\n";
  }
  // Placed inside the band's top-left corner, 4 units in and 11 down.
  void titolo(const fascia& f, const std::string& testo) {
    etichette_fisse_ += "<text class=\"titolo_fascia\" x=\"" + n(x0 + 4) + "\" y=\"" + n(f.y + 11) +
                        "\">" + testo + "</text>\n";
  }
  // The id lets the script find and move the label; quota uses it for the highest and lowest
  // altitude.
  void valore_asse(double y, const std::string& testo, const std::string& id = "") {
    etichette_fisse_ += "<text" + (id.empty() ? std::string() : " id=\"" + id + "\"") +
                        " class=\"valore_asse\" x=\"" + n(x0 - 4) + "\" y=\"" + n(y + 3.5) +
                        "\" text-anchor=\"end\">" + testo + "</text>\n";
  }
  // A stretch of cells drawn from the start of its first cell to the end of
  // its last.
  std::string rettangolo(const char* classe, double da, double a, double y, double altezza) {
    // Coordinates are the band's own: x in metres, y and height with two decimals, since some
    // bands span few units.
    return "<rect class=\"" + std::string(classe) + "\" x=\"" + n(da) + "\" y=\"" + numero(y, 2) +
           "\" width=\"" + n(a - da) + "\" height=\"" + numero(altezza, 2) + "\"/>\n";
  }
  // The step line of one stretch value, v(valore) on the band's y axis, up
  // to where the profile ends.
  template <class F>
  std::string gradini(const std::vector<tratto_costante>& t, F y) {
    std::string d;
    // Each run draws a vertical to its value and a horizontal to the next run's start, clamped to
    // metri_: runs {cell 0, 100} and {cell 10, 80} with metri_ 1000 give M0 −100 H500 V−80 H1000.
    for (std::size_t i = 0; i < t.size(); ++i) {
      const double da = static_cast<double>(t[i].cella) * metri_cella;
      // Runs that start at or past the profile's end are not drawn; the run before them was
      // already cut at metri_.
      if (da >= metri_) break;
      d += i == 0 ? std::string("M") + n(da) + " " : std::string("V");
      d += numero(y(t[i].valore), 2);
      d += 'H';
      d += n(i + 1 < t.size() ? std::min(static_cast<double>(t[i + 1].cella) * metri_cella, metri_)
                              : metri_);
    }
    return d;
  }
  // The cells the profile shows.
  std::vector<cella> celle_mostrate() const {
    // celle_ never exceeds m_.celle.size(), so the copied range stays inside the grid.
    return {m_.celle.begin(), m_.celle.begin() + static_cast<std::ptrdiff_t>(celle_)};
  }

  void sfondo(const fascia& f);
  void quota(const fascia& f);
  void velocita(const fascia& f);
  void eventi(const fascia& f);
  void aderenza(const fascia& f);
  void asse(const fascia& f);
  void stazioni();

  // These are references, so the model and the scene must outlive the profilo.
  const modello& m_;
  const scena& s_;
  double metri_;
  std::size_t celle_;  // the cells from 0 that the profile shows, whole or in part
  std::string o_;
  std::string etichette_;
  // Fixed titles and axis values, written before the moveable labels.
  std::string etichette_fisse_;
  // Both start at 0, the altitude at metre 0, so the altitude range always includes the start.
  std::int64_t alta_ = 0;  // centimetres
  std::int64_t bassa_ = 0;
  std::vector<punto_quota> quote_;  // the scene's, up to where the profile ends
};

// The background band spans the whole data height at one unit per profile unit. It holds the
// vertical marks every other band shares: station zones, the stretch beyond the route's end, km
// lines, station lines and errors.
void profilo::sfondo(const fascia& f) {
  apri(f);
  for (const stazione& st : s_.oggetti.stazioni)
    o_ += rettangolo("zona_stazione", st.inizio_zona, st.fine_zona, 0, f.vb_altezza);
  // The stretch is shaded and its end marked only when the drawing runs past the route's end.
  if (s_.lunghezza_percorso < metri_) {
    o_ += rettangolo("oltre_fine", s_.lunghezza_percorso, metri_, 0, f.vb_altezza);
    o_ += "<path class=\"fine_percorso\" d=\"M" + n(s_.lunghezza_percorso) + " 0V" +
          n(f.vb_altezza) + "\"/>\n";
    etichetta("fine", "valore_asse", s_.lunghezza_percorso, f.y + 12, "fine del percorso",
              lato::sinistra);
  }
  // Left empty, carrying the band's height, for the script to fill with km lines.
  o_ += "<g id=\"righe_km\" class=\"riga_km\" data-altezza=\"" + n(f.vb_altezza) + "\"></g>\n";
  std::string linee;
  for (const stazione& st : s_.oggetti.stazioni)
    linee += std::string("M") + n(st.posizione) + " 0V" + n(f.vb_altezza);
  o_ += "<path class=\"linea_stazione\" d=\"" + linee + "\"/>\n";
  for (const errore_registrato& e : m_.errori) {
    // Errors without a position have no place on the chainage and are skipped.
    if (!e.posizione) continue;
    o_ += std::string("<path class=\"errore_profilo\" d=\"M") + n(*e.posizione) + " 0V" +
          n(f.vb_altezza) + "\"/>\n";
    etichetta("errore", "testo_errore", *e.posizione, f.y + 24,
              "errore " + std::to_string(e.codice), lato::destra);
  }
  chiudi(f);
}

void profilo::quota(const fascia& f) {
  apri(f);
  titolo(f, "quota (m, da 0 all'inizio)");
  // Runs of tipo_montagna over the shown cells: type 0 draws nothing, types 1 to 3 get their own
  // class, and higher ones share one.
  std::vector<tratto_costante> montagne = tratti_costanti(
      celle_mostrate(), [](const cella& c) { return std::int32_t{c.tipo_montagna}; });
  for (std::size_t i = 0; i < montagne.size(); ++i) {
    const std::int32_t tipo = montagne[i].valore;
    if (tipo == 0) continue;
    const double da = static_cast<double>(montagne[i].cella) * metri_cella;
    // A run ends at the next run's start, or at metri_ for the last one, and never past metri_.
    const double a =
        i + 1 < montagne.size()
            ? std::min(static_cast<double>(montagne[i + 1].cella) * metri_cella, metri_)
            : metri_;
    const std::string classe = tipo <= 3 ? "montagna" + std::to_string(tipo) : "montagna_altro";
    o_ += rettangolo(classe.c_str(), da, a, f.vb_y, f.vb_altezza);
  }
  std::string punti;
  // Altitude in centimetres becomes metres, negated so that higher is upwards.
  for (const punto_quota& q : quote_)
    punti +=
        std::string(punti.empty() ? "" : " ") + n(q.metro) + "," + numero(-q.centimetri / 100.0, 2);
  // The area closes the altitude line down to the band's bottom edge, at metri_ and at 0.
  o_ += "<polygon class=\"area_quota\" points=\"" + punti + " " + n(metri_) + "," +
        numero(f.vb_y + f.vb_altezza, 2) + " 0," + numero(f.vb_y + f.vb_altezza, 2) + "\"/>\n";
  o_ += "<polyline id=\"quota\" class=\"linea_quota\" points=\"" + punti + "\"/>\n";
  chiudi(f);
  // The script moves these two with the highest and lowest point shown.
  valore_asse(f.y_di(-alta_ / 100.0), numero(alta_ / 100.0, 0), "quota_alta");
  valore_asse(f.y_di(-bassa_ / 100.0), numero(bassa_ / 100.0, 0), "quota_bassa");
}

// Finds a described field by name; a missing one reads as 0, which the speed band then draws at
// zero.
std::int64_t valore(const std::vector<campo_descritto>& campi, std::string_view nome) {
  for (const campo_descritto& c : campi)
    if (c.nome == nome) return c.valore;
  return 0;
}

void profilo::velocita(const fascia& f) {
  apri(f);
  titolo(f, "velocita' (km/h)");
  // Grid lines every 20 or 40 km/h.
  const double passo = f.vb_altezza > 200 ? 40 : 20;
  std::string righe;
  // Grid lines run from one step up to below the band's top: piu_alta 150 gives 20..140, and 240
  // gives 40..200.
  for (double v = passo; v < f.vb_altezza; v += passo) {
    righe += "M0 " + n(-v) + "H" + n(metri_);
    valore_asse(f.y_di(-v), numero(v, 0));
  }
  o_ += "<g class=\"riga\"><path d=\"" + righe + "\"/></g>\n";
  std::string avvisi, preavvisi, aste, indicatori;
  // A warning tick rises from zero to its speed, clamped to the band's top, and gets a label at
  // the band's foot.
  const auto avviso = [&](double metro, std::int16_t velocita) {
    avvisi += "M" + n(metro) + " 0V" + n(-std::clamp<double>(velocita, 0, f.vb_altezza));
    etichetta("avvisi", "testo_rallentamento", metro, f.y + f.altezza - 4, "avviso");
  };
  const auto preavviso = [&](double metro) {
    // A fixed 30% of the band's height, whatever the speed.
    preavvisi += "M" + n(metro) + " 0V" + n(-f.vb_altezza * 0.3);
  };
  for (const rallentamento& r : s_.oggetti.rallentamenti) {
    // From where it was written to where its length ends.
    const auto da = static_cast<double>(std::min(inizio_scritto(r), fine_scritta(r)));
    const auto a = static_cast<double>(std::max(inizio_scritto(r), fine_scritta(r)));
    // The rectangle runs from 0 up to the slowdown's speed on the band's negated axis; its label
    // stands 4 units above that top.
    o_ += rettangolo("rallentamento_zona", da, a, -r.velocita, r.velocita);
    etichetta("rallentamenti", "testo_rallentamento", (da + a) / 2, f.y_di(-r.velocita) - 4,
              "rallentamento " + std::to_string(r.velocita) + " km/h");
    // Its warning point where the record's position puts it, 1200 m before.
    if (r.punto_di_avviso)
      avviso(r.record ? static_cast<double>(r.record->inizio - distanza_avviso)
                      : static_cast<double>(inizio_cella(*r.punto_di_avviso - 1)),
             m_.celle[static_cast<std::size_t>(*r.punto_di_avviso)].dato_1);
    // Each pre-warning is drawn at the start of its cell.
    for (const std::int32_t k : r.preavvisi) preavviso(static_cast<double>(inizio_cella(k)));
  }
  for (const evento_puntuale& e : s_.oggetti.eventi) {
    const auto metro = static_cast<double>(posizione_scritta(e));
    // The event's cell supplies the warning speed or the indicator's fields.
    const cella& c = m_.celle[static_cast<std::size_t>(e.cella)];
    if (e.tipo == cella_avviso_rallentamento) {
      avviso(metro, c.dato_1);
    } else if (e.tipo == cella_preavviso_rallentamento) {
      preavviso(static_cast<double>(inizio_cella(e.cella)));
    } else if (e.tipo == cella_indicatore_v_max) {
      const std::vector<campo_descritto> campi = campi_evento(c);
      const std::int64_t vas = valore(campi, "vas"), vbs = valore(campi, "vbs"),
                         vcs = valore(campi, "vcs");
      const double y = -std::clamp<double>(static_cast<double>(vas), 0, f.vb_altezza);
      aste += "M" + n(metro) + " 0V" + n(y);
      indicatori += "M" + n(metro) + " " + n(y) + "h0";
      // The label shows vas alone, or vas/vbs/vcs when either differs: 100, 100, 80 gives
      // 100/100/80.
      std::string testo = std::to_string(vas);
      if (vbs != vas || vcs != vas) testo += "/" + std::to_string(vbs) + "/" + std::to_string(vcs);
      // Above its dot, or below where that is taken.
      etichetta("indicatori", "velocita_indicatore", metro, f.y_di(y) - 6, testo, lato::centro,
                {f.y_di(y) + 15}, 3.5, f.y_di(y));
    }
  }
  // Ticks and poles go before the line speed and the indicator dots after it, so the line runs
  // over the ticks and under the dots.
  o_ += "<path class=\"tacche_preavviso\" d=\"" + preavvisi + "\"/>\n";
  o_ += "<path class=\"tacche_rallentamento\" d=\"" + avvisi + "\"/>\n";
  o_ += "<path class=\"aste_indicatori\" d=\"" + aste + "\"/>\n";
  const std::vector<tratto_costante> linea = tratti_costanti(
      celle_mostrate(), [](const cella& c) { return velocita_kmh(c.velocita_linea); });
  o_ += std::string("<path id=\"velocita_linea\" class=\"linea_velocita\" d=\"") +
        gradini(linea, [](std::int32_t v) { return -static_cast<double>(v); }) + "\"/>\n";
  o_ += "<path class=\"punti indicatori_profilo\" d=\"" + indicatori + "\"/>\n";
  chiudi(f);
}

// The events band keeps its axis pointing down, 0..100 over 30 units: signals are strokes from 6
// to 38, stops and signs are dots at 52, and cuts are dots at 80.
void profilo::eventi(const fascia& f) {
  apri(f);
  titolo_a_sinistra(f, "eventi");
  std::string segnali, fermate, cartelli, abbattimenti, nulli;
  // A stop is no record's position: it stands in the middle of its cell.
  for (const auto& [slot, f_] : s_.oggetti.fermate)
    fermate += "M" + n(centro_cella(static_cast<std::size_t>(f_.cella))) + " 52h0";
  for (const evento_puntuale& e : s_.oggetti.eventi) {
    // Point events stand where their records were written.
    const std::string x = n(static_cast<double>(posizione_scritta(e)));
    switch (e.tipo) {
      case cella_segnale:
        segnali += "M" + x + " 6V38";
        break;
      case cella_cartello:
        cartelli += "M" + x + " 52h0";
        break;
      case cella_abbattimento:
        abbattimenti += "M" + x + " 80h0";
        // A cut's label shows its cell's dato_1, to the right of the dot at y_di(80) = 274 +
        // 0.8·30 = 298, with the baseline 3.5 below that.
        etichetta("abbattimenti", "testo_abbattimento", static_cast<double>(posizione_scritta(e)),
                  f.y_di(80) + 3.5,
                  std::to_string(m_.celle[static_cast<std::size_t>(e.cella)].dato_1), lato::destra,
                  {}, 3, f.y_di(80));
        break;
      case cella_abbattimento_nullo:
        nulli += "M" + x + " 80h0";
        break;
      default:
        break;
    }
  }
  o_ += "<path id=\"segnali_profilo\" class=\"segnali_profilo\" d=\"" + segnali + "\"/>\n";
  o_ += "<path class=\"punti fermate_profilo\" d=\"" + fermate + "\"/>\n";
  o_ += "<path class=\"punti cartelli_profilo\" d=\"" + cartelli + "\"/>\n";
  o_ += "<path class=\"punti abbattimenti_nulli_profilo\" d=\"" + nulli + "\"/>\n";
  // Cuts are written after the null cuts, so they lie over them where both fall together.
  o_ += "<path class=\"punti abbattimenti_profilo\" d=\"" + abbattimenti + "\"/>\n";
  chiudi(f);
}

void profilo::aderenza(const fascia& f) {
  apri(f);
  const std::vector<tratto_costante> t =
      tratti_costanti(celle_mostrate(), [](const cella& c) { return std::int32_t{c.aderenza}; });
  o_ += std::string("<path class=\"linea_aderenza\" d=\"") +
        gradini(t, [](std::int32_t v) { return -static_cast<double>(v); }) + "\"/>\n";
  chiudi(f);
  // Each run gets its value as a label at its start, 2 units above the step line.
  for (std::size_t i = 0; i < t.size(); ++i) {
    const double da = static_cast<double>(t[i].cella) * metri_cella;
    if (da >= metri_) break;
    etichetta("aderenza", "valore_asse", da, f.y_di(-t[i].valore) - 2,
              std::to_string(t[i].valore) + " %", lato::destra);
  }
  titolo_a_sinistra(f, "aderenza");
}

void profilo::asse(const fascia& f) {
  apri(f);
  // The general slot's repetition stretch is shown only when it has a code count and a positive
  // length.
  const voce_servizio& generale = m_.tabella_servizio[slot_generale];
  if (generale.valore_3 != 0 && generale.valore_2 > generale.valore_1) {
    o_ += rettangolo("ripetizione", generale.valore_1, generale.valore_2, 0, 4);
    // The label goes at the stretch's start, clamped to 0, just below the band.
    etichetta("asse", "valore_asse", std::max<double>(generale.valore_1, 0), f.y + f.altezza + 1,
              "ripetizione segnali, " + std::to_string(generale.valore_3) + " codici",
              lato::destra);
  }
  std::string progressive;
  // Every slot from slot_progressiva_tre through slot_progressiva_uno gets a tick at valore_1 and
  // a label with its three values, unless all three are 0.
  for (int slot = slot_progressiva_tre; slot <= slot_progressiva_uno; ++slot) {
    const voce_servizio& v = m_.tabella_servizio[static_cast<std::size_t>(slot)];
    if (v.valore_1 == 0 && v.valore_2 == 0 && v.valore_3 == 0) continue;
    progressive += "M" + n(v.valore_1) + " 0V10";
    etichetta("asse", "valore_asse", v.valore_1, f.y + f.altezza + 1,
              "progressiva " + std::to_string(v.valore_1) + ", " + std::to_string(v.valore_2) +
                  ", " + std::to_string(v.valore_3),
              lato::destra);
  }
  o_ += "<path class=\"progressive\" d=\"" + progressive + "\"/>\n";
  // The axis band closes without chiudi, so it gets no frame.
  o_ += "</svg>\n";
}

// Station names are moveable labels only; their lines and zones come from the background band.
void profilo::stazioni() {
  for (std::size_t i = 0; i < s_.oggetti.stazioni.size(); ++i) {
    const stazione& st = s_.oggetti.stazioni[i];
    // Two rows, alternately; a name the other row has room for goes there.
    etichetta(i % 2 == 0 ? "stazioni1" : "stazioni2", "nome_stazione", st.posizione,
              i % 2 == 0 ? riga_stazioni_1 : riga_stazioni_2, html(st.nome), lato::centro,
              {i % 2 == 0 ? riga_stazioni_2 : riga_stazioni_1});
  }
}

std::string profilo::disegna() {
  // The outer svg's data attributes give the script the data area and the chainage span, for
  // mapping labels and zooming.
  o_ += "<svg id=\"profilo\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
        n(larghezza_profilo) + " " + n(altezza_profilo) + "\" data-x0=\"" + n(x0) +
        "\" data-larghezza=\"" + n(larghezza_dati) + "\" data-metri=\"" + n(metri_) +
        "\" data-fine=\"" + std::to_string(s_.lunghezza_percorso) +
        "\" role=\"img\" aria-label=\"profilo lungo la progressiva\">\n";

  // Drawn first, so every other band lies over its marks; one unit of its axis is one profile
  // unit.
  sfondo({"fascia_sfondo", 32, 296, 0, 296});

  // The altitude up to where the profile ends: the scene's points before it,
  // and the one at its end, on the gradient of its cell.
  for (const punto_quota& q : s_.quote) {
    // Points before the end are kept as they are. The first point at or past it is replaced by the
    // altitude interpolated on its gradient, which ends the loop: from 500 cm at 10000 m to 700 cm
    // at 10400 m, metri_ 10200 gives 600 cm.
    if (q.metro < metri_) {
      quote_.push_back(q);
      continue;
    }
    // The first point is at metre 0 and metri_ is positive, so quote_ already holds a point when
    // the end is reached.
    if (!quote_.empty()) {
      const punto_quota& prima = quote_.back();
      const double f = (metri_ - prima.metro) / (q.metro - prima.metro);
      quote_.push_back(
          {static_cast<std::int32_t>(metri_),
           prima.centimetri + static_cast<std::int64_t>(std::llround(
                                  static_cast<double>(q.centimetri - prima.centimetri) * f))});
    }
    break;
  }
  for (const punto_quota& q : quote_) {
    alta_ = std::max(alta_, q.centimetri);
    bassa_ = std::min(bassa_, q.centimetri);
  }
  // The margin is 8% of the altitude range, at least 5 m: a flat route shows ±5 m around its line,
  // and a 200 m range gets 16 m.
  const double margine = std::max<double>(static_cast<double>(alta_ - bassa_) * 0.08, 500) / 100;
  quota({"fascia_quota", 34, 128, -alta_ / 100.0 - margine,
         static_cast<double>(alta_ - bassa_) / 100 + 2 * margine});

  // Starts at 50 km/h and is raised by line speeds, indicators' vas and slowdown starts. It then
  // gets 15% more, rounded up to 10: 120 gives 140.
  double piu_alta = 50;
  for (const cella& c : celle_mostrate()) {
    piu_alta = std::max<double>(piu_alta, velocita_kmh(c.velocita_linea));
    if (c.tipo_cella == cella_indicatore_v_max)
      piu_alta = std::max<double>(piu_alta, static_cast<double>(valore(campi_evento(c), "vas")));
    if (c.tipo_cella == cella_inizio_rallentamento) piu_alta = std::max<double>(piu_alta, c.dato_1);
  }
  piu_alta = std::ceil(piu_alta * 1.15 / 10) * 10;
  velocita({"fascia_velocita", 168, 100, -piu_alta, piu_alta});

  eventi({"fascia_eventi", 274, 30, 0, 100});

  // These start from opposite extremes, so the first cell sets both.
  std::int32_t aderenza_min = 255, aderenza_max = 0;
  for (const cella& c : celle_mostrate()) {
    aderenza_min = std::min<std::int32_t>(aderenza_min, c.aderenza);
    aderenza_max = std::max<std::int32_t>(aderenza_max, c.aderenza);
  }
  // 12 units of margin above the highest value and below the lowest: 20..35 % gives vb_y −47 and a
  // height of 39.
  aderenza({"fascia_aderenza", 308, 18, -aderenza_max - 12.0,
            static_cast<double>(aderenza_max - aderenza_min) + 24});

  // Left empty for the script, like the km lines.
  o_ += "<g id=\"asse_km\" data-y=\"" + n(y_asse) + "\"></g>\n";
  asse({"fascia_asse", 352, 8, 0, 10});
  stazioni();

  // The cursor spans the background band, 32 to 328, and is hidden until the script shows it.
  o_ +=
      "<line id=\"cursore_profilo\" x1=\"0\" x2=\"0\" y1=\"32\" y2=\"328\" "
      "style=\"display:none\"/>\n";
  // Labels go last, the moveable ones in their own group, so no band's shape covers them.
  o_ += etichette_fisse_;
  o_ += "<g id=\"etichette_profilo\">\n" + etichette_ + "</g>\n";
  o_ += "</svg>\n";
  return o_;
}

}  // namespace

std::string svg_profilo(const modello& m, const scena& s) {
  // Without a sized grid there are no cells to draw and no grid length, so a note replaces the
  // profile.
  if (s.celle_in_griglia == 0)
    return "<p class=\"vuoto\">Nessuna griglia: la lettura si e' fermata prima della lunghezza "
           "del percorso.</p>\n";
  return profilo(m, s).disegna();
}

}  // namespace compattatore
