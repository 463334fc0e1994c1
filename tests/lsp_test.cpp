// `lsp`: the language server run as an editor runs it, a session of messages
// on its standard input and its answers on standard output; a real editor
// (Neovim, headless) receiving a diagnostic at its line.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/processo.h"
#include "tests/sessione_lsp.h"
#include "tests/testi_prova.h"

namespace compattatore {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using prove::con;
using prove::copione;
using prove::esegui_sessione;
using prove::sessione_eseguita;

const std::string& linea_incorporata = prove::linea_incorporata();
const std::string& servizio_incorporato = prove::servizio_incorporato();

// The diagnostics of the last publication for `uri`; nothing when none came.
std::optional<json> ultime_diagnostiche(const sessione_eseguita& s, const std::string& uri) {
  std::optional<json> d;
  for (const json& m : s.messaggi)
    if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri)
      d = m["params"]["diagnostics"];
  return d;
}
// The first publication for `uri`.
std::optional<json> prime_diagnostiche(const sessione_eseguita& s, const std::string& uri) {
  for (const json& m : s.messaggi)
    if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri)
      return m["params"]["diagnostics"];
  return std::nullopt;
}

// "riga:codice" of each diagnostic, 1-based lines as the messages give them.
std::vector<std::string> righe_e_codici(const json& diagnostiche) {
  std::vector<std::string> r;
  for (const json& d : diagnostiche)
    r.push_back(std::to_string(d["range"]["start"]["line"].get<int>() + 1) + ":" +
                (d.contains("code") ? d["code"].dump() : "-"));
  return r;
}

// The scenario of `controlla`'s own test, one mistake in each part, as two
// buffers of an editor that were never saved.
struct scenario_sbagliato {
  std::string linea = con(
      con(linea_incorporata, "pendenza,  19000,   -30", "pendenza,  19000,   -3O"), "[indicazioni]",
      "indicatori_vmax,  75000,  60,  60,  60,  0,  ,  ,  ,  0\r\n[indicazioni]");
  std::string servizio = con(con(servizio_incorporato, "stazione,    3400,", "stazione,     700,"),
                             "segnale,   17400,   2, 3, 1,  0, 0,    2,  2,0,0, 0",
                             "segnale,   17400,   2, 3, 1,  0, 0,    2,  2,0,0, 0\r\nsegnale,   "
                             "17410,   1, 3, 1,  0, 0,    "
                             "1,  2,0,0, 0");
};

const std::string uri_linea = "file:///non/su/disco/V_linea.txt";
const std::string uri_servizio = "file:///non/su/disco/V_2-.txt";

TEST(Lsp, EveryMistakeIsPublishedAtItsItemAndClearedAfterTheFix) {
  const scenario_sbagliato s;
  copione c;
  c.inizio()
      .apri(uri_linea, s.linea)
      .apri(uri_servizio, s.servizio)
      .cambia(uri_linea, 2, linea_incorporata)
      .cambia(uri_servizio, 2, servizio_incorporato)
      .fine();
  const sessione_eseguita r = esegui_sessione(c.byte, {COMPATTATORE_EXE});
  EXPECT_EQ(r.esito.stato, 0) << r.esito.errori;
  EXPECT_EQ(r.esito.errori, "");
  EXPECT_TRUE(r.rifiuti.empty()) << r.rifiuti.front();

  const auto linea = prime_diagnostiche(r, uri_linea);
  const auto servizio = ultime_diagnostiche(r, uri_servizio);
  ASSERT_TRUE(linea && servizio);
  // The service source's first publication is of the pair as opened.
  const auto servizio_sbagliato = prime_diagnostiche(r, uri_servizio);
  ASSERT_TRUE(servizio_sbagliato);
  EXPECT_EQ(righe_e_codici(*linea), std::vector<std::string>{"72:25"});
  EXPECT_EQ(righe_e_codici(*servizio_sbagliato),
            (std::vector<std::string>{"24:22", "48:18", "58:16"}));
  // The item, not the whole line: "-3O" in "pendenza,  19000,   -3O".
  const json& numero = (*linea)[0];
  EXPECT_EQ(numero["severity"], 1);
  EXPECT_EQ(numero["range"]["start"]["character"], 20);
  EXPECT_EQ(numero["range"]["end"]["character"], 23);
  EXPECT_NE(numero["message"].get<std::string>().find("\"-3O\""), std::string::npos);
  // The other party: the board of the line source, the signal before.
  const json& cartello = (*servizio_sbagliato)[1]["relatedInformation"];
  ASSERT_FALSE(cartello.empty());
  EXPECT_EQ(cartello[0]["location"]["uri"], uri_linea);
  EXPECT_EQ(cartello[0]["location"]["range"]["start"]["line"], 129);
  const json& segnale = (*servizio_sbagliato)[2]["relatedInformation"];
  ASSERT_FALSE(segnale.empty());
  EXPECT_EQ(segnale[0]["location"]["uri"], uri_servizio);
  EXPECT_EQ(segnale[0]["location"]["range"]["start"]["line"], 56);
  // Fixed: both files published again, empty.
  EXPECT_EQ(ultime_diagnostiche(r, uri_linea), json::array());
  EXPECT_EQ(servizio, json::array());
}

