// `compatta DIR LINEA TRENO`: an author's own sources, only read, compacted
// into the three files beside them; with --documenti the train's papers too,
// in the same set.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/comandi.h"
#include "app/messaggi.h"
#include "app/scenario_letto.h"
#include "model/nomi_file.h"
#include "output/compattazione.h"
#include "piattaforma/piattaforma.h"

namespace compattatore {

namespace {

struct opzioni_compatta {
  scenario_autore scenario;
  bool senza_tracciato = false;
  bool tempi = false;
  bool rigoroso = false;
  bool silenzioso = false;
  bool documenti = false;
};

void stampa_tempi(const registro_tempi& tempi) {
  for (const tempo_fase& t : tempi) {
    char secondi[32];
    std::snprintf(secondi, sizeof secondi, "%.6f", t.secondi);
    piattaforma::scrivi_errore("tempo " + t.fase + ": " + secondi + " s\n");
  }
}

int compatta_sorgenti(const opzioni_compatta& o) {
  registro_tempi tempi;
  const scenario_letto letto(o.scenario, {.lucchetto = true,
                                          .senza_tracciato = o.senza_tracciato,
                                          .verifica_tracciato_rimasto = true,
                                          .tempi = o.tempi ? &tempi : nullptr});
  const modello& m = letto.m;
  const risultato_compattazione& r = letto.risultato;
  if (o.tempi) stampa_tempi(tempi);
  piattaforma::scrivi_errore(testo_avvertenze(m));
  if (r.errore != 0) {
    piattaforma::scrivi_errore(testo_errore(m, /*per_autore=*/true) + "\n");
    return stato_errore_scenario;
  }
  if (m.numero_errori_autore > 0) {
    piattaforma::scrivi_errore(testo_errori_autore(m));
    return stato_errore_scenario;
  }
  if (o.rigoroso && m.numero_avvertenze > 0) {
    piattaforma::scrivi_errore("compattatore: " + std::to_string(m.numero_avvertenze) +
                               (m.numero_avvertenze == 1 ? " avviso" : " avvisi") +
                               " con --rigoroso: nessun file scritto\n");
    return stato_errore_scenario;
  }
  std::vector<file_compattato> file = r.file;
  if (o.documenti && !documenti_del_treno(m, o.scenario.directory, file, "nessun file scritto"))
    return stato_errore_scenario;
  // Each file's writing, then the replacement of the set.
  auto inizio = std::chrono::steady_clock::now();
  const auto passo = [&](const std::string& fase) {
    const auto adesso = std::chrono::steady_clock::now();
    stampa_tempi({{fase, std::chrono::duration<double>(adesso - inizio).count()}});
    inizio = adesso;
  };
  piattaforma::sostituisci_insieme(
      o.scenario.directory, file,
      o.tempi ? std::function<void(const std::string&)>(passo) : nullptr);
  std::string scritti;
  for (const file_compattato& f : file) scritti += (scritti.empty() ? "" : ", ") + f.nome;
  if (o.silenzioso) return stato_fatto;
  return riga_finale(m, "scritti " + scritti);
}

}  // namespace

void aggiungi_compatta(CLI::App& app, azione_comando& scelta) {
  CLI::App& comando = nuovo_comando(
      app, "compatta", "compatta le sorgenti di un autore nei tre file del simulatore",
      "Legge DIR/LINEA_linea.txt e DIR/LINEA_TRENO-.txt (senza mai modificarli) e scrive\n"
      "DIR/LINEA_linea.dat (non con --senza-tracciato), DIR/LINEA_TRENO.sim e\n"
      "DIR/LINEA_TRENO.dat. Se trova un errore lo segnala e non scrive nulla. Gli avvisi\n"
      "(FILE:RIGA: attenzione: ...) dicono cio' che lo scenario perde o riceve diverso da\n"
      "come e' scritto; ne mostra al piu' " +
          std::to_string(avvertenze_mostrate) +
          ". Se riesce stampa una riga con cio' che ha\n"
          "compattato.");
  const auto o = std::make_shared<opzioni_compatta>();
  argomenti_scenario(comando, o->scenario);
  comando.add_flag("--senza-tracciato", o->senza_tracciato,
                   "non scrive il tracciato LINEA_linea.dat (un file gia' presente resta)");
  comando.add_flag("--rigoroso", o->rigoroso,
                   "ogni avviso diventa un errore: stato 1 e nessun file scritto");
  comando.add_flag("-q,--silenzioso", o->silenzioso, "non stampa la riga finale");
  comando.add_flag("--tempi", o->tempi, "stampa la durata di ogni fase");
  comando.add_flag("--documenti", o->documenti,
                   "scrive anche la scheda treno e l'ordine di rallentamento");
  quando_scelto(comando, scelta, [o] {
    richiedi_scenario(o->scenario);
    return compatta_sorgenti(*o);
  });
}

}  // namespace compattatore
