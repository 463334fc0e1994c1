#include "ispezione/confronto.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "ispezione/formato.h"
#include "ispezione/mostra.h"
#include "ispezione/tratti.h"
#include "model/descrizione_campi.h"
#include "model/oggetti_ferroviari.h"
#include "model/testo_valori.h"
#include "output/marcatura.h"

namespace compattatore {

namespace {

constexpr std::string_view freccia = " → ";
constexpr std::string_view trattino = "–";

// Lines come out by group, then along the route.
enum gruppo_differenza { generale = 0, lungo_la_linea = 1, del_tracciato = 2 };

struct differenza {
  int gruppo;
  std::int64_t chiave;
  std::string testo;
};

using campi = std::vector<campo_descritto>;

// Cells where what an edit brings with it may fall.
class zone {
 public:
  void aggiungi(const zona_celle& z) { zone_.push_back(z); }
  bool contiene(std::int64_t k) const {
    return std::any_of(zone_.begin(), zone_.end(),
                       [k](const zona_celle& z) { return z.contiene(k); });
  }

 private:
  std::vector<zona_celle> zone_;
};

std::string metri(std::int64_t m) {
  return std::to_string(m) + " m";
}

std::string tratto_metri(std::int64_t da, std::int64_t a) {
  return std::to_string(da) + std::string(trattino) + std::to_string(a) + " m";
}

std::string valore(std::int64_t v, std::string_view unita) {
  return unita == "s" ? orario_breve(v) : std::to_string(v);
}

std::string con_unita(const campo_descritto& c) {
  std::string t = std::string(c.nome) + " " + valore(c.valore, c.unita);
  if (!c.unita.empty() && c.unita != "s") t += " " + std::string(c.unita);
  return t;
}

std::string elenco(const campi& cc) {
  std::string t;
  for (const campo_descritto& c : cc) t += (t.empty() ? "" : ", ") + con_unita(c);
  return t;
}

std::string cambio(std::string_view nome, const std::string& a, const std::string& b,
                   std::string_view unita = "") {
  std::string t = std::string(nome) + " " + a + std::string(freccia) + b;
  if (!unita.empty()) t += " " + std::string(unita);
  return t;
}

// The fields that differ, "nome a → b"; two lists of other names side by side.
std::string cambi(const campi& a, const campi& b) {
  bool stessi_nomi = a.size() == b.size();
  for (std::size_t i = 0; stessi_nomi && i < a.size(); ++i)
    stessi_nomi = a[i].nome == b[i].nome && a[i].unita == b[i].unita;
  if (!stessi_nomi) return "(" + elenco(a) + ")" + std::string(freccia) + "(" + elenco(b) + ")";
  std::string t;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].valore == b[i].valore) continue;
    const std::string_view unita = a[i].unita == "s" ? "" : a[i].unita;
    t += (t.empty() ? "" : ", ") +
         cambio(a[i].nome, valore(a[i].valore, a[i].unita), valore(b[i].valore, b[i].unita), unita);
  }
  return t;
}

// ---- The grid's railway objects, as compared ---------------------------------

// A point event, or a whole slowdown at its start cell.
struct evento {
  std::size_t cella = 0;
  std::uint8_t tipo = 0;
  campi valori;
  std::optional<std::string> testo;  // a text board's text, when the table is known
  // Where what it brings with it falls: the cells its record wrote and the
  // check points the marking pass puts for it.
  std::vector<zona_celle> zone;

  bool stessi_valori(const evento& o) const { return valori == o.valori && testo == o.testo; }
};

struct eventi_della_griglia {
  std::map<std::uint8_t, std::vector<evento>> per_tipo;  // in cell order
  std::map<std::int32_t, fermata> fermate;               // by station slot
};

// Where an author places the event: p lands in cell nearest(p/50 + 1), a
// check point in nearest(p/50).
std::int64_t posizione(const evento& e) {
  const auto c = static_cast<std::int64_t>(e.cella);
  return e.tipo == cella_abbattimento || e.tipo == cella_abbattimento_nullo ? inizio_cella(c)
                                                                            : inizio_cella(c - 1);
}

eventi_della_griglia leggi_eventi(const std::vector<cella>& celle, const tabella_letta* tabella) {
  const oggetti_ferroviari o = trova_oggetti(celle, tabella);
  eventi_della_griglia s;
  for (const rallentamento& r : o.rallentamenti)
    s.per_tipo[cella_inizio_rallentamento].push_back({static_cast<std::size_t>(r.inizio),
                                                      cella_inizio_rallentamento,
                                                      campi_rallentamento(r),
                                                      std::nullopt,
                                                      {r.zona(), zona_marcatura_rallentamento(r)}});
  for (const evento_puntuale& p : o.eventi) {
    evento e{static_cast<std::size_t>(p.cella),
             p.tipo,
             campi_evento(celle[static_cast<std::size_t>(p.cella)]),
             std::nullopt,
             {p.zona, zona_marcatura_evento(p.cella)}};
    if (p.testo) {
      // Slots shift when a board is added: a board is its text.
      e.testo = utf8_da_1252(*p.testo);
      e.valori.clear();
    }
    s.per_tipo[p.tipo].push_back(std::move(e));
  }
  s.fermate = o.fermate;
  return s;
}

