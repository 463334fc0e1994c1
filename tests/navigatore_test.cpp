// The route page in a real browser: Debian's chromium, headless. The page of
// the built-in scenario, as `disegna` writes it, must run its script without
// an error, draw the plan and the profile, show the cell under the pointer
// (set here by the page's ?metri= parameter, which takes the same path as the
// mouse), mark the profile's stretch on the plan and print on A4 landscape.
// On it, on an author's route and on a dense generated one, no label covers
// another and no text is smaller than 11 pixels from 1000 pixels wide up;
// events are drawn where their records were written; the wheel and the keys
// zoom in useful steps.
//
// The screenshot is kept in the build tree as pagina_incorporata.png: the
// guide's picture is a copy of it. The tests skip when chromium is missing,
// unless COMPATTATORE_RICHIEDI_WINE=1 (as in CI), where they fail.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "disegno/pagina.h"
#include "output/compattazione.h"
#include "sources/fonte_memoria.h"
#include "tests/linea_tre_treni.h"
#include "tests/pagina_xml.h"
#include "tests/processo.h"
#include "tests/scenario_autore.h"
#include "tests/scenario_piccolo.h"
#include "tests/testi_prova.h"

namespace compattatore {
namespace {

namespace fs = std::filesystem;
using prove::cartella_temporanea;
using prove::pagina_letta;

constexpr int larghezza_finestra = 1280;
constexpr int altezza_finestra = 900;

struct rgb {
  int r, g, b;
};

struct schermata {
  int larghezza = 0;
  int altezza = 0;
  std::vector<unsigned char> pixel;  // RGB, row by row

  rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(larghezza) +
                           static_cast<std::size_t>(x)) *
                          3;
    return {pixel[i], pixel[i + 1], pixel[i + 2]};
  }
};

std::optional<schermata> leggi_png(const fs::path& file) {
  png_image immagine{};
  immagine.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&immagine, file.c_str()) == 0) return std::nullopt;
  immagine.format = PNG_FORMAT_RGB;
  schermata s;
  s.larghezza = static_cast<int>(immagine.width);
  s.altezza = static_cast<int>(immagine.height);
  s.pixel.resize(PNG_IMAGE_SIZE(immagine));
  if (png_image_finish_read(&immagine, nullptr, s.pixel.data(), 0, nullptr) == 0) {
    png_image_free(&immagine);
    return std::nullopt;
  }
  return s;
}

// A box of the page: left, top, width, height in CSS pixels.
struct riquadro {
  int x = 0, y = 0, l = 0, a = 0;
};
riquadro leggi_riquadro(const std::string& testo) {
  riquadro r;
  std::istringstream(testo) >> r.x >> r.y >> r.l >> r.a;
  return r;
}

// The pixels of a box (its border left out) within a small distance of a colour.
int conta_colore(const schermata& s, const riquadro& q, rgb colore) {
  int n = 0;
  for (int y = q.y + 4; y < q.y + q.a - 4 && y < s.altezza; ++y)
    for (int x = q.x + 4; x < q.x + q.l - 4 && x < s.larghezza; ++x) {
      const rgb p = s.at(x, y);
      n += std::abs(p.r - colore.r) + std::abs(p.g - colore.g) + std::abs(p.b - colore.b) < 40;
    }
  return n;
}