// A board added to the open line source lands on the cell where the open
// service source starts a slowdown: the service source is checked again.
TEST(Lsp, ALineSourceEditChecksTheOpenServiceSourceAgain) {
  const scenario_sbagliato s;
  copione c;
  c.inizio()
      .apri(uri_linea, linea_incorporata)
      .apri(uri_servizio, servizio_incorporato)
      .cambia(uri_linea, 2,
              con(linea_incorporata, "[indicazioni]",
                  "indicatori_vmax,  75000,  60,  60,  60,  0,  ,  ,  ,  0\r\n[indicazioni]"))
      // From the slowdown's start to the board that holds its cell, in the
      // other file.
      .richiesta("textDocument/definition", {{"textDocument", {{"uri", uri_servizio}}},
                                             {"position", {{"line", 47}, {"character", 18}}}})
      .fine();
  const sessione_eseguita r = esegui_sessione(c.byte, {COMPATTATORE_EXE});
  EXPECT_EQ(r.esito.stato, 0);
  bool risposta = false;
  for (const json& m : r.messaggi) {
    if (!m.contains("id") || m["id"] != 2) continue;
    risposta = true;
    ASSERT_EQ(m["result"].size(), 1u) << m;
    EXPECT_EQ(m["result"][0]["uri"], uri_linea);
    EXPECT_EQ(m["result"][0]["range"]["start"]["line"], 129);
  }
  EXPECT_TRUE(risposta);
  EXPECT_EQ(prime_diagnostiche(r, uri_servizio), json::array());
  const auto dopo = ultime_diagnostiche(r, uri_servizio);
  ASSERT_TRUE(dopo);
  EXPECT_EQ(righe_e_codici(*dopo), std::vector<std::string>{"48:18"});
}

// A service source whose line source the editor does not hold is checked
// against the one on the disk, read as Windows-1252.
TEST(Lsp, AServiceSourceAloneIsCheckedAgainstTheLineSourceOnDisk) {
  const prove::scenario_in_cartella d("lsp_disco", "V", "2");
  const scenario_sbagliato s;
  d.scrivi(s.linea, servizio_incorporato);
  const std::string uri = "file://" + (d.dir() / "V_2-.txt").string();
  copione c;
  c.inizio().apri(uri, servizio_incorporato).fine();
  const sessione_eseguita r = esegui_sessione(c.byte, {COMPATTATORE_EXE});
  const auto diagnostiche = ultime_diagnostiche(r, uri);
  ASSERT_TRUE(diagnostiche);
  EXPECT_EQ(righe_e_codici(*diagnostiche), (std::vector<std::string>{"48:18", "1:-"}));
}

