// The invariants of a language server session on arbitrary input, checked by
// the fuzz target and by the replay of its saved inputs in the tests.
//
// Input: one flag byte (bit 0: the session is initialized first; bit 1: with
// positions in UTF-8; bits 2 to 4: the size of the pieces the stream comes in,
// 1 << n bytes), then the bytes of the stream. Every line source the server
// looks for on the disk is the tests' small one.
#include "tests/fuzz/verifica_lsp.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "linguaggio/server.h"
#include "linguaggio/trasporto.h"
#include "tests/scenario_piccolo.h"

namespace compattatore::prove {

namespace {

using json = nlohmann::json;

[[noreturn]] void violazione(const char* cosa, const std::string& dettaglio) {
  std::fprintf(stderr, "invariante violata: %s (%s)\n", cosa, dettaglio.substr(0, 500).c_str());
  std::abort();
}

// Every range in a message, wherever it is, runs forwards from position 0 on.
void verifica_intervalli(const json& j) {
  if (j.is_object()) {
    const auto inizio = j.find("start");
    const auto fine = j.find("end");
    if (inizio != j.end() && fine != j.end() && inizio->is_object() && fine->is_object()) {
      const auto a = std::pair((*inizio)["line"].get<std::int64_t>(),
                               (*inizio)["character"].get<std::int64_t>());
      const auto b =
          std::pair((*fine)["line"].get<std::int64_t>(), (*fine)["character"].get<std::int64_t>());
      if (a.first < 0 || a.second < 0 || b < a) violazione("intervallo rovesciato", j.dump());
    }
  }
  if (j.is_structured())
    for (const json& v : j) verifica_intervalli(v);
}

}  // namespace

void verifica_sessione_lsp(const std::uint8_t* dati, std::size_t n) {
  if (n == 0) return;
  const std::uint8_t bandiere = dati[0];
  const std::string_view flusso(reinterpret_cast<const char*>(dati + 1), n - 1);
  std::size_t risposte = 0;
  bool risposta_shutdown = false;
  linguaggio::opzioni_server opzioni;
  opzioni.attesa = std::chrono::milliseconds(0);
  opzioni.leggi_disco = [](const std::string& percorso) -> std::optional<std::string> {
    if (percorso.ends_with("_linea.txt")) return linea_valida;
    return std::nullopt;
  };
  linguaggio::server s(
      [&](std::string corpo) {
        const json m = json::parse(corpo, nullptr, false);
        if (m.is_discarded() || !m.is_object() || m.value("jsonrpc", "") != "2.0")
          violazione("messaggio in uscita", corpo);
        if (m.contains("id")) ++risposte;
        if (m.contains("id") && m["id"] == "fine") risposta_shutdown = true;
        verifica_intervalli(m);
      },
      opzioni);
  std::size_t ricevuti = 0;
  const auto ricevi = [&](const linguaggio::messaggio_letto& m) {
    ++ricevuti;
    s.ricevi(m);
  };
  if (bandiere & 1)
    ricevi(
        {(bandiere & 2) != 0
             ? R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{"general":{"positionEncodings":["utf-8"]}}}})"
             : R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})",
         {}});
  linguaggio::lettore_messaggi lettore(1u << 20);
  const std::size_t pezzo = std::size_t{1} << ((bandiere >> 2) & 7);
  for (std::size_t i = 0; i < flusso.size() && !s.finito(); i += pezzo) {
    lettore.aggiungi(flusso.substr(i, pezzo));
    while (auto m = lettore.prossimo()) {
      ricevi(*m);
      if (s.finito()) break;
    }
  }
  if (risposte > ricevuti) violazione("piu' risposte che messaggi", std::to_string(risposte));
  if (s.finito()) return;
  s.ricevi(R"({"jsonrpc":"2.0","id":"fine","method":"shutdown"})");
  if (!risposta_shutdown) violazione("shutdown senza risposta", "");
  s.ricevi(R"({"jsonrpc":"2.0","method":"exit"})");
  if (!s.finito()) violazione("exit non chiude la sessione", "");
}

}  // namespace compattatore::prove