class Navigatore : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!prove::nel_path("chromium")) {
      mancante_ = "chromium is not installed";
      return;
    }
    lavoro_ = new cartella_temporanea("navigatore");
    const fs::path d = lavoro_->percorso();
    const auto e = prove::esegui({COMPATTATORE_EXE, "esporta", d.string()}, d);
    // DIR as an author would give it: the page names the sources by it.
    const auto g = prove::esegui({COMPATTATORE_EXE, "disegna", ".", "Quarve_Lentra", "58213"}, d);
    if (e.stato != 0 || g.stato != 0) guasto_ = "esporta/disegna failed: " + e.errori + g.errori;
  }
  static void TearDownTestSuite() {
    delete lavoro_;
    lavoro_ = nullptr;
  }

  void SetUp() override {
    if (!mancante_.empty()) {
      if (prove::strumenti_richiesti()) FAIL() << mancante_ << " (COMPATTATORE_RICHIEDI_WINE=1)";
      GTEST_SKIP() << mancante_;
    }
    ASSERT_EQ(guasto_, "");
  }

  static fs::path pagina_incorporata() { return lavoro_->percorso() / "Quarve_Lentra_58213.html"; }

  // One headless run, in a profile of its own; nothing reaches the network.
  static prove::esito_processo chromium(const std::vector<std::string>& opzioni,
                                        const std::string& domanda,
                                        const fs::path& pagina = pagina_incorporata(),
                                        int larghezza = larghezza_finestra) {
    const cartella_temporanea profilo("chromium");
    std::vector<std::string> a = {
        "chromium",
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--hide-scrollbars",
        "--user-data-dir=" + profilo.percorso().string(),
        "--window-size=" + std::to_string(larghezza) + "," + std::to_string(altezza_finestra)};
    a.insert(a.end(), opzioni.begin(), opzioni.end());
    a.push_back("file://" + pagina.string() + domanda);
    return prove::esegui(a, profilo.percorso(), "timeout -k 5 120");
  }

  // The page as the script left it.
  static pagina_letta dom(const std::string& domanda, const fs::path& pagina = pagina_incorporata(),
                          int larghezza = larghezza_finestra) {
    const prove::esito_processo e = chromium({"--dump-dom"}, domanda, pagina, larghezza);
    EXPECT_EQ(e.stato, 0) << e.errori;
    pagina_letta p = pagina_letta::da_html(e.uscita);
    EXPECT_TRUE(p.valida()) << e.uscita.substr(0, 500);
    if (p.valida()) {
      EXPECT_EQ(pagina_letta::attributo(p.radice(), "data-stato"), "pronto")
          << pagina_letta::attributo(p.radice(), "data-errore");
    }
    return p;
  }

  // The readout as pairs: its heading, then every field's name and value.
  static std::vector<std::string> lettura(const pagina_letta& p) {
    std::vector<std::string> r;
    for (const auto* n : p.cerca(p.per_id("lettura_testo"), "", "")) {
      const std::string classe = pagina_letta::attributo(n, "class");
      if (classe == "nome" || classe == "valore" || classe == "cella" || classe.starts_with("tipo"))
        r.push_back(pagina_letta::testo(n));
    }
    return r;
  }

  static inline std::string mancante_;
  static inline std::string guasto_;
  static inline cartella_temporanea* lavoro_ = nullptr;
};

TEST_F(Navigatore, BuiltInPageIsDrawnAndShowsTheCellUnderThePointer) {
  // The built-in signal "segnale, 17400, 2, 3, 1, 0, 0, 2, 2,0,0, 0" stands in
  // cell 349, from 17450 to 17500 m.
  const pagina_letta p = dom("?metri=17460");
  ASSERT_TRUE(p.valida());
  const std::vector<std::string> attesa = {"cella 349, da 17450 a 17500 m",
                                           "segnale",
                                           "sx",
                                           "2",
                                           "s1",
                                           "3",
                                           "s2",
                                           "1",
                                           "s3",
                                           "0",
                                           "rapp",
                                           "0",
                                           "dx",
                                           "2",
                                           "d1",
                                           "2",
                                           "d2",
                                           "0",
                                           "d3",
                                           "0",
                                           "tempo",
                                           "0",
                                           "avviso",
                                           "0",
                                           "tipo_montagna",
                                           "1",
                                           "velocita_linea",
                                           "75 km/h",
                                           "pendenza",
                                           "6 per mille",
                                           "aderenza",
                                           "110 %",
                                           "quota",
                                           "346,66 m"};
  EXPECT_EQ(lettura(p), attesa);
  // And the records that set it: the signal's line in the service source.
  std::vector<std::string> righe;
  for (const auto* n : p.cerca(p.per_id("lettura_testo"), "li", ""))
    righe.push_back(pagina_letta::testo(n));
  ASSERT_FALSE(righe.empty());
  EXPECT_EQ(righe[0], "./Quarve_Lentra_58213-.txt:57: segnale");
  // The pointer is marked on both drawings.
  EXPECT_NE(pagina_letta::attributo(p.per_id("cursore_pianta"), "d"), "");
  EXPECT_EQ(pagina_letta::attributo(p.per_id("cursore_profilo"), "style"), "");

  // A cell with nothing in it but its stretch values, in a station's zone.
  const pagina_letta vuota = dom("?metri=8080");
  const std::vector<std::string> l = lettura(vuota);
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[0], "cella 161, da 8050 a 8100 m");
  EXPECT_EQ(l[1], "nessun evento");
  const auto zona = vuota.cerca(vuota.per_id("lettura_testo"), "p", "zona");
  ASSERT_EQ(zona.size(), 1u);
  EXPECT_EQ(pagina_letta::testo(zona[0]), "zona della stazione VALDRASCA (7550\u20138250 m)");

  // The screenshot: the plan's track and the profile's altitude and speed are
  // there, where the page says its two drawings stand.
  const riquadro pianta =
      leggi_riquadro(pagina_letta::attributo(p.radice(), "data-riquadro-pianta"));
  const riquadro profilo =
      leggi_riquadro(pagina_letta::attributo(p.radice(), "data-riquadro-profilo"));
  ASSERT_GT(pianta.l, 400);
  ASSERT_GT(profilo.l, 400);
  ASSERT_LE(profilo.y + profilo.a, altezza_finestra) << "both drawings fit a 1280x900 window";
  const fs::path png = fs::path(COMPATTATORE_CARTELLA_PROVE) / "pagina_incorporata.png";
  fs::remove(png);
  const prove::esito_processo e = chromium({"--screenshot=" + png.string()}, "?metri=17460");
  ASSERT_EQ(e.stato, 0) << e.errori;
  const std::optional<schermata> s = leggi_png(png);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->larghezza, larghezza_finestra);
  EXPECT_EQ(s->altezza, altezza_finestra);
  const struct {
    const char* cosa;
    riquadro dove;
    rgb colore;
    int almeno;
  } colori[] = {
      {"track", pianta, {0x22, 0x30, 0x3c}, 400},
      {"stations", pianta, {0x0b, 0x6e, 0x4f}, 200},
      {"altitude area", profilo, {0xef, 0xe6, 0xe2}, 20000},
      {"altitude line", profilo, {0x6d, 0x4c, 0x41}, 300},
      {"line speed", profilo, {0x15, 0x65, 0xc0}, 300},
  };
  for (const auto& c : colori) EXPECT_GE(conta_colore(*s, c.dove, c.colore), c.almeno) << c.cosa;
}

