// `nuovo DIR LINEA TRENO`: a small scenario to start from, written as an
// author's two sources; it never replaces a source that is already there.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/comandi.h"
#include "model/nomi_file.h"
#include "piattaforma/piattaforma.h"
#include "sources/scenario_nuovo.h"

namespace compattatore {

namespace {

// Both file names are computed first, and their presence is checked under the lock, so nothing is
// written when either one exists.
int scrivi_nuovo(const scenario_autore& s) {
  const std::string linea = nome_sorgente_linea(s.linea);
  const std::string servizio = nome_sorgente_servizio(s.linea, s.treno);
  const piattaforma::lucchetto_cartella lucchetto(s.directory, annuncio_attesa(s.directory));
  std::vector<std::string> presenti;
  for (const std::string& nome : {linea, servizio})
    if (piattaforma::presente(piattaforma::percorso(s.directory, nome)))
      presenti.push_back(piattaforma::percorso(s.directory, nome));
  // The message names one or both existing paths and is raised as a usage error; the command's
  // help gives exit status 2 for this case.
  if (!presenti.empty())
    throw errore_uso(
        presenti[0] +
        (presenti.size() == 1 ? std::string(" esiste") : " e " + presenti[1] + " esistono") +
        " gia': nuovo non sostituisce le sorgenti; scegliete un'altra LINEA, un altro TRENO "
        "o un'altra cartella");

  // Both files are prepared in one set and written together on conferma; nothing is committed
  // before that call.
  piattaforma::insieme_file insieme(s.directory);
  for (const auto& [nome, righe] :
       {std::pair{linea, righe_linea_nuova()}, std::pair{servizio, righe_treno_nuovo()}})
    insieme.prepara(nome, [testo = testo_da_righe(righe)](const auto& scrivi) { scrivi(testo); });
  insieme.conferma();
  // The status of printing the summary line is the command's status.
  return scrivi_su_uscita(s.linea + " " + s.treno + ": scritti " + linea + ", " + servizio + "\n");
}

}  // namespace

void aggiungi_nuovo(CLI::App& app, azione_comando& scelta) {
  CLI::App& comando = nuovo_comando(
      app, "nuovo", "scrive in DIR le sorgenti di uno scenario piccolo da cui cominciare",
      "Scrive DIR/LINEA_linea.txt e DIR/LINEA_TRENO-.txt: una linea di 6 km con una\n"
      "curva, due pendenze, due velocita', due stazioni con l'orario, due segnali, un\n"
      "rallentamento e un indicatore di velocita'; prima di ogni record un commento ne\n"
      "nomina i campi. Si compatta senza avvisi. Non sostituisce mai una sorgente gia'\n"
      "presente: se una delle due esiste non scrive nulla (stato di uscita 2).");
  const auto s = std::make_shared<scenario_autore>();
  argomenti_scenario(comando, *s);
  quando_scelto(comando, scelta, [s] {
    richiedi_scenario(*s);
    return scrivi_nuovo(*s);
  });
}

}  // namespace compattatore
