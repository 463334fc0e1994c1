// `disegna DIR LINEA [TRENO] [-o FILE]`: the route page of an author's
// sources, of one train or of every train of the line. The sources are only
// read and no compacted file is written; a scenario with an error still gets
// its page, drawn from what a check can read.
#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "app/comandi.h"
#include "app/messaggi.h"
#include "app/scenario_letto.h"
#include "app/treni_linea.h"
#include "disegno/grafico_orario.h"
#include "disegno/pagina.h"
#include "disegno/scena.h"
#include "model/descrizione_campi.h"
#include "model/nomi_file.h"
#include "model/oggetti_ferroviari.h"
#include "output/compattazione.h"
#include "piattaforma/piattaforma.h"

namespace compattatore {

namespace {

struct opzioni_disegna {
  scenario_autore scenario;
  std::string uscita;  // empty: DIR/LINEA_TRENO.html
  bool silenzioso = false;
};

// The page must never take the place of a source or of a compacted file.
void richiedi_uscita_libera(const scenario_autore& o, const std::string& uscita) {
  for (const std::string& nome :
       {nome_sorgente_linea(o.linea), nome_sorgente_servizio(o.linea, o.treno),
        nome_file_tracciato(o.linea), nome_file_tabella(o.linea, o.treno),
        nome_file_celle(o.linea, o.treno)}) {
    if (piattaforma::stesso_file(uscita, piattaforma::percorso(o.directory, nome)))
      throw errore_uso("-o " + uscita + " e' " + nome + " dello scenario: scegliere un altro file");
  }
}

// The same for every train of a line.
void richiedi_uscita_libera(const opzioni_disegna& opzioni, const std::vector<std::string>& treni) {
  for (const std::string& treno : treni)
    richiedi_uscita_libera({opzioni.scenario.directory, opzioni.scenario.linea, treno},
                           opzioni.uscita);
}

// The errors and the warnings of the run, in the order found, as controlla
// lists them (each error's line says where), then why a check stopped.
std::vector<messaggio_pagina> messaggi(const modello& m) {
  std::vector<messaggio_pagina> r;
  per_ordine(
      m, {.per_errore =
              [&](const errore_registrato& e) {
                r.push_back({"", 0, riga_errore(e), true});
              },
          .per_avvertenza =
              [&](const avvertenza& a) {
                r.push_back({a.file, a.riga, a.errore ? "errore: " + a.testo : a.testo, a.errore});
              },
          .per_altri =
              [&](std::uint64_t errori, std::uint64_t avvertenze) {
                r.push_back(
                    {"", 0, "altri " + totali(errori, avvertenze) + " non elencati", errori > 0});
              },
          .per_interruzione =
              [&](const std::string& motivo) {
                r.push_back({"", 0, "la verifica si ferma qui: " + motivo, true});
              }});
  return r;
}

// Whether a finding is the line source's own: every train reads that source
// again and finds the same.
bool della_linea(const std::string& file, const std::string& sorgente_linea) {
  return !file.empty() && file == sorgente_linea;
}

// A line: every train read as disegna reads one, its page kept as the part
// the line's page shows when it is chosen; the line source's findings once,
// on standard error and on the page.
int disegna_linea(const opzioni_disegna& opzioni) {
  const scenario_autore& o = opzioni.scenario;
  const std::string pagina = nome_pagina_linea(o.linea);
  const std::string uscita =
      opzioni.uscita.empty() ? piattaforma::percorso(o.directory, pagina) : opzioni.uscita;
  // Held from the listing and the reading of the sources to the page's
  // replacement.
  const piattaforma::lucchetto_cartella lucchetto(o.directory, annuncio_attesa(o.directory));
  const std::vector<std::string> treni = treni_della_linea(o.directory, o.linea, "disegna");
  if (!opzioni.uscita.empty()) richiedi_uscita_libera(opzioni, treni);
  const std::string sorgente_linea =
      piattaforma::percorso(o.directory, nome_sorgente_linea(o.linea));

  std::vector<treno_della_pagina> pagine;
  std::vector<treno_in_linea> orari;
  std::vector<messaggio_pagina> messaggi_linea;
  std::string elenco;
  std::string riepiloghi;
  std::uint64_t errori = 0;
  std::uint64_t avvertenze = 0;
  bool con_errori = false;
  for (const std::string& treno : treni) {
    const scenario_autore s{o.directory, o.linea, treno};
    const scenario_letto letto(s, {});
    std::optional<scenario_letto> verificato;
    if (letto.risultato.errore != 0)
      verificato.emplace(s, modo_lettura{.fase = lettura::controllo});
    const modello& m = verificato ? verificato->m : letto.m;
    const bool primo = pagine.empty();
    contenuto_pagina contenuto;
    std::uint64_t errori_linea = 0;
    std::uint64_t avvisi_linea = 0;
    // The train's findings in the order found; the line source's are kept
    // from the first train and left out of every train's own list.
    per_ordine(
        m,
        {.per_errore =
             [&](const errore_registrato& e) {
               if (della_linea(e.luogo.file, sorgente_linea)) {
                 ++errori_linea;
                 if (!primo) return;
                 messaggi_linea.push_back({"", 0, riga_errore(e), true});
                 elenco += riga_errore(e) + "\n";
                 return;
               }
               contenuto.messaggi.push_back({"", 0, riga_errore(e), true});
               elenco += riga_errore(e) + "\n";
             },
         .per_avvertenza =
             [&](const avvertenza& a) {
               const messaggio_pagina mp{a.file, a.riga, a.errore ? "errore: " + a.testo : a.testo,
                                         a.errore};
               if (della_linea(a.file, sorgente_linea)) {
                 a.errore ? ++errori_linea : ++avvisi_linea;
                 if (!primo) return;
                 messaggi_linea.push_back(mp);
                 elenco += testo_avvertenza(a) + "\n";
                 return;
               }
               contenuto.messaggi.push_back(mp);
               elenco += testo_avvertenza(a) + "\n";
             },
         .per_altri =
             [&](std::uint64_t e, std::uint64_t a) {
               contenuto.messaggi.push_back(
                   {"", 0, "altri " + totali(e, a) + " non elencati", e > 0});
               elenco += "compattatore: altri " + totali(e, a) + " non mostrati\n";
             },
         .per_interruzione =
             [&](const std::string& motivo) {
               contenuto.messaggi.push_back({"", 0, "la verifica si ferma qui: " + motivo, true});
               elenco += "compattatore: la verifica si ferma qui: " + motivo + "\n";
             }});
    contenuto.errori_della_linea = errori_linea;
    contenuto.avvisi_della_linea = avvisi_linea;
    contenuto.provenienza = [&m](std::int32_t cella) { return origini_in_parole(m, cella); };
    contenuto.oltre_gli_errori = true;
    // The line's findings count once, with the first train's.
    errori += m.errori_in_tutto() - (primo ? 0 : errori_linea);
    avvertenze += m.numero_avvertenze - (primo ? 0 : avvisi_linea);
    const bool errore = m.errori_in_tutto() > 0 || !m.interruzione.empty();
    con_errori = con_errori || errore;
    pagine.push_back({treno, vista_treno(m, contenuto), errore,
                      piattaforma::percorso(o.directory, nome_sorgente_servizio(o.linea, treno))});
    orari.push_back({treno, leggi_scena(m).lunghezza_percorso, trova_oggetti(m).stazioni});
    riepiloghi += riepilogo(m) + "\n";
  }
  if (errori > 0 || avvertenze > 0)
    piattaforma::scrivi_errore(elenco + totali(errori, avvertenze) + "\n");
  piattaforma::sostituisci_file(
      uscita, pagina_linea(o.linea, pagine, grafico_della_linea(orari), messaggi_linea));
  if (!opzioni.silenzioso) {
    const int stato = scrivi_su_uscita(riepiloghi + "linea " + o.linea + ": " +
                                       quanti(std::ssize(treni), "treno", "treni") + "; scritta " +
                                       (opzioni.uscita.empty() ? pagina : opzioni.uscita) + "\n");
    if (stato != stato_fatto) return stato;
  }
  return con_errori ? stato_errore_scenario : stato_fatto;
}

int disegna(const opzioni_disegna& opzioni) {
  const scenario_autore& o = opzioni.scenario;
  const std::string pagina = nome_pagina(o.linea, o.treno);
  const std::string uscita =
      opzioni.uscita.empty() ? piattaforma::percorso(o.directory, pagina) : opzioni.uscita;
  richiedi_uscita_libera(o, uscita);

  // Held from the reading of the sources to the page's replacement, as
  // compatta does.
  const scenario_letto letto(o, {.lucchetto = true});
  const bool errore = letto.risultato.errore != 0;
  // With an error, the page shows what a check reads: every record but the
  // refused ones, and everything it found wrong.
  std::optional<scenario_letto> verificato;
  if (errore) verificato.emplace(o, modo_lettura{.fase = lettura::controllo});
  const modello& disegnato = verificato ? verificato->m : letto.m;
  // On standard error what controlla says of it: every error and warning,
  // with the same listing and cap, and how many.
  if (disegnato.errori_in_tutto() > 0 || disegnato.numero_avvertenze > 0 ||
      !disegnato.interruzione.empty())
    piattaforma::scrivi_errore(elenco_controllo(disegnato) +
                               totali(disegnato.errori_in_tutto(), disegnato.numero_avvertenze) +
                               "\n");

  contenuto_pagina contenuto;
  contenuto.messaggi = messaggi(disegnato);
  contenuto.provenienza = [&disegnato](std::int32_t cella) {
    return origini_in_parole(disegnato, cella);
  };
  // A check goes past every error, and a compaction that met none past the
  // authors' errors: either way every record but the refused ones is drawn.
  contenuto.oltre_gli_errori = true;
  piattaforma::sostituisci_file(uscita, pagina_percorso(disegnato, contenuto));
  // Then the page it wrote, errors or not.
  const int stato =
      opzioni.silenzioso
          ? stato_fatto
          : riga_finale(disegnato, "scritta " + (opzioni.uscita.empty() ? pagina : opzioni.uscita));
  if (stato != stato_fatto) return stato;
  return disegnato.errori_in_tutto() > 0 || !disegnato.interruzione.empty() ? stato_errore_scenario
                                                                            : stato_fatto;
}

}  // namespace

void aggiungi_disegna(CLI::App& app, azione_comando& scelta) {
  CLI::App& comando = nuovo_comando(
      app, "disegna",
      "scrive una pagina HTML con la pianta e il profilo del percorso, o di tutta una linea",
      "Legge DIR/LINEA_linea.txt e DIR/LINEA_TRENO-.txt (senza mai modificarli), li compatta\n"
      "in memoria e scrive DIR/LINEA_TRENO.html (o FILE con -o): una sola pagina, da aprire\n"
      "in un browser anche senza rete, con la pianta, il profilo, le stazioni e il contenuto\n"
      "di ogni cella sotto il puntatore. Non scrive i file compattati. Sullo standard error\n"
      "elenca, come controlla, ogni errore e ogni avviso; poi stampa una riga con cio' che\n"
      "ha disegnato e il file scritto. Con un errore nello scenario la pagina mostra, come\n"
      "controlla, tutto cio' che si e' potuto leggere, con gli errori e gli avvisi in\n"
      "alto, e lo stato di uscita e' 1.\n"
      "Senza TRENO disegna tutta la linea in DIR/LINEA_linea.html: l'orario grafico di ogni\n"
      "treno della linea (ogni DIR/LINEA_TRENO-.txt; una linea per treno, dai suoi orari;\n"
      "il treno e i suoi orari sotto il puntatore; chi supera chi, e chi passa a meno di\n"
      "3 minuti da un altro) e la scelta di un treno, che mostra la sua pianta, il suo\n"
      "profilo con i suoi eventi e le sue stazioni come la pagina di quel treno. Gli errori\n"
      "e gli avvisi della sorgente della linea si elencano una volta sola; stampa una riga\n"
      "per treno e una per la pagina.");
  const auto o = std::make_shared<opzioni_disegna>();
  argomento(comando, "DIR", o->scenario.directory, "la cartella delle sorgenti");
  argomento(comando, "LINEA", o->scenario.linea, "il nome della linea");
  comando.add_option("TRENO", o->scenario.treno, "il numero del treno (senza: tutta la linea)")
      ->type_name("");
  comando
      .add_option("-o,--uscita", o->uscita,
                  "il file da scrivere (LINEA_TRENO.html, o LINEA_linea.html, in DIR)")
      ->type_name("FILE");
  comando.add_flag("-q,--silenzioso", o->silenzioso,
                   "non stampa la riga finale (gli errori e gli avvisi si')");
  quando_scelto(comando, scelta, [o] {
    if (o->scenario.treno.empty()) {
      richiedi_cartella(o->scenario.directory, "DIR");
      richiedi_nome_file(o->scenario.linea, "LINEA");
      return disegna_linea(*o);
    }
    richiedi_scenario(o->scenario);
    return disegna(*o);
  });
}

}  // namespace compattatore
