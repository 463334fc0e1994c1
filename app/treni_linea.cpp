/*
 * Lists the trains of a line whose sources lie in a directory. A source is skipped when it fails
 * richiedi_scenario, or when its name could also belong to another line with a source there; each
 * skip is reported on the error stream.
 */
#include "app/treni_linea.h"

#include "app/comandi.h"
#include "model/nomi_file.h"
#include "piattaforma/piattaforma.h"

namespace compattatore {

std::vector<std::string> treni_della_linea(const std::string& directory, const std::string& linea,
                                           const std::string& comando) {
  const std::vector<std::string> nomi = piattaforma::file_della_cartella(directory);
  std::vector<std::string> linee;
  // Every other line with a source in the directory, used below to find file names that fit two
  // lines.
  for (const std::string& n : nomi)
    if (std::string l = linea_della_sorgente(n); !l.empty() && l != linea)
      linee.push_back(std::move(l));
  std::vector<std::string> treni;
  bool tralasciati = false;
  for (const std::string& n : nomi) {
    const std::string treno = treno_della_sorgente(n, linea);
    if (treno.empty()) continue;
    try {
      richiedi_scenario({directory, linea, treno});
    } catch (const errore_uso& e) {
      piattaforma::scrivi_errore("compattatore " + comando + ": " + n + ": " + e.what() +
                                 ": tralasciato\n");
      tralasciati = true;
      continue;
    }
    std::string altre;
    // For example, a name that reads as train X of linea and as train Y of another line found here
    // is ambiguous and skipped.
    for (const std::string& l : linee)
      if (const std::string t = treno_della_sorgente(n, l); !t.empty())
        altre += " o il treno " + t + " della linea " + l;
    if (!altre.empty()) {
      piattaforma::scrivi_errore("compattatore " + comando + ": " + n + " puo' essere il treno " +
                                 treno + " della linea " + linea + altre + ": tralasciato\n");
      tralasciati = true;
      continue;
    }
    treni.push_back(treno);
  }
  // An empty list is a wrong use: the reason says whether files were skipped or none matched the
  // line.
  if (treni.empty())
    throw errore_uso("nessun treno della linea " + linea + " in " + directory +
                     (tralasciati ? " che non possa essere anche di un'altra linea: indicare TRENO"
                                  : " (nessun file " + linea + "_TRENO-.txt)"));
  // Skips do not stop the run, but a hint follows to name the train directly.
  if (tralasciati)
    piattaforma::scrivi_errore("compattatore " + comando +
                               ": per un file tralasciato, indicare il treno: compattatore " +
                               comando + " DIR LINEA TRENO\n");
  return treni;
}

}  // namespace compattatore
