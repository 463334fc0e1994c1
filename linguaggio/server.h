// The language server: JSON-RPC 2.0 messages of the editor's protocol in,
// answers and notifications out. It keeps the open documents, forms a
// scenario of a folder's LINEA_linea.txt and LINEA_TRENO-.txt by their names,
// checks each scenario once per change of its texts (the line source from the
// disk where the editor does not hold it) and answers the editor's questions
// from that one analysis. `servi` runs it on two byte streams.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "linguaggio/analisi.h"
#include "linguaggio/documenti_aperti.h"
#include "linguaggio/trasporto.h"

namespace compattatore::linguaggio {

using orologio = std::chrono::steady_clock;

struct opzioni_server {
  // How long after the last change the diagnostics wait: a burst of typing
  // is checked once. Zero checks at each change, before the next message.
  std::chrono::milliseconds attesa{150};
  // The text of a source file the editor does not hold, as UTF-8; nothing
  // when there is none. By default the disk's, read as Windows-1252.
  std::function<std::optional<std::string>(const std::string& percorso)> leggi_disco;
};

class server {
 public:
  // `invia` takes each outgoing message's body (JSON).
  server(std::function<void(std::string)> invia, opzioni_server opzioni = {});
  ~server();

  // One incoming message: a body, or a frame refused by the reader.
  void ricevi(const messaggio_letto& m);
  void ricevi(std::string_view corpo);

  // When the waiting diagnostics are due; nothing when none wait.
  std::optional<orologio::time_point> scadenza() const { return scadenza_; }
  // Publishes the waiting diagnostics if they are due at `ora`.
  void lavora(orologio::time_point ora);

  // After `exit`: the process's status, 0 when `shutdown` came first.
  bool finito() const { return finito_; }
  int stato_uscita() const { return shutdown_ ? 0 : 1; }

 private:
  struct voce_analisi;
  struct ruolo;

  void gestisci(const nlohmann::json& m);
  nlohmann::json richiesta(const std::string& metodo, const nlohmann::json& p);
  void notifica(const std::string& metodo, const nlohmann::json& p);
  void invia(const nlohmann::json& m);

  // What a document is in its scenario; nothing for a file of no scenario.
  std::optional<ruolo> ruolo_di(const documento& d) const;
  // The open documents of the same folder and route as `d`, itself included.
  std::vector<const documento*> stessa_linea(const ruolo& r) const;
  // The analysis that answers for a document, up to date with its texts.
  const voce_analisi* analisi_per(const std::string& uri);
  std::string uri_di(const voce_analisi& v, sorgente file) const;
  const testo_righe& testo_di(const voce_analisi& v, sorgente file) const;
  nlohmann::json luogo(const voce_analisi& v, const luogo_testo& l) const;
  nlohmann::json intervallo(const testo_righe& t, const estensione& e) const;
  nlohmann::json diagnostica_json(const voce_analisi& v, const diagnostica& d) const;

  void pianifica(const std::string& uri);
  void pubblica(const std::string& uri);

  std::function<void(std::string)> invia_;
  opzioni_server opzioni_;
  documenti_aperti documenti_;
  codifica_posizioni codifica_ = codifica_posizioni::utf16;
  bool inizializzato_ = false;
  bool shutdown_ = false;
  bool finito_ = false;
  std::set<std::string> in_attesa_;
  std::optional<orologio::time_point> scadenza_;
  std::map<std::string, std::unique_ptr<voce_analisi>> analisi_;
};

// Reads messages from `leggi` (up to n bytes into a buffer; 0 at the end) on
// a thread of its own and answers through `scrivi`, until `exit`, the end of
// the input or a failed write. Returns the process's status. The reading
// thread is left behind, blocked, when the input is still open at `exit`:
// `leggi` must own what it uses.
int servi(std::function<std::size_t(char*, std::size_t)> leggi,
          std::function<bool(std::string_view)> scrivi, opzioni_server opzioni = {});

}  // namespace compattatore::linguaggio