std::string descrivi(const evento& e) {
  if (e.testo) return tra_virgolette(*e.testo);
  return "(" + elenco(e.valori) + ")";
}

// One kind of event on both sides: changed in place, moved (same values
// elsewhere, the nearest pairs first), taken away, added.
void confronta_eventi(const std::vector<evento>& a, const std::vector<evento>& b,
                      std::vector<differenza>& out, zone& z) {
  std::map<std::size_t, const evento*> in_a, in_b;
  for (const evento& e : a) in_a[e.cella] = &e;
  for (const evento& e : b) in_b[e.cella] = &e;
  const auto segna = [&z](const evento& e) {
    for (const zona_celle& zona : e.zone) z.aggiungi(zona);
  };
  std::vector<const evento*> tolti, aggiunti;
  for (const auto& [k, ea] : in_a) {
    const auto ib = in_b.find(k);
    if (ib == in_b.end()) {
      tolti.push_back(ea);
      continue;
    }
    const evento& eb = *ib->second;
    if (ea->stessi_valori(eb)) continue;
    segna(*ea);
    segna(eb);
    const std::string modifica = ea->testo && eb.testo ? cambio("testo", tra_virgolette(*ea->testo),
                                                                tra_virgolette(*eb.testo))
                                                       : cambi(ea->valori, eb.valori);
    out.push_back({lungo_la_linea, posizione(*ea),
                   metri(posizione(*ea)) + ": " + nome_evento(ea->tipo) + ": " + modifica});
  }
  for (const auto& [k, eb] : in_b)
    if (!in_a.contains(k)) aggiunti.push_back(eb);

  std::vector<std::tuple<std::int64_t, std::size_t, std::size_t>> coppie;
  for (std::size_t i = 0; i < tolti.size(); ++i)
    for (std::size_t j = 0; j < aggiunti.size(); ++j)
      if (tolti[i]->stessi_valori(*aggiunti[j]))
        coppie.emplace_back(std::abs(static_cast<std::int64_t>(tolti[i]->cella) -
                                     static_cast<std::int64_t>(aggiunti[j]->cella)),
                            i, j);
  std::sort(coppie.begin(), coppie.end());
  std::vector<bool> tolto_usato(tolti.size()), aggiunto_usato(aggiunti.size());
  for (const auto& [distanza, i, j] : coppie) {
    if (tolto_usato[i] || aggiunto_usato[j]) continue;
    tolto_usato[i] = aggiunto_usato[j] = true;
    segna(*tolti[i]);
    segna(*aggiunti[j]);
    out.push_back({lungo_la_linea, posizione(*tolti[i]),
                   metri(posizione(*tolti[i])) + ": " + nome_evento(tolti[i]->tipo) +
                       " spostato a " + metri(posizione(*aggiunti[j]))});
  }
  for (std::size_t i = 0; i < tolti.size(); ++i) {
    if (tolto_usato[i]) continue;
    segna(*tolti[i]);
    out.push_back({lungo_la_linea, posizione(*tolti[i]),
                   metri(posizione(*tolti[i])) + ": " + nome_evento(tolti[i]->tipo) + " tolto " +
                       descrivi(*tolti[i])});
  }
  for (std::size_t j = 0; j < aggiunti.size(); ++j) {
    if (aggiunto_usato[j]) continue;
    segna(*aggiunti[j]);
    out.push_back({lungo_la_linea, posizione(*aggiunti[j]),
                   metri(posizione(*aggiunti[j])) + ": " + nome_evento(aggiunti[j]->tipo) +
                       " aggiunto " + descrivi(*aggiunti[j])});
  }
}

// A check point that the marking pass may have put: speed 180, or none.
bool come_marcatura(const evento* e) {
  return e == nullptr || (e->tipo == cella_abbattimento && e->valori.size() == 1 &&
                          e->valori[0].valore == velocita_abbattimento);
}

