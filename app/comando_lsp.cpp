// `lsp`: the language server of the two sources, for editors, over standard
// input and output.
#include <CLI/CLI.hpp>
#include <memory>

#include "app/comandi.h"
#include "linguaggio/server.h"
#include "piattaforma/piattaforma.h"

namespace compattatore {

namespace {

// Kept as text so the command can give its own usage message; the default is "150" milliseconds.
struct opzioni_lsp {
  std::string attesa = "150";
};

}  // namespace

void aggiungi_lsp(CLI::App& app, azione_comando& scelta) {
  CLI::App& comando = nuovo_comando(
      app, "lsp", "server del linguaggio delle sorgenti, per gli editor (su stdin e stdout)",
      "Parla con un editor il protocollo dei server di linguaggio (JSON-RPC con\n"
      "Content-Length, su standard input e output): l'editor lo avvia e non serve\n"
      "lanciarlo a mano. Nella stessa cartella, LINEA_linea.txt e i LINEA_TRENO-.txt\n"
      "formano uno scenario dai loro nomi. Mentre si scrive da' gli stessi errori e\n"
      "avvisi di controlla sul testo non salvato, alla riga e alla voce giuste;\n"
      "al passaggio del puntatore il campo, le sue unita' e la cella; completamento\n"
      "dei record, schema del file, definizione e riferimenti di una cella, correzioni\n"
      "sicure. Una sorgente di servizio la cui linea non e' aperta nell'editor usa\n"
      "quella sul disco. Finisce con exit o alla chiusura di standard input.");
  const auto o = std::make_shared<opzioni_lsp>();
  comando
      .add_option("--attesa", o->attesa,
                  "millisecondi di quiete dopo una modifica prima di ricontrollare (150)")
      ->type_name("MS");
  quando_scelto(comando, scelta, [o] {
    // A value that does not parse, or one above 60000, is a usage error; 0 and 60000 are both
    // accepted.
    const std::optional<std::int64_t> ms = intero_non_negativo(o->attesa);
    if (!ms || *ms > 60000) throw errore_uso("--attesa vuole millisecondi da 0 a 60000");
    // Prepared before servi, so all traffic goes through the raw read and write functions passed
    // to the server.
    piattaforma::prepara_flussi_grezzi();
    linguaggio::opzioni_server opzioni;
    opzioni.attesa = std::chrono::milliseconds(*ms);
    // The server's return value becomes the command's exit status.
    return linguaggio::servi(piattaforma::leggi_ingresso_grezzo, piattaforma::scrivi_uscita_grezza,
                             std::move(opzioni));
  });
}

}  // namespace compattatore
