// `documenti DIR LINEA [TRENO]`: the driver's papers of an author's trains,
// each compacted in memory as compatta would, nothing compacted written. Without
// TRENO every train whose service source stands beside the line's.
#include <CLI/CLI.hpp>
#include <memory>
#include <vector>

#include "app/comandi.h"
#include "app/messaggi.h"
#include "app/scenario_letto.h"
#include "app/treni_linea.h"
#include "documents/caselle.h"
#include "documents/dati_documenti.h"
#include "documents/documenti_treno.h"
#include "model/descrizione_campi.h"
#include "model/nomi_file.h"
#include "model/oggetti_ferroviari.h"
#include "output/compattazione.h"
#include "piattaforma/piattaforma.h"
#include "sources/fonte_disco.h"

namespace compattatore {

namespace {

// Filled by CLI parsing; the command keeps it behind a shared pointer so the action lambda can
// read it after aggiungi_documenti returns.
struct opzioni_documenti {
  std::string directory;
  std::string linea;
  std::string treno;  // empty: every train of the line
  bool silenzioso = false;
};

// A file of the set whose content is made already.
file_compattato file_di_testo(std::string nome, std::string testo) {
  // The text is moved into the lambda, so the content lives as long as the file_compattato and is
  // handed to the writer whole each time the lambda runs.
  return {std::move(nome), [testo = std::move(testo)](const scrittore& s) { s(testo); }};
}

// One train: compacted in memory, then its papers. The lines to print once
// the set is written are added to `scritti`.
int documenti_di_un_treno(const opzioni_documenti& o, const std::string& treno,
                          std::vector<file_compattato>& file, std::vector<std::string>& scritti) {
  // The directory's lock is the command's, held over every train.
  const scenario_letto letto({o.directory, o.linea, treno}, {});
  // A reference into letto, valid only while letto is alive, that is within this call.
  const modello& m = letto.m;
  // Warnings are printed even for a train that then fails.
  piattaforma::scrivi_errore(testo_avvertenze(m));
  // A reading or compaction error returns before documenti_del_treno runs, so this train adds
  // nothing to file or scritti.
  if (letto.risultato.errore != 0) {
    piattaforma::scrivi_errore(testo_errore(m, /*per_autore=*/true) + "\n");
    return stato_errore_scenario;
  }
  if (m.numero_errori_autore > 0) {
    piattaforma::scrivi_errore(testo_errori_autore(m));
    return stato_errore_scenario;
  }
  // Marks where this train's files start, so the name list below covers only what
  // documenti_del_treno appends now, not earlier trains' files.
  const std::size_t prima = file.size();
  if (!documenti_del_treno(m, o.directory, file, "nessun documento scritto"))
    return stato_errore_scenario;
  std::string nomi;
  // Names are joined with ", ": two files give "A, B", with no leading separator.
  for (std::size_t i = prima; i < file.size(); ++i)
    nomi += (nomi.empty() ? "" : ", ") + file[i].nome;
  // Queued rather than printed, so success lines appear only after the whole set has been written.
  scritti.push_back(riepilogo(m) + "; scritti " + nomi + "\n");
  return stato_fatto;
}

int documenti(const opzioni_documenti& o) {
  // From the listing and the reading of the sources to the last replacement.
  const piattaforma::lucchetto_cartella lucchetto(o.directory, annuncio_attesa(o.directory));
  // An explicit TRENO gives a one-element list; otherwise the trains come from treni_della_linea.
  const std::vector<std::string> treni =
      o.treno.empty() ? treni_della_linea(o.directory, o.linea, "documenti") : std::vector{o.treno};
  int stato = stato_fatto;
  std::vector<file_compattato> file;
  std::vector<std::string> scritti;
  // A failing train does not stop the loop: the others still get their papers, and the final
  // status becomes stato_errore_scenario if any train failed.
  for (const std::string& treno : treni)
    if (documenti_di_un_treno(o, treno, file, scritti) != stato_fatto)
      stato = stato_errore_scenario;
  // Only trains that succeeded contributed files; when none did, nothing is written at all.
  if (!file.empty()) piattaforma::sostituisci_insieme(o.directory, file);
  // Silent mode still writes the files and returns the same status, only without the summary
  // lines.
  if (o.silenzioso) return stato;
  std::string uscita;
  for (const std::string& s : scritti) uscita += s;
  // A failure writing the summary overrides the trains' status.
  if (const int s = scrivi_su_uscita(uscita); s != stato_fatto) return s;
  return stato;
}

}  // namespace

// The data file is optional; when present it is read with limite_sorgente as the size limit. Its
// errors take precedence: fai_documenti runs only when reading found none. On any error nothing is
// appended and false is returned. On success exactly two files are appended, the card first and
// then the slowdowns.
bool documenti_del_treno(const modello& m, const std::string& directory,
                         std::vector<file_compattato>& file, const std::string& non_scritto) {
  const std::string nome_dati = nome_dati_documenti(m.nome_linea, m.numero_treno);
  const std::string percorso_dati = piattaforma::percorso(directory, nome_dati);
  lettura_dati_documenti dati;
  // When the file is absent, dati stays default-constructed and is passed as it is to
  // fai_documenti.
  if (piattaforma::presente(percorso_dati))
    dati = leggi_dati_documenti(piattaforma::leggi_file(percorso_dati, limite_sorgente));
  documenti_treno d;
  if (dati.errori.empty()) d = fai_documenti(m, trova_oggetti(m), dati.dati);
  // Holds either the data file's errors or, if there were none, the errors from fai_documenti.
  const std::vector<errore_documenti>& errori = dati.errori.empty() ? d.errori : dati.errori;
  if (!errori.empty()) {
    std::string testo;
    for (const errore_documenti& e : errori)
      testo += testo_avvertenza({percorso_dati, e.riga, e.testo, 0, /*errore=*/true, {}}) + "\n";
    // A summary follows, such as "2 errori in DIR/...: " plus the caller's non_scritto text.
    piattaforma::scrivi_errore(testo +
                               "compattatore: " + quanti(std::ssize(errori), "errore", "errori") +
                               " in " + percorso_dati + ": " + non_scritto + "\n");
    return false;
  }
  const std::string scheda = nome_scheda(m.nome_linea, m.numero_treno);
  // Warnings carry row 0 and the card's path, are flagged as not errors, and do not stop the
  // papers from being written.
  for (const std::string& a : d.avvertenze)
    piattaforma::scrivi_errore(
        testo_avvertenza(
            {piattaforma::percorso(directory, scheda), 0, a, 0, /*errore=*/false, {}}) +
        "\n");
  file.push_back(file_di_testo(scheda, testo_documento(d.scheda)));
  file.push_back(file_di_testo(nome_rallentamenti(m.nome_linea, m.numero_treno),
                               testo_documento(d.rallentamenti)));
  return true;
}

void aggiungi_documenti(CLI::App& app, azione_comando& scelta) {
  CLI::App& comando = nuovo_comando(
      app, "documenti", "scrive la scheda treno e l'ordine di rallentamento dei treni di una linea",
      "Legge DIR/LINEA_linea.txt e DIR/LINEA_TRENO-.txt (senza mai modificarli), li compatta\n"
      "in memoria come compatta, senza scrivere i file compattati, e scrive la scheda treno\n"
      "DIR/LINEA_TRENO_scheda_treno.txt e l'ordine di rallentamento\n"
      "DIR/LINEA_TRENO_rallentamenti.txt, con le stazioni, gli orari, le velocita' e i\n"
      "rallentamenti dello scenario. Categoria, rango, classificazione, massa bloccata,\n"
      "velocita' di marcia e recuperi vengono da DIR/LINEA_TRENO_documenti.txt, se c'e';\n"
      "altrimenti restano in bianco. Senza TRENO lo fa per ogni treno della linea (ogni\n"
      "DIR/LINEA_TRENO-.txt). Un treno con un errore non ha documenti: l'errore e' quello\n"
      "di compatta, e lo stato di uscita e' 1. I documenti di tutti i treni si scrivono\n"
      "insieme, come i file compattati. Se riesce stampa una riga per treno.");
  // A shared pointer so the options outlive this function and stay reachable from the lambda run
  // when the command is chosen.
  const auto o = std::make_shared<opzioni_documenti>();
  argomento(comando, "DIR", o->directory, "la cartella delle sorgenti");
  argomento(comando, "LINEA", o->linea, "il nome della linea");
  comando.add_option("TRENO", o->treno, "il numero del treno (senza: ogni treno della linea)")
      ->type_name("");
  comando.add_flag("-q,--silenzioso", o->silenzioso, "non stampa le righe finali");
  quando_scelto(comando, scelta, [o] {
    richiedi_cartella(o->directory, "DIR");
    richiedi_nome_file(o->linea, "LINEA");
    // The scenario's sources are checked up front only for an explicit train; without TRENO the
    // listing finds the trains.
    if (!o->treno.empty()) richiedi_scenario({o->directory, o->linea, o->treno});
    return documenti(*o);
  });
}

}  // namespace compattatore