// Check points compared after every other event: those the marking pass
// moved because of another edit are that edit's, not lines of their own.
void confronta_abbattimenti(std::vector<evento> a, std::vector<evento> b,
                            std::vector<differenza>& out, zone& z) {
  std::map<std::size_t, const evento*> in_a, in_b;
  for (const evento& e : a) in_a[e.cella] = &e;
  for (const evento& e : b) in_b[e.cella] = &e;
  std::set<std::size_t> diverse;
  for (const auto& [k, e] : in_a)
    if (!in_b.contains(k) || in_b[k]->tipo != e->tipo || !in_b[k]->stessi_valori(*e))
      diverse.insert(k);
  for (const auto& [k, e] : in_b)
    if (!in_a.contains(k)) diverse.insert(k);
  const auto trova = [](const std::map<std::size_t, const evento*>& m, std::size_t k) {
    const auto i = m.find(k);
    return i == m.end() ? nullptr : i->second;
  };
  std::set<std::size_t> della_marcatura;
  for (std::size_t k : diverse) {
    if (come_marcatura(trova(in_a, k)) && come_marcatura(trova(in_b, k)))
      della_marcatura.insert(k);
    else
      z.aggiungi(zona_marcatura_evento(static_cast<std::int64_t>(k)));
  }
  const auto togli = [&](std::vector<evento>& v) {
    std::erase_if(v, [&](const evento& e) {
      return della_marcatura.contains(e.cella) && z.contiene(static_cast<std::int64_t>(e.cella));
    });
  };
  togli(a);
  togli(b);
  for (const std::uint8_t tipo :
       {std::uint8_t{cella_abbattimento}, std::uint8_t{cella_abbattimento_nullo}}) {
    std::vector<evento> da_a, da_b;
    std::copy_if(a.begin(), a.end(), std::back_inserter(da_a),
                 [tipo](const evento& e) { return e.tipo == tipo; });
    std::copy_if(b.begin(), b.end(), std::back_inserter(da_b),
                 [tipo](const evento& e) { return e.tipo == tipo; });
    confronta_eventi(da_a, da_b, out, z);
  }
}

// The stretch values: runs of cells that changed from one same value to
// another same value.
struct campo_tratto {
  const char* nome;
  std::int64_t (*valore)(const cella&);
  const char* unita;
  bool montagna;
};

const campo_tratto campi_tratto_confrontati[] = {
    {"velocita di linea",
     [](const cella& c) -> std::int64_t { return velocita_kmh(c.velocita_linea); }, "km/h", false},
    {"pendenza", [](const cella& c) -> std::int64_t { return pendenza_per_mille(c.pendenza); }, "",
     false},
    {"aderenza", [](const cella& c) -> std::int64_t { return c.aderenza; }, "%", false},
    {"tipo di montagna", [](const cella& c) -> std::int64_t { return c.tipo_montagna; }, "", true},
};

// Past the route's end the fills only carry their last value on, and the
// grid's last three cells keep 0: there a cell tells something only where a
// record put a value that differs from that.
class oltre_la_fine {
 public:
  oltre_la_fine(const std::vector<cella>& celle, std::int64_t prima_oltre)
      : celle_(celle), prima_oltre_(prima_oltre) {}

  bool dentro(std::size_t k) const { return static_cast<std::int64_t>(k) < prima_oltre_; }
  // Whether cell k, past the end, holds a value of `campo` a record put there.
  bool da_un_record(std::size_t k, const campo_tratto& campo) const {
    if (dentro(k) || campo.montagna) return true;
    const std::int64_t v = campo.valore(celle_[k]);
    const auto ultima = static_cast<std::size_t>(std::max<std::int64_t>(prima_oltre_ - 1, 0));
    if (ultima < celle_.size() && v == campo.valore(celle_[ultima])) return false;
    return !(k + celle_finali_vuote >= celle_.size() && v == campo.valore(cella{}));
  }

 private:
  static constexpr std::size_t celle_finali_vuote = 3;
  const std::vector<cella>& celle_;
  std::int64_t prima_oltre_;
};

void confronta_tratti(const std::vector<cella>& a, const std::vector<cella>& b, std::size_t n,
                      const oltre_la_fine& oltre_a, const oltre_la_fine& oltre_b,
                      std::vector<differenza>& out, zone& montagna_cambiata) {
  for (const campo_tratto& campo : campi_tratto_confrontati) {
    // Within both routes, or where a record put a value past an end.
    const auto conta = [&](std::size_t k) {
      return (oltre_a.dentro(k) && oltre_b.dentro(k)) ||
             (!oltre_a.dentro(k) && oltre_a.da_un_record(k, campo)) ||
             (!oltre_b.dentro(k) && oltre_b.da_un_record(k, campo));
    };
    for (std::size_t k = 0; k < n;) {
      const std::int64_t va = campo.valore(a[k]);
      const std::int64_t vb = campo.valore(b[k]);
      if (va == vb || !conta(k)) {
        ++k;
        continue;
      }
      std::size_t fine = k + 1;
      while (fine < n && campo.valore(a[fine]) == va && campo.valore(b[fine]) == vb && conta(fine))
        ++fine;
      const auto da = static_cast<std::int64_t>(k);
      const auto a_cella = static_cast<std::int64_t>(fine) - 1;
      if (campo.montagna) montagna_cambiata.aggiungi({da, a_cella});
      std::string t = std::string(campo.nome) + " " +
                      tratto_metri(inizio_cella(da), inizio_cella(a_cella + 1)) + ": " +
                      std::to_string(va) + std::string(freccia) + std::to_string(vb);
      if (*campo.unita != '\0') t += " " + std::string(campo.unita);
      out.push_back({lungo_la_linea, inizio_cella(da), std::move(t)});
      k = fine;
    }
  }
}

