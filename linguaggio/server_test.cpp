#include "linguaggio/server.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/testi_prova.h"

namespace compattatore::linguaggio {
namespace {

using json = nlohmann::json;

// A server in memory: what goes in, what comes out, and the disk as a map
// whose reads are counted.
struct sessione {
  std::vector<json> uscite;
  std::map<std::string, std::string> disco;
  std::vector<std::string> letti_dal_disco;
  server s;

  explicit sessione(std::chrono::milliseconds attesa = std::chrono::milliseconds(0))
      : s([this](std::string corpo) { uscite.push_back(json::parse(corpo)); },
          {attesa, [this](const std::string& p) -> std::optional<std::string> {
             letti_dal_disco.push_back(p);
             const auto it = disco.find(p);
             if (it == disco.end()) return std::nullopt;
             return it->second;
           }}) {}

  // What the server says to one message.
  std::vector<json> manda(const json& m) {
    uscite.clear();
    s.ricevi(m.dump());
    return uscite;
  }
  std::vector<json> richiedi(int id, const std::string& metodo, json parametri = json::object()) {
    return manda({{"jsonrpc", "2.0"}, {"id", id}, {"method", metodo}, {"params", parametri}});
  }
  std::vector<json> notifica(const std::string& metodo, json parametri) {
    return manda({{"jsonrpc", "2.0"}, {"method", metodo}, {"params", parametri}});
  }
  void inizializza(json capacita = json::object()) {
    ASSERT_EQ(richiedi(0, "initialize", {{"capabilities", capacita}}).size(), 1u);
    notifica("initialized", json::object());
  }
  std::vector<json> apri(const std::string& uri, const std::string& testo) {
    return notifica("textDocument/didOpen",
                    {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", testo}}}});
  }
  std::vector<json> cambia(const std::string& uri, const std::string& testo) {
    return notifica("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                               {"contentChanges", {{{"text", testo}}}}});
  }
};

// The URIs a batch of messages published diagnostics for.
using uri_pubblicati = std::set<std::string>;
uri_pubblicati pubblicati(const std::vector<json>& uscite) {
  uri_pubblicati uri;
  for (const json& m : uscite)
    if (m.value("method", "") == "textDocument/publishDiagnostics")
      uri.insert(m["params"]["uri"].get<std::string>());
  return uri;
}

int codice_errore(const std::vector<json>& uscite) {
  if (uscite.size() != 1 || !uscite[0].contains("error")) return 0;
  return uscite[0]["error"]["code"];
}

TEST(Server, CicloDiVita) {
  sessione c;
  // Before initialize: requests are refused, notifications dropped.
  EXPECT_EQ(codice_errore(c.richiedi(1, "textDocument/hover")), -32002);
  EXPECT_EQ(c.apri("file:///d/V_linea.txt", "").size(), 0u);
  const auto inizio = c.richiedi(2, "initialize", {{"capabilities", json::object()}});
  ASSERT_EQ(inizio.size(), 1u);
  EXPECT_EQ(inizio[0]["id"], 2);
  const json& capacita = inizio[0]["result"]["capabilities"];
  EXPECT_EQ(capacita["positionEncoding"], "utf-16");
  EXPECT_EQ(capacita["textDocumentSync"]["change"], 2);
  for (const char* p :
       {"hoverProvider", "completionProvider", "documentSymbolProvider", "definitionProvider",
        "referencesProvider", "codeActionProvider", "inlayHintProvider"})
    EXPECT_TRUE(capacita.contains(p)) << p;
  EXPECT_EQ(codice_errore(c.richiedi(3, "initialize")), -32600);
  EXPECT_EQ(codice_errore(c.richiedi(4, "textDocument/formatting")), -32601);
  EXPECT_EQ(codice_errore(c.richiedi(5, "$/qualcosa")), -32601);
  EXPECT_EQ(c.notifica("$/cancelRequest", {{"id", 4}}).size(), 0u);
  EXPECT_EQ(c.notifica("workspace/didChangeConfiguration", {{"settings", 1}}).size(), 0u);
  // An answer from the client to a request the server never made.
  EXPECT_EQ(c.manda({{"jsonrpc", "2.0"}, {"id", 9}, {"result", nullptr}}).size(), 0u);
  const auto fine = c.richiedi(6, "shutdown", nullptr);
  ASSERT_EQ(fine.size(), 1u);
  EXPECT_TRUE(fine[0].contains("result") && fine[0]["result"].is_null());
  EXPECT_EQ(codice_errore(c.richiedi(7, "textDocument/hover")), -32600);
  EXPECT_FALSE(c.s.finito());
  c.notifica("exit", nullptr);
  EXPECT_TRUE(c.s.finito());
  EXPECT_EQ(c.s.stato_uscita(), 0);

  sessione senza_shutdown;
  senza_shutdown.notifica("exit", nullptr);
  EXPECT_TRUE(senza_shutdown.s.finito());
  EXPECT_EQ(senza_shutdown.s.stato_uscita(), 1);
}

TEST(Server, CodificaDellePosizioniConcordata) {
  for (const auto& [offerte, attesa] : std::vector<std::pair<json, std::string>>{
           {json::array({"utf-32", "utf-8", "utf-16"}), "utf-8"},
           {json::array({"utf-32"}), "utf-16"},
           {json("utf-8"), "utf-16"}}) {
    sessione c;
    const auto r = c.richiedi(1, "initialize",
                              {{"capabilities", {{"general", {{"positionEncodings", offerte}}}}}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["result"]["capabilities"]["positionEncoding"], attesa) << offerte;
  }
}

// Each malformed message gets the protocol's error, with the request's id
// where it could be read, and the server goes on.
TEST(Server, MessaggiMalformati) {
  struct caso {
    const char* nome;
    std::string corpo;
    int codice;
    json id;
  };
  const std::vector<caso> casi = {
      {"JSON troncato", "{\"jsonrpc\":\"2.0\",\"id\":1,", -32700, nullptr},
      {"UTF-8 non valido", "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xC3\x28\"}", -32700,
       nullptr},
      {"annidato a fondo", std::string(100000, '[') + std::string(100000, ']'), -32700, nullptr},
      {"non un oggetto", "[1,2]", -32600, nullptr},
      {"id reale", R"({"jsonrpc":"2.0","id":1.5,"method":"shutdown"})", -32600, nullptr},
      {"senza method", R"({"jsonrpc":"2.0","id":3})", -32600, 3},
      {"senza jsonrpc", R"({"id":4,"method":"shutdown"})", -32600, 4},
      {"params non oggetto", R"({"jsonrpc":"2.0","id":5,"method":"shutdown","params":3})", -32602,
       5},
      {"hover senza posizione",
       R"({"jsonrpc":"2.0","id":"h","method":"textDocument/hover","params":{"textDocument":{"uri":"file:///d/V_linea.txt"}}})",
       -32602, "h"},
      {"hover con posizione testuale",
       R"({"jsonrpc":"2.0","id":7,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///d/V_linea.txt"},"position":{"line":"a","character":0}}})",
       -32602, 7},
  };
  sessione c;
  c.inizializza();
  c.apri("file:///d/V_linea.txt", "[generale]\r\n");
  for (const caso& k : casi) {
    c.uscite.clear();
    c.s.ricevi(std::string_view(k.corpo));
    ASSERT_EQ(c.uscite.size(), 1u) << k.nome;
    EXPECT_EQ(c.uscite[0]["error"]["code"], k.codice) << k.nome;
    EXPECT_EQ(c.uscite[0]["id"], k.id) << k.nome;
  }
  // A refused frame is a parse error too.
  c.uscite.clear();
  c.s.ricevi(messaggio_letto{{}, "manca Content-Length"});
  EXPECT_EQ(codice_errore(c.uscite), -32700);
  // A malformed notification changes nothing and is not answered.
  EXPECT_EQ(c.notifica("textDocument/didChange", {{"textDocument", 3}}).size(), 0u);
  EXPECT_EQ(c.richiedi(8, "shutdown", nullptr).size(), 1u);
}

// The sources of a folder form scenarios by their names: a change to a line
// source checks again the open service sources of that route, in that
// folder, and none of another route or folder.
TEST(Server, UnaModificaDellaLineaRicontrollaIServiziDellaSuaLinea) {
  sessione c;
  c.inizializza();
  const std::string L = "file:///d/V_linea.txt";
  const std::string S1 = "file:///d/V_2-.txt";
  const std::string S2 = "file:///d/V_3-.txt";
  const std::string altra_linea = "file:///d/W_2-.txt";
  const std::string altra_cartella = "file:///e/V_2-.txt";
  EXPECT_EQ(pubblicati(c.apri(S1, "")), uri_pubblicati{S1});
  EXPECT_EQ(pubblicati(c.apri(S2, "")), uri_pubblicati{S2});
  c.apri(altra_linea, "");
  c.apri(altra_cartella, "");
  EXPECT_EQ(pubblicati(c.apri(L, "")), (uri_pubblicati{L, S1, S2}));
  EXPECT_EQ(pubblicati(c.cambia(L, "[generale]\r\n")), (uri_pubblicati{L, S1, S2}));
  // A service source's change does not touch the other train's.
  EXPECT_EQ(pubblicati(c.cambia(S2, ".\r\n")), (uri_pubblicati{L, S2}));
  // Closed: its diagnostics are cleared, the others checked again without it.
  const auto chiusa = c.notifica("textDocument/didClose", {{"textDocument", {{"uri", L}}}});
  ASSERT_FALSE(chiusa.empty());
  EXPECT_EQ(chiusa[0]["params"]["uri"], L);
  EXPECT_EQ(chiusa[0]["params"]["diagnostics"], json::array());
  EXPECT_EQ(pubblicati(chiusa), (uri_pubblicati{L, S1, S2}));
  // A file that is no source of a scenario has no findings.
  const auto altro = c.apri("file:///d/appunti.txt", "x");
  ASSERT_EQ(altro.size(), 1u);
  EXPECT_EQ(altro[0]["params"]["diagnostics"], json::array());
}

// A service source whose line source is not open reads the line source on
// the disk, beside it, once per change; open, the editor's text is used.
TEST(Server, LaLineaNonApertaVieneDalDisco) {
  sessione c;
  c.inizializza();
  c.disco["/d/V_linea.txt"] = "[generale]\r\n";
  c.apri("file:///d/V_2-.txt", ".\r\n");
  EXPECT_EQ(c.letti_dal_disco, std::vector<std::string>{"/d/V_linea.txt"});
  // Questions about the same texts reuse the check.
  const json dove = {{"textDocument", {{"uri", "file:///d/V_2-.txt"}}},
                     {"position", {{"line", 0}, {"character", 0}}}};
  c.richiedi(1, "textDocument/hover", dove);
  c.richiedi(2, "textDocument/definition", dove);
  c.richiedi(3, "textDocument/documentSymbol", {{"textDocument", {{"uri", "file:///d/V_2-.txt"}}}});
  EXPECT_EQ(c.letti_dal_disco.size(), 1u);
  c.cambia("file:///d/V_2-.txt", ".\r\n\r\n");
  EXPECT_EQ(c.letti_dal_disco.size(), 2u);
  c.apri("file:///d/V_linea.txt", "[generale]\r\n");
  c.cambia("file:///d/V_2-.txt", ".\r\n");
  EXPECT_EQ(c.letti_dal_disco.size(), 2u);
}

// Changes in a burst are checked once, when the wait after the last is over.
TEST(Server, LeModificheRavvicinateSonoControllateUnaVolta) {
  sessione c(std::chrono::milliseconds(200));
  c.inizializza();
  const std::string S = "file:///d/V_2-.txt";
  EXPECT_TRUE(pubblicati(c.apri(S, "")).empty());
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(pubblicati(c.cambia(S, std::string(i, '.'))).empty());
  ASSERT_TRUE(c.s.scadenza());
  c.uscite.clear();
  c.s.lavora(*c.s.scadenza() - std::chrono::milliseconds(1));
  EXPECT_TRUE(c.uscite.empty());
  c.s.lavora(*c.s.scadenza());
  EXPECT_EQ(pubblicati(c.uscite), uri_pubblicati{S});
  EXPECT_EQ(c.uscite[0]["params"]["version"], 2);
  EXPECT_FALSE(c.s.scadenza());
}

// The whole loop on byte streams: messages in one piece with bad frames
// among them, answers framed, an orderly end when the input closes.
TEST(Server, ServiSuFlussi) {
  struct caso {
    const char* nome;
    std::string ingresso;
    int stato;
    std::size_t risposte;
  };
  const auto msg = [](const std::string& corpo) { return incornicia(corpo); };
  const std::string init = msg(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  const std::string shutdown = msg(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})");
  const std::string exit = msg(R"({"jsonrpc":"2.0","method":"exit"})");
  const std::vector<caso> casi = {
      {"ordinato", init + shutdown + exit + "rumore dopo exit", 0, 2},
      {"ingresso chiuso", init, 1, 1},
      {"ingresso chiuso a meta'", init + "Content-Length: 50\r\n\r\n{", 1, 1},
      {"ingresso vuoto", "", 1, 0},
      {"intestazione rotta", "Content-Lenght: 3\r\n\r\n" + init + shutdown + exit, 0, 3},
      {"exit senza shutdown", init + exit, 1, 1},
  };
  for (const caso& k : casi) {
    auto dati = std::make_shared<std::string>(k.ingresso);
    auto letto = std::make_shared<std::size_t>(0);
    std::string uscita;
    const int stato = servi(
        [dati, letto](char* b, std::size_t n) {
          const std::size_t quanti = std::min(n, std::min<std::size_t>(5, dati->size() - *letto));
          std::copy_n(dati->data() + *letto, quanti, b);
          *letto += quanti;
          return quanti;
        },
        [&](std::string_view s) {
          uscita += s;
          return true;
        });
    EXPECT_EQ(stato, k.stato) << k.nome;
    lettore_messaggi l;
    l.aggiungi(uscita);
    std::size_t risposte = 0;
    while (auto m = l.prossimo()) {
      EXPECT_EQ(m->errore, "") << k.nome;
      EXPECT_TRUE(json::parse(m->corpo).contains("id")) << k.nome;
      ++risposte;
    }
    EXPECT_EQ(risposte, k.risposte) << k.nome << "\n" << uscita;
  }
}

// The analysis's answers as the protocol wants them: snippets marked as
// such, the outline nested with each name inside its record, and every
// column counted the way that was agreed, here after an "À" (one UTF-16
// unit, two bytes).
TEST(Server, LeRisposteSonoNelleUnitaConcordate) {
  const std::string servizio = prove::con(prove::servizio_incorporato(), "QUARVE", "QU\xC3\x80RVE");
  const std::string S = "file:///d/Quarve_Lentra_58213-.txt";
  json fine_stazione[2];
  for (int utf8 = 0; utf8 < 2; ++utf8) {
    sessione c;
    c.inizializza(utf8 ? json{{"general", {{"positionEncodings", {"utf-8"}}}}} : json::object());
    c.apri("file:///d/Quarve_Lentra_linea.txt", prove::linea_incorporata());
    c.apri(S, servizio);
    const auto simboli =
        c.richiedi(1, "textDocument/documentSymbol", {{"textDocument", {{"uri", S}}}});
    ASSERT_EQ(simboli.size(), 1u);
    ASSERT_FALSE(simboli[0]["result"].empty());
    const auto dentro = [](const json& a, const json& b) {
      const auto p = [](const json& x) {
        return std::pair(x["line"].get<int>(), x["character"].get<int>());
      };
      return p(b["start"]) <= p(a["start"]) && p(a["end"]) <= p(b["end"]);
    };
    for (const json& parte : simboli[0]["result"]) {
      EXPECT_EQ(parte["kind"], 3) << parte["name"];
      for (const json& figlio : parte.value("children", json::array())) {
        EXPECT_TRUE(dentro(figlio["range"], parte["range"])) << figlio["name"];
        EXPECT_TRUE(dentro(figlio["selectionRange"], figlio["range"])) << figlio["name"];
        if (figlio["name"].get<std::string>().find("RVE") != std::string::npos)
          fine_stazione[utf8] = figlio["range"]["end"];
      }
    }
    // At the start of a line: keywords with snippets.
    const auto completamento = c.richiedi(
        2, "textDocument/completion",
        {{"textDocument", {{"uri", S}}}, {"position", {{"line", 20}, {"character", 0}}}});
    ASSERT_EQ(completamento.size(), 1u);
    bool con_snippet = false;
    for (const json& voce : completamento[0]["result"]) {
      EXPECT_FALSE(voce["label"].get<std::string>().empty());
      if (voce["insertTextFormat"] == 2) {
        con_snippet = true;
        EXPECT_NE(voce["insertText"].get<std::string>().find("${1:"), std::string::npos) << voce;
      }
    }
    EXPECT_TRUE(con_snippet) << completamento[0];
  }
  ASSERT_TRUE(fine_stazione[0].is_object() && fine_stazione[1].is_object());
  EXPECT_EQ(fine_stazione[0]["line"], fine_stazione[1]["line"]);
  EXPECT_EQ(fine_stazione[1]["character"].get<int>(), fine_stazione[0]["character"].get<int>() + 1);
}

// A quick fix's edit, sent back as the editor applies it, leaves a source
// with nothing to report: its range and its file are the ones it mends.
TEST(Server, UnaCorrezioneApplicataTogliLaSegnalazione) {
  for (const bool utf8 : {false, true}) {
    sessione c;
    c.inizializza(utf8 ? json{{"general", {{"positionEncodings", {"utf-8"}}}}} : json::object());
    const std::string L = "file:///d/Quarve_Lentra_linea.txt";
    const std::string linea =
        prove::con(prove::linea_incorporata(), "pendenza,  1900,", "pendensa,  1900,");
    const auto aperto = c.apri(L, linea);
    ASSERT_EQ(aperto.size(), 1u);
    ASSERT_EQ(aperto[0]["params"]["diagnostics"].size(), 1u) << aperto[0];
    const json segnalazione = aperto[0]["params"]["diagnostics"][0];
    const auto azioni = c.richiedi(1, "textDocument/codeAction",
                                   {{"textDocument", {{"uri", L}}},
                                    {"range", segnalazione["range"]},
                                    {"context", {{"diagnostics", {segnalazione}}}}});
    ASSERT_EQ(azioni.size(), 1u);
    ASSERT_EQ(azioni[0]["result"].size(), 1u) << azioni[0];
    const json& azione = azioni[0]["result"][0];
    EXPECT_EQ(azione["kind"], "quickfix");
    const json& modifiche = azione["edit"]["changes"][L];
    ASSERT_FALSE(modifiche.empty()) << azione;
    json cambiamenti = json::array();
    for (const json& m : modifiche)
      cambiamenti.push_back({{"range", m["range"]}, {"text", m["newText"]}});
    const auto dopo = c.notifica(
        "textDocument/didChange",
        {{"textDocument", {{"uri", L}, {"version", 2}}}, {"contentChanges", cambiamenti}});
    ASSERT_EQ(dopo.size(), 1u);
    EXPECT_EQ(dopo[0]["params"]["diagnostics"], json::array()) << dopo[0];
  }
}

}  // namespace
}  // namespace compattatore::linguaggio