TEST_F(Navigatore, ProfileZoomedToAStretchIsMarkedOnThePlan) {
  const pagina_letta p = dom("?da=70000&a=80000&metri=75080");
  ASSERT_TRUE(p.valida());
  EXPECT_EQ(pagina_letta::testo(p.per_id("tratto_testo")), "da 70+000 a 80+000");
  const auto tratto =
      prove::punti_svg(pagina_letta::attributo(p.per_id("tratto_mostrato"), "points"));
  EXPECT_GE(tratto.size(), 2u);
  const std::vector<std::string> l = lettura(p);
  ASSERT_GE(l.size(), 8u);
  EXPECT_EQ(l[0], "cella 1501, da 75050 a 75100 m");
  EXPECT_EQ(l[1], "inizio rallentamento");
  EXPECT_EQ((std::vector<std::string>(l.begin() + 2, l.begin() + 8)),
            (std::vector<std::string>{"velocita", "50 km/h", "d_v", "0", "f_tt", "1"}));
  // The kilometre axis follows the zoom.
  const auto asse = p.cerca(p.per_id("asse_km"), "text", "");
  ASSERT_GE(asse.size(), 3u);
  EXPECT_EQ(pagina_letta::testo(asse[0]), "70");
}

// Every button pressed once after the script has run: none fails, also on a
// page whose plan is only the note that there is no track (a compaction that
// stopped in [generale], after the grid was sized).
TEST_F(Navigatore, EveryButtonWorksAlsoOnAPageWithoutAPlan) {
  modello m;
  m.nome_linea = "L";
  m.numero_treno = "T";
  fonte_memoria fonte(prove::con(prove::linea_valida, "1000,    9500", "1010,    9500"),
                      prove::servizio_valido);
  ASSERT_EQ(compatta(m, fonte, 1).errore, 3);
  const struct {
    const char* nome;
    std::string pagina;
    bool con_pianta;
  } casi[] = {
      {"incorporata", prove::leggi_tutto(pagina_incorporata()), true},
      {"senza_pianta", pagina_percorso(m, {}), false},
  };
  const std::string premi_tutti =
      "<script>//<![CDATA[\n"
      "Array.prototype.forEach.call(document.querySelectorAll('button[data-azione]'),\n"
      "                             function (b) { b.click(); });\n"
      "//]]></script>\n</body>";
  const cartella_temporanea cartella("bottoni");
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    const fs::path file = cartella.percorso() / (std::string(c.nome) + ".html");
    prove::scrivi_tutto(file, prove::con(c.pagina, "</body>", premi_tutti));
    const pagina_letta p = dom("", file);
    ASSERT_TRUE(p.valida());
    EXPECT_EQ(p.per_id("pianta") != nullptr, c.con_pianta);
    EXPECT_NE(p.per_id("profilo"), nullptr);
  }
}

TEST_F(Navigatore, PrintsTheDrawingOnOneA4LandscapePageAndTheStationsOnTheNext) {
  const cartella_temporanea stampa("stampa");
  const fs::path pdf = stampa.percorso() / "pagina.pdf";
  const prove::esito_processo e =
      chromium({"--no-pdf-header-footer", "--print-to-pdf=" + pdf.string()}, "");
  ASSERT_EQ(e.stato, 0) << e.errori;
  const std::string testo = prove::leggi_tutto(pdf);
  std::vector<std::pair<double, double>> pagine;
  for (std::size_t i = testo.find("/MediaBox ["); i != std::string::npos;
       i = testo.find("/MediaBox [", i + 1)) {
    double x0, y0, x1, y1;
    std::istringstream(testo.substr(i + 11, 80)) >> x0 >> y0 >> x1 >> y1;
    pagine.emplace_back(x1 - x0, y1 - y0);
  }
  ASSERT_EQ(pagine.size(), 2u);
  for (const auto& [l, a] : pagine) {
    // A4 landscape: 297 x 210 mm in points.
    EXPECT_NEAR(l, 297 / 25.4 * 72, 2);
    EXPECT_NEAR(a, 210 / 25.4 * 72, 2);
  }
}

