/*
 * Runs a JSON-RPC language server. servi reads framed messages on a thread into a bounded queue
 * and gives them one at a time to server, where gestisci checks each one and passes requests to
 * richiesta and notifications to notifica. Open documents live in documenti_; analisi_per builds
 * or reuses one analysis per route, keyed by the service source's URI or else the line source's,
 * while the texts it read are the same shared objects. pianifica marks edited documents in
 * in_attesa_ and moves the deadline back; lavora publishes all of them once it passes.
 */
#include "linguaggio/server.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "linguaggio/testo_editore.h"
#include "model/nomi_file.h"
#include "model/testo_valori.h"
#include "piattaforma/piattaforma.h"

namespace compattatore::linguaggio {

using json = nlohmann::json;

namespace {

// The protocol's error codes.
constexpr int errore_analisi_json = -32700;
// JSON-RPC's standard codes; -32002 is the Language Server Protocol's code for a server not yet
// initialized.
constexpr int richiesta_non_valida = -32600;
constexpr int metodo_sconosciuto = -32601;
constexpr int parametri_non_validi = -32602;
constexpr int errore_interno = -32603;
constexpr int server_non_inizializzato = -32002;

// Nesting beyond this is refused before parsing: no message of the protocol
// comes near it, and a deeper one would only cost stack.
constexpr int annidamento_massimo = 64;

// Counts brackets outside strings and skips the character after a backslash, so an escaped quote
// does not end a string; true as soon as the depth reaches 65. Closing brackets without an opener
// only lower the count.
bool troppo_annidato(std::string_view corpo) {
  int livello = 0;
  bool in_stringa = false;
  for (std::size_t i = 0; i < corpo.size(); ++i) {
    const char c = corpo[i];
    if (in_stringa) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_stringa = false;
      }
    } else if (c == '"') {
      in_stringa = true;
    } else if (c == '[' || c == '{') {
      if (++livello > annidamento_massimo) return true;
    } else if (c == ']' || c == '}') {
      --livello;
    }
  }
  return false;
}

