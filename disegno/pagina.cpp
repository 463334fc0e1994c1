// The route page put together. It is written so that it also reads as XML
// (every element closed, the style and the script in CDATA sections, no
// named character references), so that any XML tool can take it apart.
#include "disegno/pagina.h"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "disegno/parti_pagina.h"
#include "disegno/scena.h"
#include "disegno/testo_html.h"
#include "model/descrizione_campi.h"
#include "piattaforma/piattaforma.h"

namespace compattatore {

namespace {

std::string html_di_sistema(std::string_view testo) {
  return html_utf8(utf8_di_sistema(testo));
}

// The list's items: each message with its FILE:LINE: first.
std::string voci_messaggi(const std::vector<messaggio_pagina>& elenco) {
  std::string o;
  for (const messaggio_pagina& mp : elenco) {
    std::string dove;
    if (!mp.file.empty()) {
      dove = mp.file;
      if (mp.riga > 0) dove += ":" + std::to_string(mp.riga);
      dove += ": ";
    }
    o += "<li class=\"" + std::string(mp.errore ? "errore" : "avviso") + "\">" +
         html_di_sistema(dove + mp.testo) + "</li>\n";
  }
  return o;
}

std::string sintesi(const modello& m, const scena& s) {
  if (s.celle_in_griglia == 0) return "percorso non letto";
  return "percorso " + std::to_string(s.lunghezza_percorso) + " m \u00b7 celle 0\u2013" +
         std::to_string(s.celle_in_griglia - 1) + " \u00b7 " +
         quanti(std::ssize(s.oggetti.stazioni), "stazione", "stazioni") + " \u00b7 " +
         quanti(conta_celle(m.celle, cella_segnale), "segnale", "segnali") + " \u00b7 " +
         quanti(conta_celle(m.celle, cella_indicatore_v_max), "indicatore di velocita'",
                "indicatori di velocita'") +
         " \u00b7 " + quanti(conta_celle(m.celle, cella_cartello), "cartello", "cartelli") +
         " \u00b7 " +
         quanti(std::ssize(s.oggetti.rallentamenti), "rallentamento", "rallentamenti") +
         " \u00b7 " + quanti(m.numero_montagne, "tratto di montagna", "tratti di montagna");
}

// The list's heading says how many errors and warnings the run found in
// all, and what the page then shows.
std::string messaggi(const modello& m, const contenuto_pagina& contenuto) {
  const std::vector<messaggio_pagina>& elenco = contenuto.messaggi;
  if (elenco.empty()) return {};
  // Those of a line's source are listed once for every train, above.
  const std::uint64_t errori = m.errori_in_tutto() - contenuto.errori_della_linea;
  const std::uint64_t avvertenze = m.numero_avvertenze - contenuto.avvisi_della_linea;
  std::string titolo;
  if (errori > 0) titolo = quanti(static_cast<std::int64_t>(errori), "errore", "errori");
  if (errori > 0 && avvertenze > 0) titolo += ", ";
  if (avvertenze > 0) titolo += quanti(static_cast<std::int64_t>(avvertenze), "avviso", "avvisi");
  if (!m.interruzione.empty())
    titolo += std::string(titolo.empty() ? "" : ": ") +
              "la verifica si e' fermata prima della fine, e la pagina mostra cio' che e' stato "
              "letto fin li'";
  else if (errori > 0 && contenuto.oltre_gli_errori)
    titolo +=
        ": la pagina mostra tutto cio' che si e' potuto leggere, ogni record tranne quelli "
        "rifiutati";
  else if (errori > 0)
    titolo += ": la pagina mostra cio' che e' stato letto fino al primo errore";
  else
    titolo += ": la pagina mostra tutto lo scenario";
  const bool con_errori = errori > 0 || !m.interruzione.empty();
  std::string o = "<section id=\"messaggi\"" +
                  std::string(con_errori ? " class=\"con_errori\"" : "") + "><h2>" + titolo +
                  "</h2>\n<ul>\n";
  return o + voci_messaggi(elenco) + "</ul></section>\n";
}

// A small sample of each mark for the legend, drawn with the same classes.
std::string voce_legenda(const std::string& disegno, const std::string& testo) {
  return "<li><svg width=\"26\" height=\"14\" viewBox=\"0 0 26 14\">" + disegno + "</svg>" + testo +
         "</li>\n";
}

std::string legenda() {
  std::string o = "<aside id=\"legenda\" class=\"riquadro\"><h2>Legenda</h2><ul>\n";
  const auto linea = [](const std::string& classe) {
    return "<path class=\"" + classe + "\" d=\"M2 7H24\" fill=\"none\"/>";
  };
  const auto punto = [](const std::string& classe) {
    return "<path class=\"punti " + classe + "\" d=\"M13 7h0\"/>";
  };
  const auto area = [](const std::string& classe) {
    return "<rect class=\"" + classe + "\" x=\"2\" y=\"2\" width=\"22\" height=\"10\"/>";
  };
  o += voce_legenda(
      "<path d=\"M2 7H24\" stroke=\"var(--binario)\" stroke-width=\"2.2\" fill=\"none\"/>",
      "binario");
  o += voce_legenda("<path d=\"M2 7H24\" stroke=\"#ffc94d\" stroke-width=\"9\" opacity=\".75\"/>",
                    "tratto del profilo");
  o += voce_legenda(punto("fermate_profilo"), "stazione, fermata");
  o += voce_legenda("<path class=\"segnali_profilo\" d=\"M13 1V13\"/>", "segnale");
  o += voce_legenda(punto("indicatori_profilo"), "indicatore di velocita'");
  o += voce_legenda(punto("cartelli_profilo"), "cartello indicatore");
  o += voce_legenda(area("rallentamento_zona"), "rallentamento");
  o += voce_legenda(
      "<path class=\"tacche_rallentamento\" d=\"M10 1V13\"/>"
      "<path class=\"tacche_preavviso\" d=\"M16 6V13\"/>",
      "avviso, preavviso");
  o += voce_legenda(punto("abbattimenti_profilo"), "abbattimento");
  o += voce_legenda(linea("linea_quota"), "quota");
  o += voce_legenda(linea("linea_velocita"), "velocita' della linea");
  o += voce_legenda(linea("linea_aderenza"), "aderenza");
  o += voce_legenda(area("montagna1"), "montagna tipo 1");
  o += voce_legenda(area("montagna2"), "montagna tipo 2");
  o += voce_legenda(area("montagna3"), "montagna tipo 3");
  o += voce_legenda(area("zona_stazione"), "zona di stazione");
  o += voce_legenda(area("ripetizione"), "ripetizione segnali");
  o += voce_legenda(area("oltre_fine"), "oltre la fine");
  o += "</ul>\n<p class=\"aiuto\">Puntate la pianta o il profilo: accanto compare che cosa "
       "contiene la cella e che cosa vi e' scritto vicino. Ogni evento e' disegnato dove il suo "
       "record lo scrive. Rotellina, o i tasti + e \u2212: ingrandisce o riduce (uno scatto, il "
       "doppio); 0: tutto; frecce e trascinare: sposta; clic sulla pianta o su una stazione "
       "della tabella: il profilo va li'.</p></aside>\n";
  return o;
}

// The scenario-wide values of slots 84 to 86.
std::string valori_scenario(const modello& m, const scena& s) {
  std::string o = "<aside id=\"scenario\" class=\"riquadro\"><h2>Scenario</h2>\n";
  for (const int slot : {slot_treno, slot_linea, slot_generale}) {
    o += "<h3>" + ruolo_voce(slot, s.oggetti.primo_cartello) + " (voce " + std::to_string(slot) +
         ")</h3><div class=\"campi\">";
    for (const campo_descritto& c : campi_voce(slot, s.oggetti.primo_cartello,
                                               m.tabella_servizio[static_cast<std::size_t>(slot)]))
      o += "<div class=\"campo\"><span class=\"nome\">" + std::string(c.nome) +
           "</span><span class=\"valore\">" + std::to_string(c.valore) +
           (c.unita.empty() ? std::string() : std::string(" ").append(c.unita)) + "</span></div>";
    o += "</div>\n";
  }
  return o + "</aside>\n";
}

std::string tabella_stazioni(const scena& s) {
  std::string o =
      "<section id=\"stazioni\" class=\"riquadro\"><div class=\"testata\"><h2>Stazioni</h2>"
      "<span class=\"nota\">" +
      quanti(std::ssize(s.oggetti.stazioni), "stazione", "stazioni") +
      "; clic su una riga: il profilo va li'</span></div>\n"
      "<table>\n<thead><tr><th class=\"numero\">voce</th><th>nome</th>"
      "<th class=\"numero\">progressiva</th><th class=\"numero\">tipo</th><th>zona</th>"
      "<th class=\"numero\">cella di fermata</th><th class=\"numero\">orario</th></tr></thead>\n"
      "<tbody>\n";
  for (const stazione& st : s.oggetti.stazioni) {
    const std::string fermata = st.cella_fermata
                                    ? std::to_string(*st.cella_fermata) + " (" +
                                          std::to_string(*st.cella_fermata * metri_cella) + " m)"
                                    : "\u2014";
    o += "<tr class=\"riga_stazione\" data-metri=\"" + std::to_string(st.posizione) +
         "\"><td class=\"numero\">" + std::to_string(st.slot) + "</td><td>" + html(st.nome) +
         "</td><td class=\"numero\">" + progressiva(st.posizione) + "</td><td class=\"numero\">" +
         std::to_string(st.tipo) + "</td><td>" + std::to_string(st.inizio_zona) + " \u2013 " +
         std::to_string(st.fine_zona) + " m</td><td class=\"numero\">" + fermata +
         "</td><td class=\"numero\">" + ora(st.orario) + "</td></tr>\n";
  }
  return o + "</tbody></table></section>\n";
}

}  // namespace

namespace {

std::string titolo_treno(const modello& m) {
  return html_di_sistema(m.nome_linea) + " \u00b7 treno " + html_di_sistema(m.numero_treno);
}

// The page's head, up to the opening of its body: `stili` one after the
// other.
std::string testa(const std::string& titolo, std::initializer_list<std::string_view> stili) {
  std::string o =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"it\" "
      "data-stato=\"caricamento\">\n<head>\n<meta charset=\"utf-8\"/>\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>" +
      titolo + "</title>\n<style>/*<![CDATA[*/\n";
  for (const std::string_view stile : stili) o += stile;
  return o + "/*]]>*/</style>\n</head>\n<body>\n";
}

std::string script(std::string_view testo) {
  return "<script>//<![CDATA[\n" + std::string(testo) + "//]]></script>\n";
}

}  // namespace

namespace {

// The line source's own findings, once for every train.
std::string messaggi_della_linea(const std::vector<messaggio_pagina>& elenco) {
  if (elenco.empty()) return {};
  std::int64_t errori = 0;
  for (const messaggio_pagina& mp : elenco) errori += mp.errore;
  const std::int64_t avvisi = std::ssize(elenco) - errori;
  std::string titolo = "La sorgente della linea: ";
  if (errori > 0) titolo += quanti(errori, "errore", "errori");
  if (errori > 0 && avvisi > 0) titolo += ", ";
  if (avvisi > 0) titolo += quanti(avvisi, "avviso", "avvisi");
  titolo += ", di ogni treno";
  std::string o = "<section id=\"messaggi_linea\" class=\"messaggi" +
                  std::string(errori > 0 ? " con_errori" : "") + "\"><h2>" + titolo +
                  "</h2>\n<ul>\n";
  return o + voci_messaggi(elenco) + "</ul></section>\n";
}

// What the graph shows at a glance, in words: who overtakes or meets whom,
// and who runs close to whom.
std::string incroci(const grafico_orario& g) {
  const auto nome = [&](std::size_t i) { return html_di_sistema(g.corse[i].treno); };
  std::string o;
  for (const incrocio& k : g.incroci)
    o += "<li class=\"incrocio\">" + nome(k.secondo) + (k.incontro ? " incrocia " : " supera ") +
         nome(k.primo) + " a " + progressiva(std::llround(k.metro)) + ", alle " +
         ora(static_cast<std::int32_t>(std::lround(k.secondi))) + "</li>\n";
  for (const vicinanza& v : g.vicinanze)
    o += "<li class=\"vicinanza\">" + nome(v.primo) + " e " + nome(v.secondo) + " a " +
         progressiva(v.metro) + " a " +
         std::to_string(static_cast<std::int64_t>(std::lround(v.secondi_fra))) +
         " s l'uno dall'altro (meno di " + std::to_string(static_cast<int>(distanza_minima / 60)) +
         " minuti)</li>\n";
  if (o.empty())
    return "<p id=\"incroci\" class=\"nota\">Nessun treno ne supera o ne incrocia "
           "un altro, e nessuno passa a meno di " +
           std::to_string(static_cast<int>(distanza_minima / 60)) + " minuti da un altro.</p>\n";
  return "<ul id=\"incroci\">\n" + o + "</ul>\n";
}

// A train's page (vista_treno) as its drawings and tables and its readout
// data.
struct vista_divisa {
  std::string_view html;
  std::string_view dati;
};

constexpr std::string_view inizio_dati = "<script type=\"application/json\" id=\"dati\">";
constexpr std::string_view fine_dati = "</script>\n";

vista_divisa dividi(std::string_view vista) {
  const std::size_t inizio = vista.rfind(inizio_dati);
  if (inizio == std::string_view::npos || !vista.ends_with(fine_dati)) return {vista, {}};
  const std::size_t da = inizio + inizio_dati.size();
  return {vista.substr(0, inizio), vista.substr(da, vista.size() - fine_dati.size() - da)};
}

// The lines of a text, without their line feeds.
std::vector<std::string_view> righe_di(std::string_view testo) {
  std::vector<std::string_view> righe;
  for (std::size_t da = 0; da <= testo.size();) {
    std::size_t a = testo.find('\n', da);
    if (a == std::string_view::npos) a = testo.size();
    righe.push_back(testo.substr(da, a - da));
    da = a + 1;
  }
  return righe;
}

// A line of whole elements: each one it opens it closes, and it closes none
// it did not open (<a ...>text</a>, <a .../>, a row of a table). A run of
// them reads the same wherever it is put, inside the same parent.
bool riga_autonoma(std::string_view riga) {
  if (riga.size() < 4 || riga[0] != '<' || riga.back() != '>') return false;
  int aperti = 0;
  for (std::size_t i = riga.find('<'); i != std::string_view::npos; i = riga.find('<', i + 1)) {
    const std::size_t fine = riga.find('>', i);
    if (fine == std::string_view::npos || i + 1 >= riga.size()) return false;
    if (riga[i + 1] == '/') {
      if (--aperti < 0) return false;
    } else if (!std::isalpha(static_cast<unsigned char>(riga[i + 1])) ||
               riga.substr(i + 1).starts_with("script") ||
               riga.substr(i + 1).starts_with("style")) {
      return false;
    } else if (riga[fine - 1] != '/') {
      ++aperti;
    }
    // Elements side by side: the line is whole only at its end.
    if (aperti == 0 && fine + 1 < riga.size() && riga[fine + 1] != '<') return false;
  }
  return aperti == 0;
}

// Every train's page, each in a <template>. What the trains share is in the
// page once, as the first train has it: the lines of its drawings and lists
// that are one element each, and its readout data. A template holds a
// comment "comune A N" for the N shared lines from the Ath on, and its
// readout data beside the first train's (differenza_dati); linea.js puts
// the page back together.
std::string viste_dei_treni(const std::vector<treno_della_pagina>& treni) {
  if (treni.empty()) return {};
  const vista_divisa riferimento = dividi(treni.front().vista);
  // The shared lines, and where each one is among them.
  std::vector<std::string_view> comuni;
  std::map<std::string_view, std::vector<std::size_t>> posti;
  for (const std::string_view riga : righe_di(riferimento.html)) {
    if (!riga_autonoma(riga)) {
      comuni.emplace_back();  // a break in the runs; not written
      continue;
    }
    posti[riga].push_back(comuni.size());
    comuni.push_back(riga);
  }
  // Written without the breaks: the index of each shared line among those
  // written.
  std::vector<std::size_t> indice(comuni.size());
  std::vector<std::string> scritte;
  for (std::size_t k = 0; k < comuni.size(); ++k) {
    indice[k] = scritte.size();
    if (!comuni[k].empty()) scritte.emplace_back(comuni[k]);
  }
  std::string o = "<script type=\"application/json\" id=\"comuni_linea\">{\"righe\":" +
                  sicuro_in_script(nlohmann::json(scritte).dump()) + ",\"dati\":" +
                  (riferimento.dati.empty() ? "null" : std::string(riferimento.dati)) +
                  "}</script>\n";
  for (std::size_t i = 0; i < treni.size(); ++i) {
    const vista_divisa vista = dividi(treni[i].vista);
    // The readout data beside the first train's; its own records' texts
    // with the train's source named once, in data-sorgente, and \u0001 in
    // its place (when the data hold no "u0001" that could be taken for it).
    std::string dati;
    if (!vista.dati.empty())
      dati = riferimento.dati.empty()
                 ? "{\"~\":3,\"v\":" + std::string(vista.dati) + "}"
                 : differenza_dati(std::string(vista.dati), std::string(riferimento.dati));
    std::string sorgente =
        sicuro_in_script(nlohmann::json(utf8_di_sistema(treni[i].sorgente)).dump());
    sorgente = sorgente.substr(1, sorgente.size() - 2);
    const bool abbrevia = sorgente.size() > 6 && dati.find("u0001") == std::string::npos &&
                          dati.find(sorgente) != std::string::npos;
    if (abbrevia) {
      std::string abbreviati;
      std::size_t da = 0;
      for (std::size_t k = dati.find(sorgente); k != std::string::npos;
           k = dati.find(sorgente, da)) {
        abbreviati.append(dati, da, k - da).append("\\u0001");
        da = k + sorgente.size();
      }
      dati = abbreviati.append(dati, da);
    }
    o += "<template id=\"treno_" + std::to_string(i) + "\" data-treno=\"" +
         html_di_sistema(treni[i].treno) + "\"" +
         (abbrevia ? " data-sorgente=\"" + html_utf8(sorgente) + "\"" : std::string()) + ">\n";
    const std::vector<std::string_view> righe = righe_di(vista.html);
    for (std::size_t r = 0; r < righe.size();) {
      // The longest run of shared lines from here, of a few that start
      // where this line is shared.
      std::size_t inizio = 0, quante = 0, lunghezza = 0;
      if (const auto trovata = posti.find(righe[r]); trovata != posti.end())
        for (std::size_t p = 0; p < trovata->second.size() && p < 8; ++p) {
          const std::size_t k = trovata->second[p];
          std::size_t n = 0, l = 0;
          while (r + n < righe.size() && k + n < comuni.size() && !comuni[k + n].empty() &&
                 righe[r + n] == comuni[k + n])
            l += righe[r + n++].size() + 1;
          if (n > quante) {
            inizio = k;
            quante = n;
            lunghezza = l;
          }
        }
      if (lunghezza < 64) {
        o += righe[r];
        ++r;
      } else {
        o += "<!--comune " + std::to_string(indice[inizio]) + " " + std::to_string(quante) + "-->";
        r += quante;
      }
      if (r < righe.size()) o += '\n';
    }
    if (!vista.dati.empty()) o += std::string(inizio_dati) + dati + std::string(fine_dati);
    o += "</template>\n";
  }
  return o;
}

}  // namespace

std::string pagina_linea(const std::string& linea, const std::vector<treno_della_pagina>& treni,
                         const grafico_orario& grafico,
                         const std::vector<messaggio_pagina>& messaggi_linea) {
  const std::string titolo = html_di_sistema(linea) + " \u00b7 linea";
  std::string o = testa(titolo, {stile_pagina, stile_linea});
  std::int64_t stazioni = std::ssize(grafico.stazioni);
  o += "<header><h1>" + titolo + "</h1><p class=\"sintesi\">" +
       quanti(std::ssize(treni), "treno", "treni") + " \u00b7 " +
       quanti(stazioni, "stazione", "stazioni") + " \u00b7 " + progressiva(grafico.lunghezza) +
       "</p></header>\n";
  o += messaggi_della_linea(messaggi_linea);
  o += "<section id=\"riquadro_orario\" class=\"riquadro\"><div class=\"testata\">"
       "<h2>Orario grafico</h2><span class=\"nota\">l'ora in orizzontale, le stazioni in "
       "verticale: una linea per treno, dai suoi orari; puntate una linea per il treno e i "
       "suoi orari</span></div>\n<div class=\"orario_corpo\">\n";
  o += svg_grafico(grafico);
  o += "<aside id=\"lettura_orario\"><p class=\"tenue\">Puntate la linea di un treno.</p>"
       "</aside>\n</div>\n";
  o += incroci(grafico);
  o += "</section>\n";
  o += "<div id=\"barra_treno\"><label for=\"scelta_treno\">Treno</label> "
       "<select id=\"scelta_treno\">";
  for (const treno_della_pagina& t : treni) {
    const std::string nome = html_di_sistema(t.treno);
    o += "<option value=\"" + nome + "\">" + nome + (t.con_errori ? " (con errori)" : "") +
         "</option>";
  }
  o += "</select> <span class=\"nota\">la pianta, il profilo, gli eventi e le stazioni del "
       "treno scelto</span></div>\n<div id=\"vista_treno\"></div>\n";
  o += viste_dei_treni(treni);
  o += "<script type=\"application/json\" id=\"dati_orario\">" + dati_grafico(grafico) +
       "</script>\n";
  o += script(script_linea) + script(script_pagina) + "</body>\n</html>\n";
  return o;
}

std::string utf8_di_sistema(std::string_view testo) {
  // Windows forbids control characters in file names, and the messages
  // quote the sources escaped to ASCII: no character here is one XML refuses.
  if (piattaforma::codifica_sistema() == piattaforma::codifica_testo::windows_1252)
    return utf8_da_1252(testo);
  constexpr std::string_view sostituto = "\xEF\xBF\xBD";
  std::string uscita;
  uscita.reserve(testo.size());
  for (std::size_t i = 0; i < testo.size();) {
    // One character: its first byte gives its length and its first bits.
    const auto primo = static_cast<unsigned char>(testo[i]);
    const std::size_t lunghezza = primo < 0x80                     ? 1
                                  : primo >= 0xC2 && primo <= 0xDF ? 2
                                  : primo >= 0xE0 && primo <= 0xEF ? 3
                                  : primo >= 0xF0 && primo <= 0xF4 ? 4
                                                                   : 0;
    char32_t c = lunghezza < 2 ? primo : primo & (0x7F >> lunghezza);
    bool valido = lunghezza > 0 && i + lunghezza <= testo.size();
    for (std::size_t k = 1; valido && k < lunghezza; ++k) {
      const auto seguito = static_cast<unsigned char>(testo[i + k]);
      valido = (seguito & 0xC0) == 0x80;
      c = (c << 6) | (seguito & 0x3F);
    }
    // Not written with more bytes than it needs, not half of a UTF-16 pair,
    // within Unicode.
    valido = valido && !(lunghezza == 3 && c < 0x800) && !(lunghezza == 4 && c < 0x10000) &&
             !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
    if (!valido) {
      uscita += sostituto;
      ++i;
      continue;
    }
    // Control characters but tab, line feed and carriage return, and the two
    // that XML does not allow.
    const bool controllo = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
                           (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF;
    if (controllo)
      uscita += sostituto;
    else
      uscita += testo.substr(i, lunghezza);
    i += lunghezza;
  }
  return uscita;
}

std::string pagina_percorso(const modello& m, const contenuto_pagina& contenuto) {
  return testa(titolo_treno(m), {stile_pagina}) + vista_treno(m, contenuto) +
         script(script_pagina) + "</body>\n</html>\n";
}

std::string vista_treno(const modello& m, const contenuto_pagina& contenuto) {
  const scena s = leggi_scena(m);
  const std::string titolo = titolo_treno(m);
  std::string o;
  o += "<header><h1>" + titolo + "</h1><p class=\"sintesi\">" + sintesi(m, s) + "</p></header>\n";
  o += messaggi(m, contenuto);
  o += "<main class=\"quadro\">\n";
  const pianta_disegnata pianta = svg_pianta(m, s);
  o += "<section id=\"riquadro_pianta\" class=\"riquadro\"><div class=\"testata\"><h2>Pianta</h2>"
       "<span class=\"nota\">" +
       pianta.nota +
       "</span>"
       "<span class=\"spazio\"></span><span class=\"comandi\">"
       "<button type=\"button\" data-azione=\"inquadra\">inquadra il tratto</button> "
       "<button type=\"button\" data-azione=\"pianta_intera\">tutta la pianta</button>"
       "</span></div>\n";
  o += pianta.svg;
  o += "</section>\n<div class=\"laterale\">\n";
  o += "<aside id=\"lettura\" class=\"riquadro\"><h2>Sotto il puntatore</h2>"
       "<div id=\"lettura_testo\"><p class=\"tenue\">Puntate la pianta o il profilo.</p></div>"
       "</aside>\n";
  o += valori_scenario(m, s);
  o += "</div>\n";
  o += "<section id=\"riquadro_profilo\" class=\"riquadro\"><div class=\"testata\">"
       "<h2>Profilo</h2><span id=\"tratto_testo\" class=\"nota\">tutto il percorso</span>"
       "<span class=\"spazio\"></span><span class=\"comandi\">"
       "<button type=\"button\" data-azione=\"indietro\" title=\"indietro\">\u25c0</button> "
       "<button type=\"button\" data-azione=\"meno\" title=\"meno ingrandito\">\u2212</button> "
       "<button type=\"button\" data-azione=\"piu\" title=\"piu' ingrandito\">+</button> "
       "<button type=\"button\" data-azione=\"avanti\" title=\"avanti\">\u25b6</button> "
       "<button type=\"button\" data-azione=\"tutto\">tutto</button></span></div>\n";
  o += svg_profilo(m, s);
  o += "</section>\n";
  o += legenda();
  o += "</main>\n";
  o += tabella_stazioni(s);
  o += "<script type=\"application/json\" id=\"dati\">" +
       dati_puntatore(m, s, contenuto.provenienza) + "</script>\n";
  return o;
}

}  // namespace compattatore