// Mountain markers that came or went, one line per mountain stretch; not
// those an event took the place of, nor those of a stretch whose type
// changed.
void confronta_segni(const std::vector<cella>& a, const std::vector<cella>& b, std::size_t n,
                     const zone& montagna_cambiata, std::vector<differenza>& out) {
  std::size_t k = 0;
  while (k < n) {
    const auto in_montagna = [&](std::size_t i) {
      return a[i].tipo_montagna != 0 || b[i].tipo_montagna != 0 ||
             a[i].tipo_cella == cella_montagna || b[i].tipo_cella == cella_montagna;
    };
    if (!in_montagna(k)) {
      ++k;
      continue;
    }
    std::optional<std::size_t> primo;
    std::size_t ultimo = 0;
    int aggiunti = 0;
    int tolti = 0;
    for (; k < n && in_montagna(k); ++k) {
      const bool in_a = a[k].tipo_cella == cella_montagna;
      const bool in_b = b[k].tipo_cella == cella_montagna;
      if (in_a == in_b || !cella_libera(in_a ? b[k] : a[k]) ||
          montagna_cambiata.contiene(static_cast<std::int64_t>(k)))
        continue;
      if (!primo) primo = k;
      ultimo = k;
      ++(in_b ? aggiunti : tolti);
    }
    if (!primo) continue;
    std::string quanti;
    if (aggiunti > 0)
      quanti += std::to_string(aggiunti) + (aggiunti == 1 ? " aggiunto" : " aggiunti");
    if (tolti > 0)
      quanti +=
          (quanti.empty() ? "" : ", ") + std::to_string(tolti) + (tolti == 1 ? " tolto" : " tolti");
    const auto da = static_cast<std::int64_t>(*primo);
    const auto fino = static_cast<std::int64_t>(ultimo);
    out.push_back({lungo_la_linea, inizio_cella(da),
                   "segni di montagna " + tratto_metri(inizio_cella(da), inizio_cella(fino + 1)) +
                       ": " + quanti});
  }
}

campi dati_liberi(std::size_t k, const cella& c) {
  if (k == cella_marcata) return campi_marca(c);
  return campi_dati(c);
}

// What the table says of the stations, for the grid's stops: which changed.
using stazioni_cambiate = std::set<std::int64_t>;

