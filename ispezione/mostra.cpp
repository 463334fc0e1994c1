/*
 * Turns a grid, a service table or a track read back into one neutral description: summary fields,
 * notes and rows, each row carrying named groups of fields. The same description is then written
 * as text lines or as JSON. For the grid, cells with an event get a row each, while runs of cells
 * sharing their track features fold into one row. For the table, each non-empty slot is listed
 * with its role and, when the grid is given, the cell that names it. For the track, metres are
 * sampled at a step or segments are listed.
 */
#include "ispezione/mostra.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "ispezione/formato.h"
#include "ispezione/tratti.h"
#include "model/descrizione_campi.h"
#include "model/testo_valori.h"
#include "output/file_tabella.h"

namespace compattatore {

namespace {

// Copies each described field into owned strings, keeping its value and unit.
std::vector<campo_mostrato> mostrati(const std::vector<campo_descritto>& campi) {
  std::vector<campo_mostrato> out;
  out.reserve(campi.size());
  for (const campo_descritto& c : campi)
    out.push_back({std::string(c.nome), c.valore, std::string(c.unita)});
  return out;
}

campo_mostrato intero(std::string nome, std::int64_t v, std::string unita = "") {
  return {std::move(nome), v, std::move(unita)};
}

// A negative decimali asks for the shortest form in testo_valore; mostra_tracciato passes -1 for
// curvature.
campo_mostrato reale_mostrato(std::string nome, double v, int decimali, std::string unita) {
  return {std::move(nome), v, std::move(unita), decimali};
}

// A cell gets a row of its own when any event datum is set or when it is the marked cell.
bool ha_evento(std::size_t indice, const cella& c) {
  return c.tipo_cella != cella_vuota || c.avviso != 0 || c.tempo_segnale != 0 || c.dato_1 != 0 ||
         c.dato_2 != 0 || c.dato_3 != 0 || c.dato_4 != 0 || indice == cella_marcata;
}

// Cells fold into one run only while all four of these track features are equal.
bool stessi_tratti(const cella& a, const cella& b) {
  return a.tipo_montagna == b.tipo_montagna && a.velocita_linea == b.velocita_linea &&
         a.pendenza == b.pendenza && a.aderenza == b.aderenza;
}

// The event's fields of a cell; a free cell shows what it carries besides.
std::vector<campo_mostrato> campi_evento_cella(std::size_t indice, const cella& c) {
  std::vector<campo_mostrato> campi = mostrati(campi_evento(c));
  // The marked cell adds its marking fields; any other cell with no event fields but nonzero data
  // shows the raw data.
  if (indice == cella_marcata) {
    for (const campo_mostrato& m : mostrati(campi_marca(c))) campi.push_back(m);
  } else if (campi.empty() && (c.dato_1 != 0 || c.dato_2 != 0 || c.dato_3 != 0 || c.dato_4 != 0)) {
    campi = mostrati(campi_dati(c));
  }
  return campi;
}

riga_mostrata riga_cella(std::size_t primo, std::size_t ultimo, const cella& c,
                         const tabella_letta* tabella) {
  riga_mostrata r;
  r.oggetto = primo == ultimo ? "cella" : "celle";
  r.primo = static_cast<std::int64_t>(primo);
  r.ultimo = static_cast<std::int64_t>(ultimo);
  // The metres run from the start of the first cell to the start of the cell after the last.
  r.metri = std::array<std::int64_t, 2>{inizio_cella(r.primo), inizio_cella(r.ultimo + 1)};
  r.genere = nome_tipo_cella(c.tipo_cella);
  // Sign and stop cells name a table slot in dato_1; without a table, or with a slot out of range,
  // the row has no text.
  if (c.tipo_cella == cella_cartello || c.tipo_cella == cella_fermata)
    r.testo = testo_voce(tabella, c.dato_1);
  std::vector<campo_mostrato> evento = campi_evento_cella(primo, c);
  if (!evento.empty()) r.gruppi.push_back({"evento", std::move(evento)});
  r.gruppi.push_back({"tratto", mostrati(campi_tratto(c))});
  return r;
}

// True when the text is non-empty and clearing it leaves a default entry.
bool solo_testo(const voce_servizio& v) {
  voce_servizio senza_testo = v;
  senza_testo.testo.clear();
  return !v.testo.empty() && senza_testo == voce_servizio{};
}

// The first cell of a given type whose dato_1 names `voce`.
std::optional<std::size_t> cella_con_voce(const std::vector<cella>& celle, std::uint8_t tipo,
                                          int voce) {
  for (std::size_t k = 0; k < celle.size(); ++k)
    if (celle[k].tipo_cella == tipo && celle[k].dato_1 == voce) return k;
  return std::nullopt;
}

std::string testo_valore(const campo_mostrato& c) {
  if (const auto* i = std::get_if<std::int64_t>(&c.valore))
    return c.unita == "s" ? orario_completo(*i) : std::to_string(*i);
  const double v = std::get<double>(c.valore);
  return c.decimali < 0 ? reale_breve(v) : numero(v, c.decimali);
}

nlohmann::json json_valore(const campo_mostrato& c) {
  if (const auto* i = std::get_if<std::int64_t>(&c.valore)) return *i;
  const double v = std::get<double>(c.valore);
  // JSON has no NaN nor infinity: a damaged track's values go as text.
  if (!std::isfinite(v)) return reale_breve(v);
  return v;
}

// "nome valore unita".
std::string testo_campo(const campo_mostrato& c) {
  std::string t = c.nome + " " + testo_valore(c);
  if (!c.unita.empty() && c.unita != "s") t += " " + c.unita;
  return t;
}

std::string intestazione(const file_mostrato& f) {
  std::string t = nome_genere(f.genere);
  // Gives "kind: field, field" on one line.
  for (std::size_t i = 0; i < f.sommario.size(); ++i)
    t += (i == 0 ? ": " : ", ") + testo_campo(f.sommario[i]);
  return t + "\n";
}

}  // namespace

std::optional<std::string> testo_voce(const tabella_letta* t, std::int64_t voce) {
  // A damaged cell may hold any dato_1, so the slot is range-checked before indexing.
  if (t == nullptr || voce < 0 || voce >= numero_voci) return std::nullopt;
  return utf8_da_1252((*t)[static_cast<std::size_t>(voce)].testo);
}

int primo_cartello(const tabella_letta& t, const std::vector<cella>* celle) {
  if (celle != nullptr) return primo_cartello(*celle);
  // Without the grid, the walk starts just past slot_primo_cartello and moves down while the slot
  // before holds only text, stopping at 1. If slot_primo_cartello holds more than text, the result
  // is slot_primo_cartello + 1, meaning no sign texts.
  int primo = slot_primo_cartello + 1;
  while (primo > 1 && solo_testo(t[static_cast<std::size_t>(primo - 1)])) --primo;
  return primo;
}

file_mostrato mostra_griglia(const std::vector<cella>& celle, const tabella_letta* tabella,
                             const opzioni_mostra& o) {
  file_mostrato f;
  f.genere = genere_file::griglia;
  const auto n = static_cast<std::int64_t>(celle.size());
  f.sommario = {intero("celle", n), intero("lunghezza", n * metri_cella, "m")};
  std::int64_t da = 0;
  std::int64_t a = n - 1;
  // The requested range is clamped to the grid; if it lies outside, a < da and no row is made.
  if (o.celle) {
    da = std::max<std::int64_t>(o.celle->first, 0);
    a = std::min<std::int64_t>(o.celle->second, n - 1);
  }
  std::optional<std::size_t> inizio_tratto;  // first cell of the run being folded
  // Emits the open run as one row from its first cell to fine, showing the first cell's content,
  // then leaves no run open.
  const auto chiudi_tratto = [&](std::size_t fine) {
    if (!inizio_tratto) return;
    f.righe.push_back(riga_cella(*inizio_tratto, fine, celle[*inizio_tratto], tabella));
    inizio_tratto.reset();
  };
  for (std::int64_t i = da; i <= a; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const cella& c = celle[k];
    // For example, cells 0 to 2 alike with no event and cell 3 with one give "celle 0-2" and
    // "cella 3".
    if (o.tutte || ha_evento(k, c)) {
      chiudi_tratto(k - 1);
      f.righe.push_back(riga_cella(k, k, c, tabella));
    } else if (c == cella{}) {
      chiudi_tratto(k - 1);
    } else if (!inizio_tratto || !stessi_tratti(celle[*inizio_tratto], c)) {
      chiudi_tratto(k - 1);
      inizio_tratto = k;
    }
  }
  // Closes the run still open at the end of the range.
  if (a >= da) chiudi_tratto(static_cast<std::size_t>(a));
  return f;
}

file_mostrato mostra_tabella(const tabella_letta& t, const std::vector<cella>* celle) {
  file_mostrato f;
  f.genere = genere_file::tabella;
  std::size_t testi = 0;
  // The total text length, not the slot count alone, gives the file's size.
  for (const voce_servizio& v : t) testi += v.testo.size();
  f.sommario = {intero("voci", numero_voci),
                intero("byte", static_cast<std::int64_t>(dimensione_file_tabella(testi)))};
  const int cartelli = primo_cartello(t, celle);
  // The note appears only when the sign texts were guessed from the table alone.
  if (celle == nullptr && cartelli <= slot_primo_cartello)
    f.note.push_back("senza la griglia, le voci da " + std::to_string(cartelli) + " a " +
                     std::to_string(slot_primo_cartello) +
                     " sono prese per testi di cartelli perche' hanno solo il testo");
  for (int slot = 0; slot < numero_voci; ++slot) {
    const voce_servizio& v = t[static_cast<std::size_t>(slot)];
    if (v == voce_servizio{}) continue;
    riga_mostrata r;
    r.oggetto = "voce";
    r.primo = r.ultimo = slot;
    r.genere = ruolo_voce(slot, cartelli);
    if (!v.testo.empty()) r.testo = utf8_da_1252(v.testo);
    std::vector<campo_mostrato> campi = mostrati(campi_voce(slot, cartelli, v));
    if (!campi.empty()) r.gruppi.push_back({"campi", std::move(campi)});
    // Slots from cartelli up are sign texts, searched among sign cells; earlier ones are searched
    // among stop cells.
    if (celle != nullptr && slot >= 1 && slot <= slot_primo_cartello) {
      const bool cartello = slot >= cartelli;
      const std::optional<std::size_t> k =
          cella_con_voce(*celle, cartello ? cella_cartello : cella_fermata, slot);
      if (k)
        r.gruppi.push_back({"griglia",
                            {intero(cartello ? "cella del cartello" : "cella di fermata",
                                    static_cast<std::int64_t>(*k))}});
    }
    f.righe.push_back(std::move(r));
  }
  return f;
}

file_mostrato mostra_tracciato(const tracciato_letto& t, const opzioni_mostra& o) {
  file_mostrato f;
  f.genere = genere_file::tracciato;
  f.sommario = {intero("ultimo metro", t.ultimo_metro),
                intero("elementi", static_cast<std::int64_t>(t.numero_elementi()))};
  if (o.passo > 0) {
    // The step is capped at the last metre, so it is always shown, and then m passes it to end the
    // loop; with ultimo_metro 25 and passo 10, the rows are 0, 10, 20 and 25.
    for (std::int64_t m = 0; m <= t.ultimo_metro;
         m = m == t.ultimo_metro ? m + 1 : std::min<std::int64_t>(m + o.passo, t.ultimo_metro)) {
      riga_mostrata r;
      r.oggetto = "metro";
      r.primo = r.ultimo = m;
      const auto metro = static_cast<std::int32_t>(m);
      if (t.ha_punto(metro)) {
        r.gruppi.push_back(
            {"campi",
             {reale_mostrato("x", t.x[static_cast<std::size_t>(m)].valore, 3, "m"),
              reale_mostrato("y", t.y[static_cast<std::size_t>(m)].valore, 3, "m")}});
      } else {
        r.genere = "vuoto";
      }
      f.righe.push_back(std::move(r));
    }
    return f;
  }
  for (const tratto_letto& tr : tratti(t)) {
    riga_mostrata r;
    r.oggetto = "metri";
    r.primo = tr.primo;
    r.ultimo = tr.ultimo;
    r.genere = nome_tratto(tr);
    std::vector<campo_mostrato> campi;
    if (tr.genere == genere_tratto::curva) {
      // A zero grade is left out, and the radius is the reciprocal of the absolute curvature
      // rounded by nearest.
      const int grado = grado_curva(tr.curvatura);
      if (grado != 0) campi.push_back(intero("grado", grado));
      campi.push_back(
          reale_mostrato("curvatura", curvatura_mostrata(tr.curvatura), -1, "per metro"));
      campi.push_back(intero("raggio", nearest(1 / std::fabs(tr.curvatura)), "m"));
    }
    // Empty segments get no field group, only their range and kind.
    if (tr.genere != genere_tratto::vuoto) {
      campi.push_back(reale_mostrato("direzione entrata", tr.direzione_entrata, 4, "gradi"));
      campi.push_back(reale_mostrato("direzione uscita", tr.direzione_uscita, 4, "gradi"));
      campi.push_back(reale_mostrato("x fine", tr.x_fine, 3, "m"));
      campi.push_back(reale_mostrato("y fine", tr.y_fine, 3, "m"));
      r.gruppi.push_back({"campi", std::move(campi)});
    }
    f.righe.push_back(std::move(r));
  }
  return f;
}

std::string testo_riga(const riga_mostrata& r) {
  std::string t = r.oggetto + " " + std::to_string(r.primo);
  if (r.ultimo != r.primo) t += "-" + std::to_string(r.ultimo);
  if (r.metri)
    t += ", " + std::to_string((*r.metri)[0]) + "-" + std::to_string((*r.metri)[1]) + " m";
  if (!r.genere.empty()) t += ", " + r.genere;
  if (r.testo) t += " " + tra_virgolette(*r.testo);
  for (std::size_t g = 0; g < r.gruppi.size(); ++g) {
    // Groups are separated by "; " and fields within a group by ", ".
    t += g == 0 ? ": " : "; ";
    const std::vector<campo_mostrato>& campi = r.gruppi[g].campi;
    for (std::size_t i = 0; i < campi.size(); ++i)
      t += (i == 0 ? "" : ", ") + testo_campo(campi[i]);
  }
  return t;
}

std::string testo_mostrato(const std::vector<file_mostrato>& file) {
  std::string t;
  for (const file_mostrato& f : file) {
    // The "file NAME" header appears only when several files are shown.
    if (file.size() > 1) t += "file " + f.nome + "\n";
    t += intestazione(f);
    for (const std::string& n : f.note) t += "nota: " + n + "\n";
    for (const riga_mostrata& r : f.righe) t += testo_riga(r) + "\n";
  }
  return t;
}

std::string json_mostrato(const std::vector<file_mostrato>& file) {
  // ordered_json keeps the keys in insertion order, so each file reads file, genere, sommario,
  // note, unita, righe.
  nlohmann::ordered_json tutti = nlohmann::ordered_json::array();
  for (const file_mostrato& f : file) {
    nlohmann::ordered_json j;
    j["file"] = f.nome;
    j["genere"] = nome_genere(f.genere);
    nlohmann::ordered_json unita = nlohmann::ordered_json::object();
    // Builds a group's object and records each field's unit in the file's single "unita" object; a
    // field name seen with two units keeps the last one.
    const auto campi = [&unita](const std::vector<campo_mostrato>& cc) {
      nlohmann::ordered_json o = nlohmann::ordered_json::object();
      for (const campo_mostrato& c : cc) {
        o[c.nome] = json_valore(c);
        if (!c.unita.empty()) unita[c.nome] = c.unita;
      }
      return o;
    };
    j["sommario"] = campi(f.sommario);
    j["note"] = f.note;
    nlohmann::ordered_json righe = nlohmann::ordered_json::array();
    for (const riga_mostrata& r : f.righe) {
      nlohmann::ordered_json jr;
      jr["oggetto"] = r.oggetto;
      jr["primo"] = r.primo;
      jr["ultimo"] = r.ultimo;
      if (r.metri) jr["metri"] = *r.metri;
      if (!r.genere.empty()) jr["genere"] = r.genere;
      if (r.testo) jr["testo"] = *r.testo;
      for (const gruppo_mostrato& g : r.gruppi) jr[g.nome] = campi(g.campi);
      righe.push_back(std::move(jr));
    }
    // Set after the rows, so it holds the units of the summary and of every group.
    j["unita"] = std::move(unita);
    j["righe"] = std::move(righe);
    tutti.push_back(std::move(j));
  }
  // One-space indent and no ASCII escaping; invalid UTF-8 is replaced rather than thrown on.
  return tutti.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace compattatore