// Bad input is answered with the protocol's error, or ends the server in
// order: never a crash, a hang or a message left half written.
TEST(Lsp, BadInputIsAnsweredNeverFatal) {
  const std::string init = copione().inizio().byte;
  const std::string fine = copione{{}, 50}.fine().byte;
  struct caso {
    const char* nome;
    std::string ingresso;
    int stato;
    std::vector<json> errori;  // the error codes of the answers, in order
  };
  // The built-in service source and, after its end, lines up to 16 MiB.
  std::string grande = servizio_incorporato;
  while (grande.size() < (16u << 20)) grande += std::string(78, 'x') + "\r\n";
  const std::vector<caso> casi = {
      {"intestazione malformata", init + "Content-Lenght 3\r\n\r\n{}" + fine, 0, {-32700}},
      {"Content-Length oltre il limite",
       init + "Content-Length: 1000000000\r\n\r\n{}",
       1,
       {-32700}},
      {"JSON non valido", init + linguaggio::incornicia("{\"id\":") + fine, 0, {-32700}},
      {"UTF-8 non valido",
       init + linguaggio::incornicia("{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"a\xFF\"}") + fine,
       0,
       {-32700}},
      {"metodo sconosciuto",
       init + copione{{}, 9}.richiesta("textDocument/rename").byte + fine,
       0,
       {-32601}},
      {"richiesta prima di initialize",
       copione().richiesta("textDocument/hover").byte + init + fine,
       0,
       {-32002}},
      {"sorgente di 16 MiB",
       init + copione().apri(uri_servizio, grande).byte +
           copione{{}, 9}
               .richiesta("textDocument/hover", {{"textDocument", {{"uri", uri_servizio}}},
                                                 {"position", {{"line", 22}, {"character", 63}}}})
               .byte +
           fine,
       0,
       {}},
      {"standard input chiuso", init, 1, {}},
      {"standard input vuoto", "", 1, {}},
      {"standard input chiuso a meta' messaggio", init + "Content-Length: 100\r\n\r\n{\"a", 1, {}},
  };
  for (const caso& k : casi) {
    const auto inizio = std::chrono::steady_clock::now();
    const sessione_eseguita r = esegui_sessione(k.ingresso, {COMPATTATORE_EXE});
    const auto durata = std::chrono::steady_clock::now() - inizio;
    EXPECT_EQ(r.esito.stato, k.stato) << k.nome << "\n" << r.esito.errori;
    EXPECT_EQ(r.esito.errori, "") << k.nome;
    EXPECT_TRUE(r.rifiuti.empty()) << k.nome;
    EXPECT_LT(durata, std::chrono::seconds(60)) << k.nome;
    std::vector<json> errori;
    for (const json& m : r.messaggi)
      if (m.contains("error")) errori.push_back(m["error"]["code"]);
    EXPECT_EQ(errori, k.errori) << k.nome;
    // Every well-formed request after initialize had its answer.
    if (k.stato == 0) {
      bool shutdown = false;
      for (const json& m : r.messaggi) shutdown = shutdown || (m.contains("id") && m["id"] == 50);
      EXPECT_TRUE(shutdown) << k.nome;
    }
  }
}

// The ready-made client of a common editor: Neovim, headless, starts the
// server on a service source with a mistake and shows the diagnostic at its
// line.
TEST(Lsp, NeovimShowsTheDiagnosticAtItsLine) {
  if (!prove::nel_path("nvim")) {
    if (prove::strumenti_richiesti()) FAIL() << "nvim mancante (COMPATTATORE_RICHIEDI_WINE=1)";
    GTEST_SKIP() << "nvim non installato";
  }
  const prove::scenario_in_cartella d("lsp_neovim", "V", "2");
  const scenario_sbagliato s;
  d.scrivi(linea_incorporata, s.servizio);
  prove::scrivi_tutto(d.dir() / "init.lua", R"(
local client = vim.lsp.start_client({
  name = 'compattatore',
  cmd = { os.getenv('COMPATTATORE'), 'lsp' },
  root_dir = vim.fn.getcwd(),
})
vim.cmd('edit V_2-.txt')
vim.lsp.buf_attach_client(0, client)
vim.wait(30000, function() return #vim.diagnostic.get(0) > 0 end, 50)
local righe = {}
for _, d in ipairs(vim.diagnostic.get(0)) do
  table.insert(righe, string.format('%d:%d:%s:%s', d.lnum + 1, d.col, tostring(d.code), d.message))
end
vim.fn.writefile(righe, 'diagnostiche.txt')
vim.lsp.stop_client(client)
vim.wait(5000, function() return vim.lsp.client_is_stopped(client) end, 50)
vim.cmd('qa!')
)");
  const auto e = prove::esegui({"nvim", "--headless", "-n", "-i", "NONE", "-u", "init.lua"},
                               d.dir(), "env COMPATTATORE=" COMPATTATORE_EXE " timeout 60 ");
  EXPECT_EQ(e.stato, 0) << e.errori;
  const std::vector<std::string> righe =
      prove::righe_uscita(prove::leggi_tutto(d.dir() / "diagnostiche.txt"));
  ASSERT_EQ(righe.size(), 2u) << prove::leggi_tutto(d.dir() / "diagnostiche.txt");
  EXPECT_TRUE(righe[0].starts_with("24:14:22:")) << righe[0];
  EXPECT_TRUE(righe[1].starts_with("58:11:16:errore 16")) << righe[1];
}

}  // namespace
}  // namespace compattatore