void confronta_griglie(const std::vector<cella>& a, const std::vector<cella>& b,
                       const tabella_letta* ta, const tabella_letta* tb,
                       const stazioni_cambiate& cambiate, std::vector<differenza>& out) {
  const auto lunghezza = [](const tabella_letta* t) -> std::optional<std::int32_t> {
    if (t == nullptr) return std::nullopt;
    return (*t)[slot_treno].valore_2;
  };
  const oltre_la_fine oltre_a(a, prima_cella_oltre_il_percorso(a.size(), lunghezza(ta)));
  const oltre_la_fine oltre_b(b, prima_cella_oltre_il_percorso(b.size(), lunghezza(tb)));
  const bool con_tabelle = ta != nullptr && tb != nullptr;
  if (a.size() != b.size())
    out.push_back({generale, -1,
                   cambio("griglia: celle", std::to_string(a.size()), std::to_string(b.size()))});
  const std::size_t n = std::min(a.size(), b.size());
  eventi_della_griglia sa = leggi_eventi(a, con_tabelle ? ta : nullptr);
  eventi_della_griglia sb = leggi_eventi(b, con_tabelle ? tb : nullptr);
  zone z;
  std::set<std::uint8_t> tipi;
  for (const auto& [t, v] : sa.per_tipo) tipi.insert(t);
  for (const auto& [t, v] : sb.per_tipo) tipi.insert(t);
  for (std::uint8_t t : tipi)
    if (t != cella_abbattimento && t != cella_abbattimento_nullo)
      confronta_eventi(sa.per_tipo[t], sb.per_tipo[t], out, z);

  // Stops, by station: one that moved with its station is the station's.
  const auto fermata_di = [](const eventi_della_griglia& s, std::int32_t slot) {
    const auto f = s.fermate.find(slot);
    return f == s.fermate.end() ? nullptr : &f->second;
  };
  std::set<std::int32_t> stazioni;
  for (const auto& [i, f] : sa.fermate) stazioni.insert(i);
  for (const auto& [i, f] : sb.fermate) stazioni.insert(i);
  for (std::int32_t i : stazioni) {
    const fermata* fa = fermata_di(sa, i);
    const fermata* fb = fermata_di(sb, i);
    if (fa != nullptr && fb != nullptr && fa->cella == fb->cella) continue;
    for (const fermata* f : {fa, fb})
      if (f != nullptr) z.aggiungi(f->zona);
    if (con_tabelle && cambiate.contains(i)) continue;
    const std::string stazione = "stazione " + std::to_string(i) + ": fermata ";
    const auto m = [](const fermata* f) { return metri(inizio_cella(f->cella)); };
    std::string t;
    if (fa != nullptr && fb != nullptr)
      t = stazione + "spostata da " + m(fa) + " a " + m(fb);
    else if (fa != nullptr)
      t = stazione + "tolta a " + m(fa);
    else
      t = stazione + "aggiunta a " + m(fb);
    out.push_back({lungo_la_linea, inizio_cella((fa != nullptr ? fa : fb)->cella), t});
  }

  const auto abbattimenti = [](eventi_della_griglia& s) {
    std::vector<evento> v = s.per_tipo[cella_abbattimento];
    for (const evento& e : s.per_tipo[cella_abbattimento_nullo]) v.push_back(e);
    return v;
  };
  confronta_abbattimenti(abbattimenti(sa), abbattimenti(sb), out, z);

  zone montagna_cambiata;
  confronta_tratti(a, b, n, oltre_a, oltre_b, out, montagna_cambiata);
  confronta_segni(a, b, n, montagna_cambiata, out);

  for (std::size_t k = 0; k < n; ++k) {
    const auto ik = static_cast<std::int64_t>(k);
    if (a[k].avviso != b[k].avviso && !z.contiene(ik))
      out.push_back({lungo_la_linea, inizio_cella(ik),
                     metri(inizio_cella(ik)) + ": " +
                         cambio("codice di avviso", std::to_string(a[k].avviso),
                                std::to_string(b[k].avviso))});
    // What a free cell carries besides its type: cell 1's mark and check code.
    if (a[k].tipo_cella == b[k].tipo_cella && cella_libera(a[k])) {
      const campi va = dati_liberi(k, a[k]);
      const campi vb = dati_liberi(k, b[k]);
      if (va != vb)
        out.push_back({k == cella_marcata ? generale : lungo_la_linea, inizio_cella(ik),
                       "cella " + std::to_string(k) + ": " + cambi(va, vb)});
    }
  }
}

// ---- The service table ------------------------------------------------------

bool vuota(const voce_servizio& v) {
  return v == voce_servizio{};
}

std::string nome_stazione(const voce_servizio& v) {
  return v.testo.empty() ? "" : " " + utf8_da_1252(v.testo);
}

void confronta_stazioni(const tabella_letta& a, const tabella_letta& b, int ca, int cb,
                        std::vector<differenza>& out, stazioni_cambiate& cambiate) {
  for (int i = 1; i < std::max(ca, cb); ++i) {
    const voce_servizio& va = a[static_cast<std::size_t>(i)];
    const voce_servizio& vb = b[static_cast<std::size_t>(i)];
    const bool in_a = i < ca && !vuota(va);
    const bool in_b = i < cb && !vuota(vb);
    if (!in_a && !in_b) continue;
    if (in_a && in_b && va == vb) continue;
    cambiate.insert(i);
    const std::string stazione = "stazione " + std::to_string(i);
    if (!in_b) {
      out.push_back(
          {lungo_la_linea, va.valore_3,
           stazione + nome_stazione(va) + " tolta (posizione " + metri(va.valore_3) + ")"});
      continue;
    }
    if (!in_a) {
      out.push_back(
          {lungo_la_linea, vb.valore_3,
           stazione + nome_stazione(vb) + " aggiunta (posizione " + metri(vb.valore_3) + ")"});
      continue;
    }
    // A station moved whole: its position and both ends of its zone by the
    // same distance, nothing else.
    voce_servizio spostata = va;
    const std::int64_t d = std::int64_t{vb.valore_3} - va.valore_3;
    spostata.valore_1 = vb.valore_1;
    spostata.valore_2 = vb.valore_2;
    spostata.valore_3 = vb.valore_3;
    std::string t;
    if (d != 0 && spostata == vb && std::int64_t{vb.valore_1} - va.valore_1 == d &&
        std::int64_t{vb.valore_2} - va.valore_2 == d) {
      t = "spostata da " + metri(va.valore_3) + " a " + metri(vb.valore_3);
    } else {
      t = cambi(campi_voce(i, ca, va), campi_voce(i, cb, vb));
      if (va.testo != vb.testo)
        t += (t.empty() ? "" : ", ") + cambio("nome", tra_virgolette(utf8_da_1252(va.testo)),
                                              tra_virgolette(utf8_da_1252(vb.testo)));
    }
    out.push_back({lungo_la_linea, va.valore_3, stazione + nome_stazione(va) + ": " + t});
  }
}