// A dense route: 60 km with a station every 1500 m (40 names, some long), a
// signal and a speed board between each two, three check points 100 m apart
// after each station, a curve every 2 km and a gradient every kilometre: the
// labels of the profile and the names of the plan crowd everywhere.
std::pair<std::string, std::string> sorgenti_dense() {
  constexpr int lunghezza = 60000;
  std::string linea =
      "[generale]\r\nlunghezza percorso,    60000\r\n"
      "progressiva chilometrica uno,    1000,    0,    0\r\n"
      "progressiva chilometrica due,    0,    0,    0\r\n"
      "progressiva chilometrica tre,    0,    0,    0\r\n"
      "sfondo uno,    4000\r\nsfondo due,    1000\r\nsfondo tre,    1\r\n"
      "ripetizione segnali 4 codici,    1000,    59500\r\n[curve]\r\n";
  const auto n = [](int v) { return std::to_string(v); };
  for (int k = 1; k < lunghezza / 2000; ++k)
    linea += std::string(k % 2 != 0 ? "curvad" : "curvas") + n(3 + k % 2) + ",  " + n(2000 * k) +
             ",  300\r\n";
  linea += "[pendenze]\r\n";
  for (int k = 0; k < lunghezza / 1000; ++k)
    linea += "pendenza,  " + n(1000 * k) + ",   " + n((k * 7) % 25 - 12) + "\r\n";
  linea += "[cartelli]\r\n";
  for (int k = 0; k < lunghezza / 1500; ++k) {
    const int v = 60 + 5 * (k % 5);
    linea += "indicatori_vmax,  " + n(1500 * k + 400) + ",  " + n(v) + ",  " + n(v + 5 * (k % 2)) +
             ",  " + n(v + 10 * (k % 3)) + ",  " + n(k % 3) + ",  ,  ,  ,  0\r\n";
  }
  for (int k = 0; k < 4; ++k)
    linea +=
        "cartello_indicatore,  " + n(1500 * (5 + 10 * k) + 1400) + ",  CARTELLO " + n(k) + "\r\n";
  linea += "[fine]\r\n";

  std::string servizio =
      ".\r\n[generale]\r\nnumero vetture,    9\r\npercentuale massa frenata,    80\r\n"
      "sabbia,    200\r\norologio,    0               30            0 \r\n[aderenze]\r\n";
  for (int k = 0; k < lunghezza / 5000; ++k)
    servizio += "aderenza,   " + n(5000 * k) + ",   " + n(90 + 10 * (k % 3)) + "\r\n";
  servizio += "[vel_limite]\r\n";
  for (int k = 0; k < lunghezza / 3000; ++k)
    servizio += "velocita,   " + n(3000 * k) + ",   " + n(60 + 10 * (k % 5)) + "\r\n";
  servizio += "[stazioni]\r\n";
  const char* nomi[] = {
      "SAN MARTINO", "VAL",    "BORGO NUOVO DI SOPRA", "PIEVE", "CASTEL", "MONTE ALTO",
      "RIVA",        "POGGIO", "S.ANNA DI VALLE",      "COLLE"};
  for (int k = 0; 1500 * k <= lunghezza - 1500; ++k)
    servizio += "stazione,  " + n(1500 * k) + ",  4,  400,  0, 0, 0,  1,1,0,  4,1,1,    0,   " +
                n(1 + k / 60) + "," + n(k % 60) + ", 0, " + nomi[k % 10] + " " + n(k) + "\r\n";
  servizio += "[vel_limite]\r\n";
  for (int k = 0; k < lunghezza / 1500; ++k)
    for (int j = 0; j < 3; ++j)
      servizio +=
          "abbattimento,  " + n(1500 * k + 1050 + 100 * j) + ",  " + n(60 + 10 * j) + "\r\n";
  servizio += "[segnali]\r\n";
  for (int k = 0; k < lunghezza / 1500; ++k)
    servizio += "segnale,   " + n(1500 * k + 700) + ",   " + n(1 + k % 2) + ", 4, 0,  0, 0,    " +
                n(1 + k % 2) + ",  3,0,0, 0\r\n";
  return {linea, servizio + "[fine]\r\n"};
}

// The page of sources written into a directory of its own, as disegna leaves it.
fs::path disegna_sorgenti(const cartella_temporanea& cartella, const std::string& linea,
                          const std::string& treno, const std::string& sorgente_linea,
                          const std::string& sorgente_servizio) {
  prove::scrivi_tutto(cartella.percorso() / (linea + "_linea.txt"), sorgente_linea);
  prove::scrivi_tutto(cartella.percorso() / (linea + "_" + treno + "-.txt"), sorgente_servizio);
  const auto e =
      prove::esegui({COMPATTATORE_EXE, "disegna", ".", linea, treno, "-q"}, cartella.percorso());
  EXPECT_EQ(e.stato, 0) << e.errori;
  EXPECT_EQ(e.errori, "");
  return cartella.percorso() / (linea + "_" + treno + ".html");
}

