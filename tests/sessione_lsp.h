// A language server session for the end-to-end tests: the client's messages
// framed in order, the program run on them, its messages read back.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "linguaggio/trasporto.h"
#include "tests/processo.h"

namespace compattatore::prove {

using json = nlohmann::json;

// The messages of a session, framed as a client sends them.
struct copione {
  std::string byte;
  int prossimo_id = 1;

  copione& richiesta(const std::string& metodo, const json& parametri = json::object()) {
    byte += linguaggio::incornicia(json{
        {"jsonrpc", "2.0"},
        {"id", prossimo_id++},
        {"method", metodo},
        {"params", parametri}}.dump());
    return *this;
  }
  copione& notifica(const std::string& metodo, const json& parametri = json::object()) {
    byte += linguaggio::incornicia(
        json{{"jsonrpc", "2.0"}, {"method", metodo}, {"params", parametri}}.dump());
    return *this;
  }
  copione& inizio() {
    richiesta("initialize", {{"processId", nullptr}, {"capabilities", json::object()}});
    return notifica("initialized");
  }
  copione& apri(const std::string& uri, const std::string& testo) {
    return notifica(
        "textDocument/didOpen",
        {{"textDocument",
          {{"uri", uri}, {"languageId", "compattatore"}, {"version", 1}, {"text", testo}}}});
  }
  copione& cambia(const std::string& uri, int versione, const std::string& testo) {
    return notifica("textDocument/didChange",
                    {{"textDocument", {{"uri", uri}, {"version", versione}}},
                     {"contentChanges", {{{"text", testo}}}}});
  }
  copione& fine() {
    richiesta("shutdown");
    return notifica("exit");
  }
};

struct sessione_eseguita {
  esito_processo esito;
  std::vector<json> messaggi;        // every message out, in order
  std::vector<std::string> rifiuti;  // frames out that could not be read
};

// `programma lsp --attesa 0` with `ingresso` on its standard input, under
// `prefisso` (Wine's words, for the Windows build).
inline sessione_eseguita esegui_sessione(const std::string& ingresso,
                                         const std::vector<std::string>& programma,
                                         const std::string& prefisso = "") {
  const cartella_temporanea d("lsp_sessione");
  scrivi_tutto(d.percorso() / "ingresso", ingresso);
  std::vector<std::string> argomenti = programma;
  argomenti.insert(argomenti.end(), {"lsp", "--attesa", "0"});
  sessione_eseguita s{
      prove::esegui_con_ingresso(argomenti, d.percorso(), d.percorso() / "ingresso", prefisso),
      {},
      {}};
  linguaggio::lettore_messaggi l;
  l.aggiungi(s.esito.uscita);
  while (auto m = l.prossimo()) {
    if (!m->errore.empty()) {
      s.rifiuti.push_back(m->errore);
      continue;
    }
    const json j = json::parse(m->corpo, nullptr, false);
    if (j.is_discarded())
      s.rifiuti.push_back(m->corpo.substr(0, 200));
    else
      s.messaggi.push_back(j);
  }
  if (l.a_meta()) s.rifiuti.push_back("messaggio troncato in fondo");
  return s;
}

}  // namespace compattatore::prove