void confronta_voce(const tabella_letta& a, const tabella_letta& b, int slot, int ca, int cb,
                    int gruppo, std::vector<differenza>& out) {
  const voce_servizio& va = a[static_cast<std::size_t>(slot)];
  const voce_servizio& vb = b[static_cast<std::size_t>(slot)];
  if (va == vb) return;
  std::string t = cambi(campi_voce(slot, ca, va), campi_voce(slot, cb, vb));
  if (va.testo != vb.testo)
    t += (t.empty() ? "" : ", ") + cambio("testo", tra_virgolette(utf8_da_1252(va.testo)),
                                          tra_virgolette(utf8_da_1252(vb.testo)));
  if (t.empty()) {
    // Fields that the slot's role does not name (a station's in slot 0): all
    // of them, as a station slot in a table with no board texts has them.
    campi tutti_a = campi_voce(1, slot_primo_cartello + 1, va);
    campi tutti_b = campi_voce(1, slot_primo_cartello + 1, vb);
    t = cambi(tutti_a, tutti_b);
  }
  out.push_back({gruppo, slot, ruolo_voce(slot, cb) + ": " + t});
}

// Board texts that no text board cell names: with the grids they are seen
// through their boards, these are not.
std::set<int> voci_dei_cartelli(const std::vector<cella>& celle) {
  std::set<int> voci;
  for (const cella& c : celle)
    if (c.tipo_cella == cella_cartello) voci.insert(c.dato_1);
  return voci;
}

void confronta_tabelle(const tabella_letta& a, const tabella_letta& b,
                       const std::vector<cella>* celle_a, const std::vector<cella>* celle_b,
                       std::vector<differenza>& out, stazioni_cambiate& cambiate) {
  const bool con_griglie = celle_a != nullptr && celle_b != nullptr;
  const int ca = primo_cartello(a, con_griglie ? celle_a : nullptr);
  const int cb = primo_cartello(b, con_griglie ? celle_b : nullptr);
  for (int slot : {0, slot_progressiva_tre, slot_progressiva_due, slot_progressiva_uno, slot_treno,
                   slot_linea, slot_generale})
    confronta_voce(a, b, slot, ca, cb, generale, out);
  confronta_stazioni(a, b, ca, cb, out, cambiate);
  const std::set<int> nominate_a = con_griglie ? voci_dei_cartelli(*celle_a) : std::set<int>{};
  const std::set<int> nominate_b = con_griglie ? voci_dei_cartelli(*celle_b) : std::set<int>{};
  for (int slot = std::min(ca, cb); slot <= slot_primo_cartello; ++slot) {
    if (slot < ca && slot < cb) continue;
    if (nominate_a.contains(slot) || nominate_b.contains(slot)) continue;
    // A slot that is a station on one side and a text on the other is told
    // as a station above.
    if ((slot < ca && !vuota(a[static_cast<std::size_t>(slot)])) ||
        (slot < cb && !vuota(b[static_cast<std::size_t>(slot)])))
      continue;
    confronta_voce(a, b, slot, ca, cb, lungo_la_linea, out);
  }
}

// ---- The track --------------------------------------------------------------

bool stesso_elemento(const elemento_letto& a, const elemento_letto& b) {
  return a.tipo == b.tipo &&
         std::bit_cast<std::uint64_t>(a.valore) == std::bit_cast<std::uint64_t>(b.valore);
}

// A curve as its record wrote it: "curvad4, 72750, 450" plots metres 72751
// to 73200. A rate that no keyword gives is shown as it is.
struct curva_letta {
  std::int32_t inizio = 0;
  std::int32_t lunghezza = 0;
  double curvatura = 0;

  int grado() const { return grado_curva(curvatura); }
  bool sinistra() const { return curvatura < 0; }
  bool uguale(const curva_letta& o) const {
    return inizio == o.inizio && lunghezza == o.lunghezza &&
           stessa_curvatura(curvatura, o.curvatura);
  }
  std::string record() const {
    const std::string parola =
        grado() != 0 ? std::string("curva") + (sinistra() ? "s" : "d") + std::to_string(grado())
                     : "curva di curvatura " + reale_breve(curvatura_mostrata(curvatura)) +
                           (sinistra() ? " a sinistra" : " a destra");
    return parola + ", " + std::to_string(inizio) + ", " + std::to_string(lunghezza);
  }
};

// The curves of a track read back, in order; nullopt when some of its runs
// are no straight, curve or empty metres (a damaged file), where curves
// cannot be told apart.
std::optional<std::vector<curva_letta>> curve_di(const tracciato_letto& t) {
  std::vector<curva_letta> curve;
  for (const tratto_letto& r : tratti(t)) {
    if (r.genere == genere_tratto::non_finito) return std::nullopt;
    if (r.genere == genere_tratto::curva)
      curve.push_back({r.primo - 1, r.ultimo - r.primo + 1, r.curvatura});
  }
  return curve;
}