// A copy of a page with a script of the test's run after the page's own.
fs::path con_script(const cartella_temporanea& cartella, const fs::path& pagina,
                    const std::string& nome, const std::string& script) {
  const fs::path file = cartella.percorso() / nome;
  prove::scrivi_tutto(file,
                      prove::con(prove::leggi_tutto(pagina), "</body>",
                                 "<script>//<![CDATA[\n" + script + "\n//]]></script>\n</body>"));
  return file;
}

// The page of a line of three trains (tests/linea_tre_treni.h), as
// `disegna DIR L` writes it.
fs::path pagina_di_linea(const cartella_temporanea& cartella) {
  prove::scrivi_tre_treni(cartella.percorso());
  const auto e = prove::esegui({COMPATTATORE_EXE, "disegna", ".", "L", "-q"}, cartella.percorso());
  EXPECT_EQ(e.stato, 0) << e.errori;
  return cartella.percorso() / "L_linea.html";
}

// What the eye would see: the boxes of the texts on the screen, pairwise, in
// the plan, in the profile and in a line's graph (data-collisioni: the pairs that overlap by
// more than half a pixel); and the smallest text of the whole page, in
// pixels on the screen (data-corpo-minimo: the size and the text).
const std::string misura_testi = R"(
(function () {
  var radice = document.documentElement;
  function visibile(e) {
    var r = e.getBoundingClientRect();
    return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden';
  }
  var collisioni = [];
  ['pianta', 'profilo', 'grafico_orario'].forEach(function (id) {
    var svg = document.getElementById(id);
    if (!svg) return;
    var testi = Array.prototype.filter.call(svg.querySelectorAll('text'), function (t) {
      return t.textContent.trim() !== '' && visibile(t);
    });
    var r = testi.map(function (t) { return t.getBoundingClientRect(); });
    for (var i = 0; i < r.length; i++)
      for (var j = i + 1; j < r.length; j++)
        if (r[i].left < r[j].right - 0.5 && r[j].left < r[i].right - 0.5 &&
            r[i].top < r[j].bottom - 0.5 && r[j].top < r[i].bottom - 0.5)
          collisioni.push(testi[i].textContent + ' / ' + testi[j].textContent);
  });
  var minimo = Infinity, dove = '';
  Array.prototype.forEach.call(document.querySelectorAll('body *'), function (e) {
    var proprio = Array.prototype.some.call(e.childNodes, function (n) {
      return n.nodeType === 3 && n.textContent.trim() !== '';
    });
    if (!proprio || !visibile(e)) return;
    var px = parseFloat(getComputedStyle(e).fontSize);
    if (e instanceof SVGElement) {
      var ctm = e.getScreenCTM();
      if (ctm) px *= Math.sqrt(ctm.a * ctm.a + ctm.b * ctm.b);
    }
    if (px < minimo) {
      minimo = px;
      dove = e.textContent.trim().slice(0, 40);
    }
  });
  radice.setAttribute('data-collisioni', collisioni.join(' | '));
  radice.setAttribute('data-corpo-minimo', String(minimo));
  radice.setAttribute('data-testo-minimo', dove);
})();
)";

TEST_F(Navigatore, NoLabelCoversAnotherAndTextIsReadableFrom1000PixelsUp) {
  const cartella_temporanea cartella("etichette");
  const cartella_temporanea densa("densa");
  const cartella_temporanea linea("linea");
  const auto [linea_densa, servizio_densa] = sorgenti_dense();
  const struct {
    const char* nome;
    fs::path pagina;
  } pagine[] = {
      {"incorporata", con_script(cartella, pagina_incorporata(), "incorporata.html", misura_testi)},
      {"densa",
       con_script(cartella, disegna_sorgenti(densa, "Densa", "1", linea_densa, servizio_densa),
                  "densa.html", misura_testi)},
      {"linea", con_script(cartella, pagina_di_linea(linea), "linea.html", misura_testi)},
  };
  for (const auto& p : pagine) {
    for (const int larghezza : {1000, 1280, 1600}) {
      for (const std::string domanda : {"", "?da=20000&a=26000"}) {
        if (!domanda.empty() && larghezza != 1000) continue;
        SCOPED_TRACE(std::string(p.nome) + " " + std::to_string(larghezza) + " " + domanda);
        const pagina_letta d = dom(domanda, p.pagina, larghezza);
        ASSERT_TRUE(d.valida());
        EXPECT_EQ(pagina_letta::attributo(d.radice(), "data-collisioni"), "");
        EXPECT_GE(std::stod(pagina_letta::attributo(d.radice(), "data-corpo-minimo")), 11)
            << pagina_letta::attributo(d.radice(), "data-testo-minimo");
        // Not by leaving labels out: on the whole route at least a third of
        // the stations are named in the profile, and on 6 km each of them.
        const auto nomi = d.cerca(d.per_id("profilo"), "text", "nome_stazione");
        std::size_t mostrati = 0, nel_tratto = 0;
        for (const auto* n : nomi) {
          const double metro = std::stod(pagina_letta::attributo(n, "data-m"));
          const bool mostrato =
              pagina_letta::attributo(n, "style").find("none") == std::string::npos;
          if (domanda.empty() || (metro >= 20000 && metro <= 26000)) {
            ++nel_tratto;
            mostrati += mostrato;
          }
        }
        EXPECT_GE(mostrati * (domanda.empty() ? 3 : 1), nel_tratto);
      }
    }
  }
}

