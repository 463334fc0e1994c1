// `controlla DIR LINEA TRENO`: every error and warning of an author's
// sources in one run, nothing written. `controlla DIR LINEA`: the same for
// every train of the line, the line source's findings once.
#include <CLI/CLI.hpp>
#include <memory>

#include "app/comandi.h"
#include "app/linea_intera.h"
#include "app/messaggi.h"
#include "app/scenario_letto.h"
#include "app/treni_in_parallelo.h"
#include "app/treni_linea.h"
#include "output/compattazione.h"
#include "sources/fonte_disco.h"

namespace compattatore {

namespace {

struct opzioni_controlla {
  scenario_autore scenario;
  bool senza_tracciato = false;
  bool rigoroso = false;
};

// One train read as a check, which goes past refused records. Nothing is written; the listing goes
// to standard output.
int controlla_sorgenti(const opzioni_controlla& o) {
  scenario_letto letto(o.scenario, {.fase = lettura::controllo,
                                    .senza_tracciato = o.senza_tracciato,
                                    .verifica_tracciato_rimasto = true});
  modello& m = letto.m;
  // Warnings about grids compacted for another line length are added to the same model, so they
  // are listed and counted with the rest.
  avvisa_griglie_di_altra_linea(m, m, o.scenario.directory, o.scenario.linea, o.scenario.treno);
  const std::string elenco =
      elenco_controllo(m) + totali(m.errori_in_tutto(), m.numero_avvertenze) + "\n";
  // If the listing cannot be written, that status is returned before any exit status is decided
  // from the findings.
  if (const int stato = scrivi_su_uscita(elenco); stato != stato_fatto) return stato;
  // An error or a stopped check gives status 1; with --rigoroso so does any warning.
  if (m.errori_in_tutto() > 0 || !m.interruzione.empty()) return stato_errore_scenario;
  if (o.rigoroso && m.numero_avvertenze > 0) return stato_errore_scenario;
  return stato_fatto;
}

// Every train of the line, each on its copy of the line read once: the
// line's findings, then each train's own, then a count for the line and for
// each train, and the whole.
int controlla_linea(const opzioni_controlla& o) {
  // Reads the line once and lists its findings once. Then each train is checked in parallel on
  // that reading, and the errors, warnings and interruptions are summed across line and trains.
  const scenario_autore& s = o.scenario;
  const std::vector<std::string> treni = treni_della_linea(s.directory, s.linea, "controlla");
  avvisa_compattati_senza_sorgente(s.directory, s.linea, treni, "controlla");
  // The line source is read through the first train's source, in check mode.
  fonte_disco fonte_linea(s.directory, s.linea, treni.front(), /*consuma=*/false);
  const compattazione_linea linea(s.linea, fonte_linea, o.senza_tracciato ? 0 : 1,
                                  /*controllo=*/true);
  // A separate model for the other-line grid warnings, with no train named; its warnings count
  // with the line's.
  modello avvisi;
  avvisa_griglie_di_altra_linea(linea.linea(), avvisi, s.directory, s.linea, "");
  const modello& l = linea.linea();
  std::string elenco = elenco_controllo(l) + elenco_controllo(avvisi);
  std::uint64_t errori = l.errori_in_tutto();
  std::uint64_t avvertenze = l.numero_avvertenze + avvisi.numero_avvertenze;
  bool interrotta = !l.interruzione.empty();
  std::string conti = "linea " + s.linea + ": " + totali(errori, avvertenze) + "\n";
  // When the line cannot go on, no train is checked and only the line's count is printed.
  if (linea.prosegue()) {
    registri_dei_treni registri(linea);
    // Without a -j option this always uses the machine's thread count.
    treni_in_parallelo<modello> lavoro(treni.size(), fili_della_macchina(), [&](std::size_t i) {
      fonte_disco fonte(s.directory, s.linea, treni[i], /*consuma=*/false);
      modello m;
      linea.controlla_treno(m, treni[i], fonte);
      return registri.registro(std::move(m));
    });
    // Results come back in list order, so each train's findings and count follow the trains'
    // order.
    for (const std::string& treno : treni) {
      modello r = lavoro.prossimo();
      registri.senza_ripetizioni(r);
      elenco += elenco_controllo(r);
      conti += "treno " + treno + ": " + totali(r.errori_in_tutto(), r.numero_avvertenze) + "\n";
      errori += r.errori_in_tutto();
      avvertenze += r.numero_avvertenze;
      interrotta = interrotta || !r.interruzione.empty();
    }
  }
  // The findings first, then one count per line and per train, then the total.
  elenco += conti + "in tutto: " + totali(errori, avvertenze) + "\n";
  if (const int stato = scrivi_su_uscita(elenco); stato != stato_fatto) return stato;
  if (errori > 0 || interrotta) return stato_errore_scenario;
  if (o.rigoroso && avvertenze > 0) return stato_errore_scenario;
  return stato_fatto;
}

}  // namespace

void aggiungi_controlla(CLI::App& app, azione_comando& scelta) {
  CLI::App& comando = nuovo_comando(
      app, "controlla", "elenca tutti gli errori e gli avvisi delle sorgenti, senza scrivere",
      "Legge DIR/LINEA_linea.txt e DIR/LINEA_TRENO-.txt come compatta, ma non scrive\n"
      "nulla: dopo un record rifiutato prosegue come se non ci fosse, ed elenca sullo\n"
      "standard output ogni errore (FILE:RIGA: errore N, posizione P m: ...) e ogni\n"
      "avviso (FILE:RIGA: attenzione: ...) nell'ordine in cui li trova: il file della\n"
      "linea, quello del servizio, poi gli abbattimenti aggiunti e i codici di\n"
      "controllo. Il primo errore elencato e' quello che compatta riporterebbe.\n"
      "L'ultima riga dice quanti sono. Stato di uscita 1 se c'e' un errore (con\n"
      "--rigoroso anche un avviso), altrimenti 0.\n"
      "Senza TRENO controlla ogni treno della linea: elenca una volta sola cio' che\n"
      "trova nel file della linea, poi cio' che trova in ogni treno, e conta gli errori\n"
      "e gli avvisi della linea, di ogni treno e in tutto. Segnala le griglie compattate\n"
      "per un'altra lunghezza della linea e i file compattati di un treno senza sorgente.");
  const auto o = std::make_shared<opzioni_controlla>();
  argomento(comando, "DIR", o->scenario.directory, "la cartella delle sorgenti");
  argomento(comando, "LINEA", o->scenario.linea, "il nome della linea");
  comando
      .add_option("TRENO", o->scenario.treno, "il numero del treno (senza: ogni treno della linea)")
      ->type_name("");
  comando.add_flag("--senza-tracciato", o->senza_tracciato,
                   "come compatta --senza-tracciato: le curve non vengono lette");
  comando.add_flag("--rigoroso", o->rigoroso, "anche un avviso da' lo stato di uscita 1");
  quando_scelto(comando, scelta, [o] {
    if (o->scenario.treno.empty()) {
      richiedi_cartella(o->scenario.directory, "DIR");
      richiedi_nome_file(o->scenario.linea, "LINEA");
      return controlla_linea(*o);
    }
    richiedi_scenario(o->scenario);
    return controlla_sorgenti(*o);
  });
}

}  // namespace compattatore