// An edit of the curves: a curve changed (both), added (only b) or taken
// away (only a).
struct curva_cambiata {
  std::optional<curva_letta> a;
  std::optional<curva_letta> b;

  std::int32_t inizio() const {
    return std::min(a ? a->inizio : INT32_MAX, b ? b->inizio : INT32_MAX);
  }
};

// The curves of both sides paired: the same curve at the same place is no
// edit; between two such, the others go in pairs in order, and those left
// over were added or taken away.
std::vector<curva_cambiata> curve_cambiate(const std::vector<curva_letta>& a,
                                           const std::vector<curva_letta>& b) {
  // The longest run of curves left as they were, by dynamic programming.
  const std::size_t na = a.size(), nb = b.size();
  std::vector<std::vector<std::uint32_t>> l(na + 1, std::vector<std::uint32_t>(nb + 1));
  for (std::size_t i = na; i-- > 0;)
    for (std::size_t j = nb; j-- > 0;)
      l[i][j] = a[i].uguale(b[j]) ? l[i + 1][j + 1] + 1 : std::max(l[i + 1][j], l[i][j + 1]);
  std::vector<curva_cambiata> r;
  std::vector<curva_letta> solo_a, solo_b;
  const auto accoppia = [&] {
    for (std::size_t k = 0; k < std::max(solo_a.size(), solo_b.size()); ++k)
      r.push_back({k < solo_a.size() ? std::optional(solo_a[k]) : std::nullopt,
                   k < solo_b.size() ? std::optional(solo_b[k]) : std::nullopt});
    solo_a.clear();
    solo_b.clear();
  };
  std::size_t i = 0, j = 0;
  while (i < na || j < nb) {
    if (i < na && j < nb && a[i].uguale(b[j])) {
      accoppia();
      ++i, ++j;
    } else if (j == nb || (i < na && l[i + 1][j] >= l[i][j + 1])) {
      solo_a.push_back(a[i++]);
    } else {
      solo_b.push_back(b[j++]);
    }
  }
  accoppia();
  return r;
}

std::string descrivi_curva(const curva_cambiata& c) {
  if (!c.b) return metri(c.a->inizio) + ": curva " + c.a->record() + " tolta";
  if (!c.a) return metri(c.b->inizio) + ": curva " + c.b->record() + " aggiunta";
  const curva_letta& a = *c.a;
  const curva_letta& b = *c.b;
  std::string t;
  const auto aggiungi = [&t](const std::string& x) { t += (t.empty() ? "" : ", ") + x; };
  if (a.inizio != b.inizio) aggiungi("spostata a " + metri(b.inizio));
  if (a.lunghezza != b.lunghezza)
    aggiungi(cambio("lunghezza", std::to_string(a.lunghezza), std::to_string(b.lunghezza), "m"));
  if (a.grado() != b.grado() && a.grado() != 0 && b.grado() != 0)
    aggiungi(cambio("grado", std::to_string(a.grado()), std::to_string(b.grado())));
  else if (!stessa_curvatura(std::fabs(a.curvatura), std::fabs(b.curvatura)))
    aggiungi(cambio("curvatura", reale_breve(curvatura_mostrata(a.curvatura)),
                    reale_breve(curvatura_mostrata(b.curvatura))));
  if (a.sinistra() != b.sinistra())
    aggiungi(
        cambio("lato", a.sinistra() ? "sinistra" : "destra", b.sinistra() ? "sinistra" : "destra"));
  return metri(a.inizio) + ": curva " + a.record() + ": " + t;
}

// How far the two tracks lie apart at most from metre `da` to metre `a`,
// and where; nullopt where they are the same.
std::optional<std::pair<double, std::int32_t>> scostamento(const tracciato_letto& ta,
                                                           const tracciato_letto& tb,
                                                           std::int32_t da, std::int32_t a) {
  std::optional<std::pair<double, std::int32_t>> r;
  for (std::int32_t m = std::max(da, 0); m <= a; ++m) {
    if (!ta.ha_punto(m) || !tb.ha_punto(m)) continue;
    const auto i = static_cast<std::size_t>(m);
    const double d = std::hypot(ta.x[i].valore - tb.x[i].valore, ta.y[i].valore - tb.y[i].valore);
    if (d > 0 && (!r || d > r->first)) r = std::pair{d, m};
  }
  return r;
}

std::string di_metri(double d) {
  return numero(d, d >= 0.05 ? 1 : 3) + " m";
}