std::string testo_json(const json& j) {
  // Indent -1 gives a single line, and invalid UTF-8 inside strings is replaced instead of
  // throwing, so a document's bad bytes cannot stop a reply.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

json errore(const json& id, int codice, const std::string& messaggio) {
  // An error reply carries the request's id, or null when none could be read.
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", codice}, {"message", messaggio}}}};
}

// A request of a method the server does not know.
class metodo_ignoto : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string nome_di(std::string_view percorso) {
  const std::size_t barra = percorso.find_last_of("/\\");
  // With no separator the whole string is the name, and cartella_di gives an empty folder.
  return std::string(barra == std::string_view::npos ? percorso : percorso.substr(barra + 1));
}
std::string cartella_di(std::string_view percorso) {
  const std::size_t barra = percorso.find_last_of("/\\");
  return std::string(barra == std::string_view::npos ? std::string_view()
                                                     : percorso.substr(0, barra));
}

// Names as the system compares them.
bool stesso_nome_file(std::string_view a, std::string_view b) {
#ifdef _WIN32
  // Bytes are folded with tolower one by one, so only single-byte letters compare without case.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
#else
  return a == b;
#endif
}

// A path from a URI (UTF-8) as the system takes it: on Windows in its code
// page, read as Windows-1252; nothing when a character has no such byte.
std::optional<std::string> nome_di_sistema(const std::string& percorso) {
  // On a UTF-8 system the path is used as it is.
  if (piattaforma::codifica_sistema() == piattaforma::codifica_testo::utf8) return percorso;
  std::string nome;
  std::size_t i = 0;
  while (i < percorso.size()) {
    const std::size_t n = byte_di_colonna(std::string_view(percorso).substr(i), 1);
    std::string carattere = percorso.substr(i, n);
    i += n;
    // ASCII bytes are the same in both encodings.
    if (static_cast<unsigned char>(carattere[0]) < 0x80) {
      nome += carattere;
      continue;
    }
    bool trovato = false;
    // Searches bytes 0x80 to 0xFF for one whose Windows-1252 character encodes to the same UTF-8;
    // a byte for which carattere_1252 gives 0 is never chosen.
    for (int b = 0x80; b < 0x100 && !trovato; ++b) {
      std::string utf8;
      aggiungi_utf8(utf8, carattere_1252(static_cast<unsigned char>(b)));
      if (utf8 == carattere && carattere_1252(static_cast<unsigned char>(b)) != 0) {
        nome += static_cast<char>(b);
        trovato = true;
      }
    }
    // A single character with no such byte makes the whole path unusable, so nothing is read.
    if (!trovato) return std::nullopt;
  }
  return nome;
}

std::optional<std::string> leggi_disco_1252(const std::string& percorso) {
  try {
    const std::optional<std::string> nome = nome_di_sistema(percorso);
    if (!nome) return std::nullopt;
    // The file is read under the converted name and its bytes are turned from Windows-1252 into
    // UTF-8; any exception, from either step, counts as no file.
    return utf8_da_1252(piattaforma::leggi_file(*nome, limite_messaggio));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The numbers are LSP SymbolKind values; altro and any unlisted value get 19.
int codice_simbolo(genere_simbolo g) {
  switch (g) {
    case genere_simbolo::parte:
      return 3;  // Namespace
    case genere_simbolo::curva:
      return 12;  // Function
    case genere_simbolo::stazione:
      return 5;  // Class
    case genere_simbolo::segnale:
      return 24;  // Event
    case genere_simbolo::rallentamento:
      return 25;  // Operator
    case genere_simbolo::cartello:
      return 15;  // String
    case genere_simbolo::altro:
      break;
  }
  return 19;  // Object
}

int codice_completamento(genere_completamento g) {
  switch (g) {
    case genere_completamento::parola_chiave:
      return 14;  // Keyword
    case genere_completamento::sezione:
      return 9;  // Module
    case genere_completamento::campo:
      return 5;  // Field
    case genere_completamento::stazione:
      return 12;  // Value
  }
  // Reached only for a value outside the enumerators.
  return 1;
}

}  // namespace

// What a document is: a source of a scenario in a folder.
struct server::ruolo {
  // Decided by the file name, in ruolo_di.
  sorgente file = sorgente::linea;
  std::string cartella;
  // Matched with stesso_nome_file, together with cartella, to find the documents of one route.
  std::string linea;
  std::string treno;  // a service source's
};

// One scenario checked: the texts it read and what the check found.
struct server::voce_analisi {
  // The service source's role when one is checked, otherwise the line source's.
  ruolo r;
  std::string uri_linea;     // the line source's, open or on the disk
  std::string uri_servizio;  // empty when only the line source is checked
  // Whether the line text came from an open document; it is part of what keeps the entry valid.
  bool linea_aperta = false;
  // The open line source's shared text, or the text read from the disk, which is empty when the
  // read failed.
  std::shared_ptr<const testo_righe> linea;
  std::shared_ptr<const testo_righe> servizio;
  std::unique_ptr<analisi> a;
};

server::server(std::function<void(std::string)> invia, opzioni_server opzioni)
    : invia_(std::move(invia)), opzioni_(std::move(opzioni)) {
  // When no reader is given, the line source is read from the disk through leggi_disco_1252.
  if (!opzioni_.leggi_disco) opzioni_.leggi_disco = leggi_disco_1252;
}
server::~server() = default;

void server::invia(const json& m) {
  invia_(testo_json(m));
}

void server::ricevi(const messaggio_letto& m) {
  if (!m.errore.empty()) {
    // A framing error leaves no id to answer, so a parse error with a null id is sent.
    invia(errore(nullptr, errore_analisi_json, "messaggio scartato: " + m.errore));
    return;
  }
  ricevi(std::string_view(m.corpo));
}

void server::ricevi(std::string_view corpo) {
  // The depth check runs before parsing, so a deeply nested body never reaches the parser.
  if (troppo_annidato(corpo)) {
    invia(errore(nullptr, errore_analisi_json,
                 "JSON annidato oltre " + std::to_string(annidamento_massimo) + " livelli"));
    return;
  }
  // Parsing without exceptions: a bad body gives a discarded value.
  const json m = json::parse(corpo, nullptr, false);
  if (m.is_discarded()) {
    invia(errore(nullptr, errore_analisi_json, "JSON non valido (o non in UTF-8)"));
    return;
  }
  gestisci(m);
  // With no waiting time, what was scheduled is published right after each message;
  // time_point::max is past any deadline.
  if (opzioni_.attesa.count() == 0) lavora(orologio::time_point::max());
}

void server::gestisci(const json& m) {
  if (!m.is_object()) {
    invia(errore(nullptr, richiesta_non_valida, "un messaggio e' un oggetto JSON"));
    return;
  }
  const auto id_it = m.find("id");
  const bool con_id = id_it != m.end();
  // Only string and integer ids are accepted; null, fractional and structured ids are answered
  // with an error carrying a null id.
  if (con_id && !id_it->is_string() && !id_it->is_number_integer()) {
    invia(errore(nullptr, richiesta_non_valida, "id non e' ne' un numero intero ne' una stringa"));
    return;
  }
  const json id = con_id ? *id_it : json(nullptr);
  const auto metodo_it = m.find("method");
  if (metodo_it == m.end()) {
    // The answer to a request of ours: none is sent, so none is awaited.
    if (con_id && (m.contains("result") || m.contains("error"))) return;
    invia(errore(id, richiesta_non_valida, "manca method"));
    return;
  }
  const auto versione = m.find("jsonrpc");
  // Without jsonrpc "2.0" or a string method, only a message with an id gets an error; a
  // notification is dropped.
  if (!metodo_it->is_string() || versione == m.end() || *versione != "2.0") {
    if (con_id)
      invia(errore(id, richiesta_non_valida, "serve jsonrpc \"2.0\" e un method stringa"));
    return;
  }
  const std::string metodo = metodo_it->get<std::string>();
  const auto parametri_it = m.find("params");
  // An absent or null params is an empty one: clients send both.
  const json parametri =
      parametri_it == m.end() || parametri_it->is_null() ? json::object() : *parametri_it;
  // Scalar params are refused. Array params reach the handlers, where at() with a string key
  // throws a json exception, answered as invalid params.
  if (!parametri.is_object() && !parametri.is_array()) {
    if (con_id) invia(errore(id, parametri_non_validi, "params e' un oggetto o un array"));
    return;
  }

  // exit is honoured in any state, with or without an id, and gets no reply.
  if (metodo == "exit") {
    finito_ = true;
    return;
  }
  if (!con_id) {
    // Notifications before initialize or after shutdown are ignored.
    if (!inizializzato_ || shutdown_) return;  // notifications are dropped
    try {
      notifica(metodo, parametri);
    } catch (const std::exception&) {
      // A notification has no answer: a malformed one changes nothing.
    }
    return;
  }
  // The checks run in this order: initialize repeated, not yet initialized, already shut down; so
  // initialize after shutdown is reported as repeated.
  if (metodo == "initialize" && inizializzato_) {
    invia(errore(id, richiesta_non_valida, "initialize ripetuto"));
    return;
  }
  if (!inizializzato_ && metodo != "initialize") {
    invia(errore(id, server_non_inizializzato, "il server attende initialize"));
    return;
  }
  if (shutdown_) {
    invia(errore(id, richiesta_non_valida, "il server e' stato fermato (shutdown): attende exit"));
    return;
  }
  try {
    // The reply is built only if richiesta returns; when it throws, a single error reply for the
    // same id is sent instead.
    invia({{"jsonrpc", "2.0"}, {"id", id}, {"result", richiesta(metodo, parametri)}});
  } catch (const metodo_ignoto&) {
    invia(errore(id, metodo_sconosciuto, "metodo sconosciuto: " + metodo));
  } catch (const json::exception&) {
    invia(errore(id, parametri_non_validi, "parametri non validi per " + metodo));
  } catch (const std::exception& e) {
    invia(errore(id, errore_interno, metodo + ": " + e.what()));
  }
}

namespace {

posizione posizione_di(const json& j) {
  // A missing key or a wrong type throws a json exception: invalid params for a request, ignored
  // for a notification.
  return {j.at("line").get<std::int64_t>(), j.at("character").get<std::int64_t>()};
}

}  // namespace

json server::richiesta(const std::string& metodo, const json& p) {
  if (metodo == "initialize") {
    inizializzato_ = true;
    // UTF-16 is the default; utf-8 is chosen when the client lists it anywhere in
    // positionEncodings, and the choice is sent back.
    codifica_ = codifica_posizioni::utf16;
    const json* codifiche = nullptr;
    if (p.is_object() && p.contains("capabilities") && p["capabilities"].is_object() &&
        p["capabilities"].contains("general") && p["capabilities"]["general"].is_object()) {
      const json& g = p["capabilities"]["general"];
      if (g.contains("positionEncodings")) codifiche = &g["positionEncodings"];
    }
    if (codifiche != nullptr && codifiche->is_array())
      for (const json& c : *codifiche)
        if (c == "utf-8") codifica_ = codifica_posizioni::utf8;
    return {{"capabilities",
             {{"positionEncoding", codifica_ == codifica_posizioni::utf8 ? "utf-8" : "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
              {"hoverProvider", true},
              {"completionProvider", {{"triggerCharacters", {","}}}},
              {"documentSymbolProvider", true},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
              {"inlayHintProvider", true}}},
            {"serverInfo", {{"name", "compattatore"}, {"version", COMPATTATORE_VERSIONE}}}};
  }
  if (metodo == "shutdown") {
    shutdown_ = true;
    // A null result; later requests are refused until exit.
    return nullptr;
  }
  static const std::set<std::string> sul_documento = {
      "textDocument/hover",      "textDocument/completion", "textDocument/documentSymbol",
      "textDocument/definition", "textDocument/references", "textDocument/codeAction",
      "textDocument/inlayHint"};
  // Any other method is answered as unknown.
  if (!sul_documento.contains(metodo)) throw metodo_ignoto(metodo);

  const std::string uri = p.at("textDocument").at("uri").get<std::string>();
  // Every document request except hover answers with a list.
  const bool lista = metodo != "textDocument/hover";
  const documento* d = documenti_.trova(uri);
  const voce_analisi* v = d == nullptr ? nullptr : analisi_per(uri);
  // A document that is not open, or not recognised as a source, gets an empty list or null rather
  // than an error.
  if (v == nullptr) return lista ? json::array() : json(nullptr);
  // analisi_per returned an entry, so the document has a role and the dereference holds.
  const sorgente file = ruolo_di(*d)->file;
  const testo_righe& t = testo_di(*v, file);
  // Editor positions are clamped into the text by in_punto.
  const auto punto_di = [&](const json& j) { return t.in_punto(posizione_di(j), codifica_); };
  const auto estensione_di = [&](const json& j) {
    return estensione{punto_di(j.at("start")), punto_di(j.at("end"))};
  };

  if (metodo == "textDocument/hover") {
    const std::optional<risposta_hover> h = v->a->hover(file, punto_di(p.at("position")));
    if (!h) return nullptr;
    return {{"contents", {{"kind", "markdown"}, {"value", h->markdown}}},
            {"range", intervallo(t, h->dove)}};
  }
  json risultato = json::array();
  if (metodo == "textDocument/completion") {
    for (const completamento& c : v->a->completa(file, punto_di(p.at("position")))) {
      json voce = {{"label", c.etichetta},
                   {"kind", codice_completamento(c.genere)},
                   {"insertText", c.inserimento},
                   {"insertTextFormat", c.snippet ? 2 : 1}};
      if (!c.dettaglio.empty()) voce["detail"] = c.dettaglio;
      if (!c.documentazione.empty())
        voce["documentation"] = {{"kind", "markdown"}, {"value", c.documentazione}};
      risultato.push_back(std::move(voce));
    }
  } else if (metodo == "textDocument/documentSymbol") {
    // Held in a std::function so the lambda can call itself for the children.
    const std::function<json(const simbolo&)> simbolo_json = [&](const simbolo& s) {
      estensione selezione = s.selezione;
      // The name lies inside the whole, as editors want.
      if (selezione.inizio < s.dove.inizio || s.dove.fine < selezione.fine) selezione = s.dove;
      // An empty name is sent as "?".
      json j = {{"name", s.nome.empty() ? std::string("?") : s.nome},
                {"kind", codice_simbolo(s.genere)},
                {"range", intervallo(t, s.dove)},
                {"selectionRange", intervallo(t, selezione)}};
      if (!s.dettaglio.empty()) j["detail"] = s.dettaglio;
      if (!s.figli.empty()) {
        j["children"] = json::array();
        for (const simbolo& f : s.figli) j["children"].push_back(simbolo_json(f));
      }
      return j;
    };
    for (const simbolo& s : v->a->simboli(file)) risultato.push_back(simbolo_json(s));
  } else if (metodo == "textDocument/definition" || metodo == "textDocument/references") {
    const punto q = punto_di(p.at("position"));
    const auto luoghi = metodo == "textDocument/definition" ? v->a->definizione(file, q)
                                                            : v->a->riferimenti(file, q);
    for (const luogo_testo& l : luoghi) risultato.push_back(luogo(*v, l));
  } else if (metodo == "textDocument/codeAction") {
    for (const correzione& c : v->a->correzioni(file, estensione_di(p.at("range")))) {
      json modifiche = json::object();
      for (const modifica_testo& m : c.modifiche) {
        // Edits are grouped by the URI of the file they touch, and each range is converted with
        // that file's own text.
        modifiche[uri_di(*v, m.dove.file)].push_back(
            {{"range", intervallo(testo_di(*v, m.dove.file), m.dove.dove)}, {"newText", m.testo}});
      }
      json azione = {{"title", c.titolo},
                     {"kind", "quickfix"},
                     {"isPreferred", true},
                     {"edit", {{"changes", modifiche}}}};
      // The diagnostic the fix answers, when there is one, is attached.
      if (c.per) azione["diagnostics"] = json::array({diagnostica_json(*v, *c.per)});
      risultato.push_back(std::move(azione));
    }
  } else if (metodo == "textDocument/inlayHint") {
    for (const suggerimento& s : v->a->suggerimenti(file, estensione_di(p.at("range")))) {
      // A hint carries a point rather than a range, so the point is converted directly.
      const posizione q = t.in_posizione(s.dove, codifica_);
      risultato.push_back({{"position", {{"line", q.riga}, {"character", q.colonna}}},
                           {"label", s.testo},
                           {"paddingLeft", true}});
    }
  }
  return risultato;
}

void server::notifica(const std::string& metodo, const json& p) {
  if (metodo == "textDocument/didOpen") {
    const json& d = p.at("textDocument");
    const std::string uri = d.at("uri").get<std::string>();
    // The version is 0 when absent; opening again replaces the entry.
    documenti_.apri(uri, d.value("version", std::int64_t{0}), d.at("text").get<std::string>());
    pianifica(uri);
  } else if (metodo == "textDocument/didChange") {
    const json& d = p.at("textDocument");
    const std::string uri = d.at("uri").get<std::string>();
    std::vector<cambiamento> cambiamenti;
    for (const json& c : p.at("contentChanges")) {
      cambiamento k;
      k.testo = c.at("text").get<std::string>();
      // A change without a range replaces the whole text.
      if (c.contains("range")) {
        k.inizio = posizione_di(c["range"].at("start"));
        k.fine = posizione_di(c["range"].at("end"));
      }
      cambiamenti.push_back(std::move(k));
    }
    // Changes to a document that is not open are dropped and nothing is scheduled.
    if (documenti_.cambia(uri, d.value("version", std::int64_t{0}), cambiamenti, codifica_))
      pianifica(uri);
  } else if (metodo == "textDocument/didClose") {
    const std::string uri = p.at("textDocument").at("uri").get<std::string>();
    const documento* d = documenti_.trova(uri);
    if (d == nullptr) return;
    // The role is taken before chiudi, because d points into the entry chiudi erases.
    const std::optional<ruolo> r = ruolo_di(*d);
    documenti_.chiudi(uri);
    // Only the analysis keyed by this URI is erased. One keyed by a service source that read this
    // line source is rebuilt by analisi_per, since linea_aperta no longer matches.
    analisi_.erase(uri);
    in_attesa_.erase(uri);
    // An empty list clears what the editor shows for the closed file.
    invia({{"jsonrpc", "2.0"},
           {"method", "textDocument/publishDiagnostics"},
           {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
    // The others of its route are checked again without it.
    if (r)
      for (const documento* altro : stessa_linea(*r)) pianifica(altro->uri);
  }
  // Every other notification ($/cancelRequest, initialized, didSave...)
  // asks nothing of this server.
}

std::optional<server::ruolo> server::ruolo_di(const documento& d) const {
  if (!d.percorso) return std::nullopt;
  // Only the file name decides the role; the folder is kept so the files of one route can be
  // matched.
  const nome_riconosciuto n = riconosci_nome(nome_di(*d.percorso));
  if (n.genere != genere_nome::sorgente_linea && n.genere != genere_nome::sorgente_servizio)
    return std::nullopt;
  ruolo r;
  r.file = n.genere == genere_nome::sorgente_linea ? sorgente::linea : sorgente::servizio;
  r.cartella = cartella_di(*d.percorso);
  r.linea = n.linea;
  r.treno = n.treno;
  return r;
}

std::vector<const documento*> server::stessa_linea(const ruolo& r) const {
  std::vector<const documento*> trovati;
  // Open documents in URI order; the result includes the document r was taken from.
  for (const auto& [uri, d] : documenti_.tutti()) {
    const std::optional<ruolo> altro = ruolo_di(d);
    if (altro && stesso_nome_file(altro->cartella, r.cartella) &&
        stesso_nome_file(altro->linea, r.linea))
      trovati.push_back(&d);
  }
  return trovati;
}

const server::voce_analisi* server::analisi_per(const std::string& uri) {
  const documento* d = documenti_.trova(uri);
  if (d == nullptr) return nullptr;
  const std::optional<ruolo> r = ruolo_di(*d);
  if (!r) return nullptr;
  // A line source is checked with the first open service source of its
  // route, or alone.
  const documento* servizio = r->file == sorgente::servizio ? d : nullptr;
  const documento* linea = r->file == sorgente::linea ? d : nullptr;
  for (const documento* altro : stessa_linea(*r)) {
    const sorgente f = ruolo_di(*altro)->file;
    // Besides d itself, the first line source and the first service source met in URI order are
    // kept.
    if (f == sorgente::linea && linea == nullptr) linea = altro;
    if (f == sorgente::servizio && servizio == nullptr) servizio = altro;
  }
  // d is one of the two, so at least one pointer is set; the key is the service source's URI when
  // there is one.
  const std::string chiave = servizio != nullptr ? servizio->uri : linea->uri;
  // The line source checked alone is not needed while a service source is open.
  if (servizio != nullptr && linea != nullptr) analisi_.erase(linea->uri);
  // operator[] creates an empty slot when there is none; it is filled below.
  std::unique_ptr<voce_analisi>& v = analisi_[chiave];
  // Valid only while it read the same shared texts: every edit stores a new testo_righe, so any
  // change to either file rebuilds the entry. A line source from the disk is read again only on a
  // rebuild.
  const bool valida = v && v->servizio == (servizio ? servizio->testo : nullptr) &&
                      v->linea_aperta == (linea != nullptr) &&
                      (linea == nullptr || v->linea == linea->testo);
  if (valida) return v.get();

  auto nuova = std::make_unique<voce_analisi>();
  // The service source's role, when there is one, supplies the train.
  nuova->r = servizio != nullptr ? *ruolo_di(*servizio) : *r;
  const std::string nome_linea = nome_sorgente_linea(nuova->r.linea);
  const std::string percorso_linea = piattaforma::percorso(nuova->r.cartella, nome_linea);
  testi_scenario testi;
  testi.linea = nuova->r.linea;
  testi.nome_file_linea = nome_linea;
  if (linea != nullptr) {
    nuova->linea_aperta = true;
    nuova->uri_linea = linea->uri;
    nuova->linea = linea->testo;
    testi.testo_linea = linea->testo->testo();
  } else {
    // Without an open line source, the URI and the text come from the disk path built from the
    // folder; a failed read leaves an empty text and gives the analysis no line text.
    nuova->uri_linea = uri_da_percorso(percorso_linea);
    const std::optional<std::string> disco = opzioni_.leggi_disco(percorso_linea);
    nuova->linea = std::make_shared<const testo_righe>(disco.value_or(std::string()));
    if (disco) testi.testo_linea = *disco;
  }
  // Checked alone, the line source still names a service source: what the
  // check finds about that missing file is about no file the editor holds.
  testi.nome_file_servizio = nome_sorgente_servizio(nuova->r.linea, "TRENO");
  if (servizio != nullptr) {
    nuova->uri_servizio = servizio->uri;
    nuova->servizio = servizio->testo;
    testi.treno = nuova->r.treno;
    testi.nome_file_servizio = nome_di(*servizio->percorso);
    testi.testo_servizio = servizio->testo->testo();
  }
  nuova->a = std::make_unique<analisi>(std::move(testi));
  // Replacing the slot frees the previous analysis.
  v = std::move(nuova);
  return v.get();
}

std::string server::uri_di(const voce_analisi& v, sorgente file) const {
  // uri_servizio is empty when no service source was read.
  return file == sorgente::linea ? v.uri_linea : v.uri_servizio;
}

const testo_righe& server::testo_di(const voce_analisi& v, sorgente file) const {
  // A missing text is answered with one shared empty text, so callers always get a reference.
  static const testo_righe vuoto{std::string()};
  const auto& t = file == sorgente::linea ? v.linea : v.servizio;
  return t ? *t : vuoto;
}

json server::intervallo(const testo_righe& t, const estensione& e) const {
  // Character points become editor units through in_posizione, clamped to the text.
  const posizione a = t.in_posizione(e.inizio, codifica_);
  const posizione b = t.in_posizione(e.fine, codifica_);
  return {{"start", {{"line", a.riga}, {"character", a.colonna}}},
          {"end", {{"line", b.riga}, {"character", b.colonna}}}};
}

json server::luogo(const voce_analisi& v, const luogo_testo& l) const {
  return {{"uri", uri_di(v, l.file)}, {"range", intervallo(testo_di(v, l.file), l.dove)}};
}

json server::diagnostica_json(const voce_analisi& v, const diagnostica& d) const {
  json j = {{"range", intervallo(testo_di(v, d.dove.file), d.dove.dove)},
            {"severity", d.livello == gravita::errore ? 1 : 2},
            {"source", "compattatore"},
            {"message", d.messaggio}};
  if (d.numero) j["code"] = *d.numero;
  if (!d.correlate.empty()) {
    j["relatedInformation"] = json::array();
    for (const informazione_correlata& c : d.correlate)
      j["relatedInformation"].push_back({{"location", luogo(v, c.dove)}, {"message", c.messaggio}});
  }
  return j;
}

void server::pianifica(const std::string& uri) {
  const documento* d = documenti_.trova(uri);
  if (d == nullptr) return;
  // The document is marked. A line source also marks every open document of its route; a service
  // source also marks the route's line source.
  in_attesa_.insert(uri);
  // A line source is what its route's service sources are checked against;
  // a service source is what its line source is checked with.
  if (const std::optional<ruolo> r = ruolo_di(*d))
    for (const documento* altro : stessa_linea(*r))
      if (r->file == sorgente::linea || ruolo_di(*altro)->file == sorgente::linea)
        in_attesa_.insert(altro->uri);
  // Each call moves the deadline to now plus attesa, so a burst of edits publishes once: with
  // attesa 300 ms and edits at 0 and 200 ms, publication comes at 500 ms.
  scadenza_ = orologio::now() + opzioni_.attesa;
}

void server::lavora(orologio::time_point ora) {
  // Nothing happens before the deadline, or when none is set.
  if (!scadenza_ || ora < *scadenza_) return;
  scadenza_.reset();
  std::set<std::string> da_pubblicare;
  // The pending set is taken out and left empty, so each URI is published once per round.
  da_pubblicare.swap(in_attesa_);
  for (const std::string& uri : da_pubblicare) {
    try {
      pubblica(uri);
    } catch (const std::exception&) {
      // A check that fails leaves the file's last findings standing; the
      // next change tries again.
    }
  }
}

void server::pubblica(const std::string& uri) {
  const documento* d = documenti_.trova(uri);
  if (d == nullptr) return;
  json diagnostiche = json::array();
  const std::optional<ruolo> r = ruolo_di(*d);
  // A document with no role still gets a message with an empty list, which clears earlier
  // findings.
  if (const voce_analisi* v = r ? analisi_per(uri) : nullptr) {
    std::vector<const diagnostica*> della_linea;
    for (const diagnostica& g : v->a->diagnostiche()) {
      // Only findings in the document's own file go with it; the line source's findings are also
      // gathered for the summary.
      if (g.dove.file == r->file) diagnostiche.push_back(diagnostica_json(*v, g));
      if (g.dove.file == sorgente::linea) della_linea.push_back(&g);
    }
    // The line source's findings, when the editor does not show that file,
    // are told once at the top of the service source.
    if (r->file == sorgente::servizio && !v->linea_aperta && !della_linea.empty()) {
      diagnostica riassunto;
      riassunto.messaggio = "la sorgente di linea " + nome_sorgente_linea(v->r.linea) + " ha " +
                            std::to_string(della_linea.size()) +
                            (della_linea.size() == 1 ? " segnalazione" : " segnalazioni") +
                            " (apritela per vederle)";
      // The summary covers the first line, from its start to the start of the next.
      riassunto.dove = {sorgente::servizio, {{0, 0}, {1, 0}}};
      for (const diagnostica* g : della_linea) {
        // The summary is an error if any finding is one, otherwise a warning, and each finding
        // becomes related information pointing into the line source.
        if (g->livello == gravita::errore) riassunto.livello = gravita::errore;
        riassunto.correlate.push_back({g->dove, g->messaggio});
      }
      if (std::none_of(della_linea.begin(), della_linea.end(),
                       [](const diagnostica* g) { return g->livello == gravita::errore; }))
        riassunto.livello = gravita::avvertenza;
      diagnostiche.push_back(diagnostica_json(*v, riassunto));
    }
  }
  json parametri = {{"uri", uri}, {"diagnostics", std::move(diagnostiche)}};
  // The version lets the editor match the findings to the text they were computed on.
  parametri["version"] = d->versione;
  invia({{"jsonrpc", "2.0"},
         {"method", "textDocument/publishDiagnostics"},
         {"params", std::move(parametri)}});
}

namespace {

// What the reading thread and the server share.
struct coda_messaggi {
  std::mutex m;
  std::condition_variable cv;
  std::deque<messaggio_letto> messaggi;
  // Total size of the queued bodies, checked by the reader before it adds one.
  std::size_t byte = 0;
  // Set by the reader when the input ends.
  bool fine_ingresso = false;
  bool chiusa = false;  // the server stopped: nothing more is taken
};

// Messages read ahead but not yet handled: the reader waits beyond this.
constexpr std::size_t limite_coda = 2 * limite_messaggio;

}  // namespace

int servi(std::function<std::size_t(char*, std::size_t)> leggi,
          std::function<bool(std::string_view)> scrivi, opzioni_server opzioni) {
  // Shared ownership lets a detached reader keep using the queue after servi returns.
  const auto coda = std::make_shared<coda_messaggi>();
  std::thread lettore([coda, leggi = std::move(leggi)] {
    lettore_messaggi cornici;
    std::vector<char> buffer(64u << 10);
    while (true) {
      // A read of zero bytes ends the input.
      const std::size_t n = leggi(buffer.data(), buffer.size());
      if (n == 0) break;
      cornici.aggiungi(std::string_view(buffer.data(), n));
      while (std::optional<messaggio_letto> m = cornici.prossimo()) {
        std::unique_lock<std::mutex> l(coda->m);
        // Waits for room or for the server to close; once closed the reader returns at once,
        // without setting fine_ingresso.
        coda->cv.wait(l, [&] { return coda->chiusa || coda->byte < limite_coda; });
        if (coda->chiusa) return;
        // The size is added before the body is moved out.
        coda->byte += m->corpo.size();
        coda->messaggi.push_back(std::move(*m));
        coda->cv.notify_all();
      }
    }
    const std::lock_guard<std::mutex> l(coda->m);
    coda->fine_ingresso = true;
    coda->cv.notify_all();
  });

  bool scrittura_fallita = false;
  // After one failed write no more are attempted, and the loop ends.
  server s(
      [&](std::string corpo) {
        if (!scrittura_fallita) scrittura_fallita = !scrivi(incornicia(corpo));
      },
      std::move(opzioni));
  bool fine = false;
  while (!s.finito() && !scrittura_fallita && !fine) {
    std::optional<messaggio_letto> m;
    {
      std::unique_lock<std::mutex> l(coda->m);
      const auto pronto = [&] { return !coda->messaggi.empty() || coda->fine_ingresso; };
      // When publication is scheduled the wait ends at the deadline; otherwise only a message or
      // the end of input ends it.
      if (const auto scadenza = s.scadenza())
        coda->cv.wait_until(l, *scadenza, pronto);
      else
        coda->cv.wait(l, pronto);
      if (!coda->messaggi.empty()) {
        m = std::move(coda->messaggi.front());
        coda->messaggi.pop_front();
        coda->byte -= m->corpo.size();
        // Wakes a reader waiting for room.
        coda->cv.notify_all();
      } else {
        fine = coda->fine_ingresso;
      }
    }
    // A message is handled; a timeout with the input still open publishes what is due; the end of
    // input ends the loop.
    if (m)
      s.ricevi(*m);
    else if (!fine)
      s.lavora(orologio::now());
  }
  bool lettore_finito = false;
  {
    const std::lock_guard<std::mutex> l(coda->m);
    // Closing under the lock wakes a reader waiting for room, so it returns.
    coda->chiusa = true;
    // Read under the same lock: only a reader that has already set fine_ingresso is known to be
    // done and can be joined.
    lettore_finito = coda->fine_ingresso;
    coda->cv.notify_all();
  }
  // A reader still blocked on an open input is left to the process's end.
  if (lettore_finito)
    lettore.join();
  else
    lettore.detach();
  return s.stato_uscita();
}

}  // namespace compattatore::linguaggio