// The author's route: the slowdown written at 9000 m for 600 m is drawn on
// the screen exactly over 9000-9600 m of its band, and at the signal's
// written position the readout names the signal with the cell it stands in.
TEST_F(Navigatore, AnAuthorsRouteIsDrawnWhereItsRecordsWereWritten) {
  const cartella_temporanea cartella("autore");
  const fs::path pagina =
      disegna_sorgenti(cartella, "Valle", "2417", prove::linea_autore, prove::servizio_autore);
  const fs::path misurata = con_script(cartella, pagina, "misurata.html", R"(
(function () {
  var zona = document.querySelector('#profilo rect.rallentamento_zona');
  var fascia = zona.ownerSVGElement, ctm = fascia.getScreenCTM();
  function x(m) {
    var p = fascia.createSVGPoint();
    p.x = m;
    p.y = 0;
    return p.matrixTransform(ctm).x;
  }
  var r = zona.getBoundingClientRect();
  document.documentElement.setAttribute('data-scarto',
      [r.left - x(9000), r.right - x(9600), x(9600) - x(9000)].join(' '));
})();
)");
  const pagina_letta p = dom("?metri=12500", misurata);
  ASSERT_TRUE(p.valida());
  std::istringstream scarto(pagina_letta::attributo(p.radice(), "data-scarto"));
  double inizio = 99, fine = 99, larghezza = 0;
  scarto >> inizio >> fine >> larghezza;
  EXPECT_NEAR(inizio, 0, 1);
  EXPECT_NEAR(fine, 0, 1);
  EXPECT_GT(larghezza, 10) << "600 m of a 28 km profile";
  const auto scritti = p.cerca(p.per_id("lettura_testo"), "ul", "scritti");
  ASSERT_EQ(scritti.size(), 1u);
  EXPECT_EQ(pagina_letta::testo(p.cerca(scritti[0], "li", "").at(0)),
            "segnale di ./Valle_2417-.txt:29, scritto a 12500 m, nella cella 251 "
            "(12550\u201312600 m)");
  EXPECT_EQ(lettura(p).at(0), "cella 250, da 12500 a 12550 m");
}

// One notch of the wheel shows half the stretch, and + halves it again; -
// and 0 go back.
TEST_F(Navigatore, TheWheelAndTheKeysZoomInUsefulSteps) {
  const cartella_temporanea cartella("zoom");
  const fs::path pagina = con_script(cartella, pagina_incorporata(), "zoom.html", R"(
(function () {
  var profilo = document.getElementById('profilo'), r = profilo.getBoundingClientRect();
  var passi = [];
  function annota() { passi.push(document.getElementById('tratto_testo').textContent); }
  profilo.dispatchEvent(new WheelEvent('wheel', {deltaY: -100, clientX: r.left + r.width / 2,
                                                 clientY: r.top + r.height / 2, bubbles: true,
                                                 cancelable: true}));
  annota();
  ['+', '-', '-', '0'].forEach(function (tasto) {
    document.dispatchEvent(new KeyboardEvent('keydown', {key: tasto, bubbles: true}));
    annota();
  });
  document.documentElement.setAttribute('data-passi', passi.join('|'));
})();
)");
  const pagina_letta p = dom("", pagina);
  ASSERT_TRUE(p.valida());
  std::vector<std::string> passi;
  std::istringstream in(pagina_letta::attributo(p.radice(), "data-passi"));
  for (std::string passo; std::getline(in, passo, '|');) passi.push_back(passo);
  ASSERT_EQ(passi.size(), 5u);
  // "da 26+500 a 79+500": the metres shown.
  const auto tratto = [](const std::string& t) -> double {
    int da_km = 0, da_m = 0, a_km = 0, a_m = 0;
    if (std::sscanf(t.c_str(), "da %d+%d a %d+%d", &da_km, &da_m, &a_km, &a_m) != 4) return 0;
    return (a_km * 1000.0 + a_m) - (da_km * 1000.0 + da_m);
  };
  const double tutto = 108000 + 106000 / 50;  // where the drawings end
  EXPECT_NEAR(tratto(passi[0]), tutto / 2, 2) << passi[0];
  EXPECT_NEAR(tratto(passi[1]), tutto / 4, 2) << passi[1];
  EXPECT_NEAR(tratto(passi[2]), tutto / 2, 2) << passi[2];
  EXPECT_EQ(passi[3], "tutto il percorso");
  EXPECT_EQ(passi[4], "tutto il percorso");
}