// The tracks compared up to `fine` (the shorter route's end, when the
// tables say it; past it the track only runs straight on through the
// margin). A curve whose position, length, degree or side changed is told
// by its record, with how far the track after it moves (up to the next
// curve edit); whatever no curve edit explains, and a track of another
// length, is told of the track as a whole.
void confronta_tracciati(const tracciato_letto& a, const tracciato_letto& b,
                         std::optional<std::int32_t> fine, std::vector<differenza>& out) {
  const std::int32_t comune = std::min(a.ultimo_metro, b.ultimo_metro);
  const std::int32_t ultimo = fine ? std::clamp(*fine, 0, comune) : comune;
  std::optional<std::int32_t> primo;
  std::int32_t ultimo_diverso = 0;
  for (std::int32_t m = 0; m <= ultimo; ++m) {
    const auto i = static_cast<std::size_t>(m);
    if (stesso_elemento(a.x[i], b.x[i]) && stesso_elemento(a.y[i], b.y[i])) continue;
    if (!primo) primo = m;
    ultimo_diverso = m;
  }

  std::vector<curva_cambiata> cambiate;
  const auto ca = curve_di(a);
  const auto cb = curve_di(b);
  if (primo && ca && cb) cambiate = curve_cambiate(*ca, *cb);
  // The curve edits explain the differences when the first one comes no
  // later than the first metre that differs.
  const bool spiegate = !cambiate.empty() && cambiate.front().inizio() < *primo;
  if (spiegate) {
    for (std::size_t k = 0; k < cambiate.size(); ++k) {
      const std::int32_t da = cambiate[k].inizio();
      const std::int32_t fino = k + 1 < cambiate.size() ? cambiate[k + 1].inizio() : ultimo;
      std::string t = descrivi_curva(cambiate[k]);
      if (const auto s = scostamento(a, b, da, fino))
        t += "; il tracciato dopo si scosta fino a " + di_metri(s->first) + " (a " +
             metri(s->second) + ")";
      out.push_back({lungo_la_linea, da, std::move(t)});
    }
  }

  std::string t;
  if (a.ultimo_metro != b.ultimo_metro)
    t = cambio("metri", "0" + std::string(trattino) + std::to_string(a.ultimo_metro),
               "0" + std::string(trattino) + std::to_string(b.ultimo_metro));
  if (primo && !spiegate) {
    if (!t.empty()) t += ", ";
    if (const auto s = scostamento(a, b, *primo, ultimo))
      t += "scostamento massimo " + di_metri(s->first) + " a " + metri(s->second) + ", ";
    // The empty metres at the end do not end a difference.
    std::int32_t ultimo_punto = ultimo;
    while (ultimo_punto > 0 && !a.ha_punto(ultimo_punto) && !b.ha_punto(ultimo_punto))
      --ultimo_punto;
    t += ultimo_diverso >= ultimo_punto && a.ultimo_metro == b.ultimo_metro
             ? "da " + metri(*primo) + " in poi"
             : "da " + metri(*primo) + " a " + metri(ultimo_diverso);
  }
  if (!t.empty()) out.push_back({del_tracciato, 0, "tracciato: " + t});
}

}  // namespace

std::vector<std::string> confronta(const insieme_letto& a, const insieme_letto& b) {
  std::vector<differenza> out;
  stazioni_cambiate cambiate;
  const std::vector<cella>* celle_a = a.celle ? &*a.celle : nullptr;
  const std::vector<cella>* celle_b = b.celle ? &*b.celle : nullptr;
  if (a.tabella && b.tabella)
    confronta_tabelle(*a.tabella, *b.tabella, celle_a, celle_b, out, cambiate);
  if (a.celle && b.celle)
    confronta_griglie(*a.celle, *b.celle, a.tabella ? &*a.tabella : nullptr,
                      b.tabella ? &*b.tabella : nullptr, cambiate, out);
  if (a.tracciato && b.tracciato) {
    // With both tables, up to the shorter route's end.
    std::optional<std::int32_t> fine;
    if (a.tabella && b.tabella)
      fine = std::min((*a.tabella)[slot_treno].valore_2, (*b.tabella)[slot_treno].valore_2);
    confronta_tracciati(*a.tracciato, *b.tracciato, fine, out);
  } else if (a.tracciato || b.tracciato) {
    out.push_back({del_tracciato, 0,
                   std::string("tracciato: solo ") + (a.tracciato ? "nel primo" : "nel secondo")});
  }
  std::stable_sort(out.begin(), out.end(), [](const differenza& x, const differenza& y) {
    return std::tie(x.gruppo, x.chiave) < std::tie(y.gruppo, y.chiave);
  });
  std::vector<std::string> righe;
  for (differenza& d : out) righe.push_back(std::move(d.testo));
  // Bytes that differ always give a line, even where no rule names them.
  if (righe.empty()) {
    if (a.celle && b.celle && *a.celle != *b.celle) righe.push_back("griglia: celle diverse");
    if (a.tabella && b.tabella && *a.tabella != *b.tabella)
      righe.push_back("tabella: voci diverse");
  }
  return righe;
}

}  // namespace compattatore
