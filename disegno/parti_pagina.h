// The pieces of the route page, each drawn from the model and its scene.
// Only pagina.cpp puts them together.
#pragma once

#include <string>
#include <string_view>

#include "disegno/pagina.h"
#include "disegno/scena.h"
#include "model/modello.h"

namespace compattatore {

// The plan as an <svg id="pianta">, or a note when there is no track; and
// what its header says of its scale (empty without a track).
struct pianta_disegnata {
  std::string svg;
  std::string nota;
};
pianta_disegnata svg_pianta(const modello& m, const scena& s);

// The profile as an <svg id="profilo">, or a note when there is no grid.
std::string svg_profilo(const modello& m, const scena& s);

// What the pointer readout needs, as JSON that is safe inside a <script>
// element of an HTML or an XML page.
std::string dati_puntatore(const modello& m, const scena& s, const provenienza_celle& provenienza);

// A train's readout data (dati_puntatore) on a line's page, written as what
// it has beside `riferimento`, the data that the page holds once for every
// train: a node equal to the reference's is {"~":0}; an array is {"~":1,
// "p":[...]} whose pieces are [0, from, count] (that run of the reference's
// items) or [1, item]; an object is {"~":2,"o":{key: node}}; anything else
// is {"~":3,"v":value}. linea.js puts the data back together.
std::string differenza_dati(const std::string& dati, const std::string& riferimento);

// JSON made safe inside a <script> element, in HTML and in XML alike: no <,
// > or & at all, which JSON lets one escape.
std::string sicuro_in_script(const std::string& testo);

// The style sheet and the script of a train's page, kept in pagina.css and pagina.js and built
// into the program.
extern const std::string_view stile_pagina;
extern const std::string_view script_pagina;
// A line's page adds these: the graph of its trains and the choice of one,
// kept in linea.css and linea.js.
extern const std::string_view stile_linea;
extern const std::string_view script_linea;

}  // namespace compattatore