// The readout of the graph: the train's name, the point, the stations'
// times.
std::vector<std::string> lettura_orario(const pagina_letta& p) {
  std::vector<std::string> r;
  for (const char* nome : {"h3", "p", "tr"})
    for (const auto* n : p.cerca(p.per_id("lettura_orario"), nome, ""))
      r.push_back(pagina_letta::testo(n));
  return r;
}

// One line per train; the pointer on a train's line, set by ?orario= or
// moved there as a mouse does, shows that train's name, the time of its
// line there and its times at its stations; away from every line, none.
TEST_F(Navigatore, LineGraphShowsTheTrainUnderThePointer) {
  const cartella_temporanea cartella("linea");
  const fs::path pagina = pagina_di_linea(cartella);
  const fs::path mossa = con_script(cartella, pagina, "mossa.html", R"(
(function () {
  var linea = document.querySelector('#grafico_orario polyline[data-treno="R_2"]');
  var svg = linea.ownerSVGElement, p = svg.createSVGPoint(), q = linea.points.getItem(1);
  p.x = q.x;
  p.y = q.y;
  var schermo = p.matrixTransform(svg.getScreenCTM());
  svg.dispatchEvent(new MouseEvent('mousemove', {clientX: schermo.x, clientY: schermo.y,
                                                 bubbles: true}));
})();
)");
  const struct {
    const char* caso;
    std::string domanda;
    fs::path pagina;
    std::vector<std::string> lettura;
  } casi[] = {
      {"90 at MEZZOVALLE",
       "?orario=2400,16000",
       pagina,
       {"treno 90", "16+000 alle 0:40:00", "MONTALTO0+0000:32:00", "MEZZOVALLE16+0000:40:00",
        "CAPOLINEA27+0000:50:00"}},
      {"T between stations",
       "?orario=1980,3500",
       pagina,
       {"treno T", "3+500 alle 0:33:00", "MONTALTO0+0000:30:00", "ROVET\u00d27+0000:36:00",
        "CAPOLINEA27+0000:55:00"}},
      {"the mouse on R_2 at ROVETO",
       "",
       mossa,
       {"treno R_2", "7+000 alle 0:46:00", "MONTALTO0+0000:40:00", "ROVET\u00d27+0000:46:00",
        "CAPOLINEA27+0001:05:00"}},
      {"no line there", "?orario=3800,1000", pagina, {"Puntate la linea di un treno."}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    const pagina_letta p = dom(c.domanda, c.pagina);
    ASSERT_TRUE(p.valida());
    EXPECT_EQ(p.cerca(p.per_id("grafico_orario"), "polyline", "corsa").size(), 3u);
    EXPECT_EQ(lettura_orario(p), c.lettura);
    const auto puntate = p.cerca(p.per_id("grafico_orario"), "polyline", "puntata");
    ASSERT_EQ(puntate.size(), c.lettura.size() > 1 ? 1u : 0u);
    if (!puntate.empty()) {
      EXPECT_EQ("treno " + pagina_letta::attributo(puntate[0], "data-treno"), c.lettura[0]);
    }
  }
}

// The choice of train shows that train's page: its stations, its events in
// the profile and under the pointer; the first train without a choice.
TEST_F(Navigatore, TheTrainChoiceShowsThatTrainsEvents) {
  const cartella_temporanea cartella("scelta");
  const fs::path pagina = pagina_di_linea(cartella);
  const fs::path scelta = con_script(cartella, pagina, "scelta.html", R"(
(function () {
  // Chosen once: the page the choice opens runs this too.
  if (location.search.indexOf('treno=') >= 0) return;
  var s = document.getElementById('scelta_treno');
  s.value = 'R_2';
  s.dispatchEvent(new Event('change'));
})();
)");
  const struct {
    const char* caso;
    std::string domanda;
    fs::path pagina;
    std::string treno;
    std::string seconda_stazione;
    std::size_t rallentamenti;
    std::string a_9050;  // what the readout shows in cell 181
  } casi[] = {
      {"the first", "", pagina, "90", "MEZZOVALLE", 0, "nessun evento"},
      {"T", "?treno=T", pagina, "T", "ROVET\u00d2", 1, "inizio rallentamento"},
      {"R_2", "?treno=R_2", pagina, "R_2", "ROVET\u00d2", 1, "nessun evento"},
      {"chosen in the page", "", scelta, "R_2", "ROVET\u00d2", 1, "nessun evento"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    const pagina_letta p =
        dom(c.domanda + (c.domanda.empty() ? "?" : "&") + "metri=9060", c.pagina);
    ASSERT_TRUE(p.valida());
    EXPECT_EQ(pagina_letta::attributo(p.radice(), "data-treno"), c.treno);
    const auto titoli = p.cerca(p.per_id("vista_treno"), "h1", "");
    ASSERT_EQ(titoli.size(), 1u);
    EXPECT_EQ(pagina_letta::testo(titoli[0]), "L \u00b7 treno " + c.treno);
    const auto righe = p.cerca(p.per_id("stazioni"), "tr", "riga_stazione");
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(pagina_letta::testo(p.cerca(righe[1], "td", "").at(1)), c.seconda_stazione);
    EXPECT_EQ(p.cerca(p.per_id("profilo"), "rect", "rallentamento_zona").size(), c.rallentamenti);
    const std::vector<std::string> l = lettura(p);
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[1], c.a_9050);
  }
}

// A train's page put back together from what the line's page shares and
// what its template holds is the train's own page: the same readout data,
// the same shapes and texts in the plan and the profile, the same stations
// and messages. Each train, the
// first (whose template shares everything) and the others.
TEST_F(Navigatore, TheLinePageRebuildsEachTrainsOwnPage) {
  const cartella_temporanea cartella("ricomposta");
  const fs::path linea = pagina_di_linea(cartella);
  // A fingerprint of what was drawn: its length and an FNV-1a hash.
  const std::string impronta = R"(
(function () {
  var testo = JSON.stringify(JSON.parse(document.getElementById('dati').textContent));
  document.querySelectorAll('#pianta *, #profilo *').forEach(function (e) {
    if (e.namespaceURI !== 'http://www.w3.org/2000/svg') return;
    testo += '\n' + e.tagName + ' ' + (e.getAttribute('id') || '') + ' ' +
             (e.getAttribute('d') || e.getAttribute('points') || '') + ' ' +
             (e.tagName === 'text' ? e.textContent : '');
  });
  document.querySelectorAll('#stazioni td, #messaggi li').forEach(function (e) {
    testo += '\n' + e.textContent;
  });
  var h = 0x811c9dc5;
  for (var i = 0; i < testo.length; i++) h = Math.imul(h ^ testo.charCodeAt(i), 16777619) >>> 0;
  document.documentElement.setAttribute('data-impronta', testo.length + ' ' + h);
})();
)";
  const fs::path linea_misurata = con_script(cartella, linea, "linea_misurata.html", impronta);
  for (const prove::treno_di_prova& t : prove::tre_treni()) {
    SCOPED_TRACE(t.nome);
    const auto e =
        prove::esegui({COMPATTATORE_EXE, "disegna", ".", "L", t.nome, "-q"}, cartella.percorso());
    ASSERT_EQ(e.stato, 0) << e.errori;
    const fs::path propria = con_script(cartella, cartella.percorso() / ("L_" + t.nome + ".html"),
                                        "propria_" + t.nome + ".html", impronta);
    const pagina_letta sola = dom("", propria);
    const pagina_letta nella_linea = dom("?treno=" + t.nome, linea_misurata);
    ASSERT_TRUE(sola.valida() && nella_linea.valida());
    const std::string attesa = pagina_letta::attributo(sola.radice(), "data-impronta");
    EXPECT_GT(attesa.size(), 2u);
    EXPECT_EQ(pagina_letta::attributo(nella_linea.radice(), "data-impronta"), attesa);
  }
}

// The line's page at 1280x900, kept as schermate/linea.png: the graph's
// three lines in their colours, where the page says the graph stands.
TEST_F(Navigatore, LinePageScreenshot) {
  const cartella_temporanea cartella("schermata");
  const fs::path pagina = pagina_di_linea(cartella);
  const pagina_letta p = dom("?orario=2400,16000", pagina);
  ASSERT_TRUE(p.valida());
  const riquadro grafico =
      leggi_riquadro(pagina_letta::attributo(p.radice(), "data-riquadro-orario"));
  ASSERT_GT(grafico.l, 600);
  const fs::path cartella_schermate = fs::path(COMPATTATORE_CARTELLA_PROVE) / "schermate";
  fs::create_directories(cartella_schermate);
  const fs::path png = cartella_schermate / "linea.png";
  fs::remove(png);
  const prove::esito_processo e =
      chromium({"--screenshot=" + png.string()}, "?orario=2400,16000", pagina);
  ASSERT_EQ(e.stato, 0) << e.errori;
  const std::optional<schermata> s = leggi_png(png);
  ASSERT_TRUE(s);
  const struct {
    const char* cosa;
    rgb colore;
  } colori[] = {
      {"first train", {0x15, 0x65, 0xc0}},
      {"second train", {0xc6, 0x28, 0x28}},
      {"third train", {0x2e, 0x7d, 0x32}},
  };
  for (const auto& c : colori) EXPECT_GE(conta_colore(*s, grafico, c.colore), 150) << c.cosa;
}

}  // namespace
}  // namespace compattatore
