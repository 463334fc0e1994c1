// `compatta DIR LINEA TRENO`: an author's own sources, only read, compacted
// into the three files beside them; with --documenti the train's papers too,
// in the same set. `compatta DIR LINEA`: every train of the line, the line
// read and its track written once, all files in one set.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/comandi.h"
#include "app/linea_intera.h"
#include "app/messaggi.h"
#include "app/scenario_letto.h"
#include "app/treni_in_parallelo.h"
#include "app/treni_linea.h"
#include "model/descrizione_campi.h"
#include "model/nomi_file.h"
#include "output/compattazione.h"
#include "piattaforma/piattaforma.h"

namespace compattatore {

namespace {

// Options bound to the command line by aggiungi_compatta and read by the run. An empty `fili` or
// `dipendenze` means the option was not given; both are refused when TRENO is given.
struct opzioni_compatta {
  scenario_autore scenario;
  bool senza_tracciato = false;
  bool tempi = false;
  bool rigoroso = false;
  bool silenzioso = false;
  bool documenti = false;
  // For a whole line (no TRENO): the threads, and the dependency file.
  std::string fili;
  std::string dipendenze;
};

// One line per phase on standard error, with six decimals, e.g. "tempo lettura della linea:
// 0.012345 s"; the 32-byte buffer holds any such formatted number.
void stampa_tempi(const registro_tempi& tempi) {
  for (const tempo_fase& t : tempi) {
    char secondi[32];
    std::snprintf(secondi, sizeof secondi, "%.6f", t.secondi);
    piattaforma::scrivi_errore("tempo " + t.fase + ": " + secondi + " s\n");
  }
}

// One train. The checks come in a fixed order (compaction error, authors' errors, --rigoroso), and
// each returns status 1 before anything is written; the warnings are printed first either way.
int compatta_sorgenti(const opzioni_compatta& o) {
  registro_tempi tempi;
  const scenario_letto letto(o.scenario, {.lucchetto = true,
                                          .senza_tracciato = o.senza_tracciato,
                                          .verifica_tracciato_rimasto = true,
                                          .tempi = o.tempi ? &tempi : nullptr});
  const modello& m = letto.m;
  const risultato_compattazione& r = letto.risultato;
  // Timings come before the warnings, so they are printed even when the run then fails.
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
  // With --rigoroso even one warning stops the write: the message reads "1 avviso" or, e.g., "3
  // avvisi".
  if (o.rigoroso && m.numero_avvertenze > 0) {
    piattaforma::scrivi_errore("compattatore: " + std::to_string(m.numero_avvertenze) +
                               (m.numero_avvertenze == 1 ? " avviso" : " avvisi") +
                               " con --rigoroso: nessun file scritto\n");
    return stato_errore_scenario;
  }
  // A copy, because `letto` is const and the papers add two more files to the set.
  std::vector<file_compattato> file = r.file;
  // On failure documenti_del_treno has already printed why, ending with "nessun file scritto".
  if (o.documenti && !documenti_del_treno(m, o.scenario.directory, file, "nessun file scritto"))
    return stato_errore_scenario;
  // Each file's writing, then the replacement of the set.
  auto inizio = std::chrono::steady_clock::now();
  // Reports the time since the previous step and restarts the clock, so each step is timed on its
  // own. It is handed to the replacement only with --tempi, otherwise nullptr.
  const auto passo = [&](const std::string& fase) {
    const auto adesso = std::chrono::steady_clock::now();
    stampa_tempi({{fase, std::chrono::duration<double>(adesso - inizio).count()}});
    inizio = adesso;
  };
  piattaforma::sostituisci_insieme(
      o.scenario.directory, file,
      o.tempi ? std::function<void(const std::string&)>(passo) : nullptr);
  std::string scritti;
  // File names joined with ", ", e.g. "A.sim, A.dat".
  for (const file_compattato& f : file) scritti += (scritti.empty() ? "" : ", ") + f.nome;
  // --silenzioso drops only the final line; the files have already been replaced.
  if (o.silenzioso) return stato_fatto;
  return riga_finale(m, "scritti " + scritti);
}

// What a train of a line gives the run, its model left behind: its own
// record, and when it compacted its summary and files.
struct treno_compattato {
  // The train's model after registri.registro; compatta_linea prints its warnings.
  modello registro;
  // True only with no compaction error and no authors' errors; failing papers or --rigoroso can
  // still clear it.
  bool riuscito = false;
  std::string errore;  // what a single run says after its warnings
  std::string primo;   // that error in one line
  std::string riepilogo;
  std::vector<file_compattato> file;
};

// Runs on a worker thread for one train of the line. It compacts the train on the shared, already
// read line and fills in the summary, files and error texts that the ordered loop in
// compatta_linea prints later.
treno_compattato compatta_treno(const opzioni_compatta& o, const compattazione_linea& linea,
                                const registri_dei_treni& registri, const std::string& treno) {
  const scenario_autore& s = o.scenario;
  fonte_disco fonte(s.directory, s.linea, treno, /*consuma=*/false);
  modello m;
  risultato_compattazione r = linea.compatta_treno(m, treno, fonte);
  treno_compattato t;
  t.riuscito = r.errore == 0 && m.numero_errori_autore == 0;
  if (t.riuscito) t.riepilogo = riepilogo(m);
  t.file = std::move(r.file);
  // The papers' messages come after the train's warnings, as in a single run.
  std::string carte;
  // The train's count includes the line's warnings, so only a larger count means warnings of its
  // own. Under --rigoroso such a train is not written, so its papers are not made.
  const bool avvisi_propri = m.numero_avvertenze > linea.linea().numero_avvertenze;
  if (t.riuscito && o.documenti && !(o.rigoroso && avvisi_propri) &&
      !documenti_del_treno(m, s.directory, t.file, "nessun file scritto", &carte)) {
    t.riuscito = false;
    // Only the first line of the papers' messages names the failure in the list of failed trains.
    t.primo = carte.substr(0, carte.find('\n'));
  }
  // `m` is moved here; from now on only `proprio` is read.
  t.registro = registri.registro(std::move(m));
  const modello& proprio = t.registro;
  // The same order of causes as a single run. The first error found becomes the one-line reason,
  // and the authors' branch keeps a reason already set by the papers.
  if (r.errore != 0) {
    t.errore = testo_errore(proprio, /*per_autore=*/true) + "\n";
    t.primo = riga_errore(*proprio.primo_errore());
  } else if (proprio.numero_errori_autore > 0) {
    t.errore = testo_errori_autore(proprio);
    for (const avvertenza& a : proprio.avvertenze)
      if (a.errore && t.primo.empty()) t.primo = testo_avvertenza(a);
  } else if (o.rigoroso && proprio.numero_avvertenze > 0) {
    t.riuscito = false;
    t.primo = quanti(static_cast<std::int64_t>(proprio.numero_avvertenze), "avviso", "avvisi") +
              " con --rigoroso";
  }
  // The papers' messages go after the error text, so compatta_linea prints them after the train's
  // warnings.
  t.errore += carte;
  return t;
}

// The line's own findings, once; false when they stop the line.
bool linea_compattabile(const opzioni_compatta& o, const compattazione_linea& linea) {
  // Prints the line's warnings once, then stops on a line error, on authors' errors or, with
  // --rigoroso, on any warning, before any train is started.
  const modello& l = linea.linea();
  piattaforma::scrivi_errore(testo_avvertenze(l));
  // An error 15 ends only the line's data: the reading goes on, as a single
  // run's would, but the line's first error is every train's.
  if (!linea.prosegue() || l.primo_errore() != nullptr) {
    piattaforma::scrivi_errore(testo_errore(l, /*per_autore=*/true) + "\n");
    return false;
  }
  if (l.numero_errori_autore > 0) {
    piattaforma::scrivi_errore(testo_errori_autore(l));
    return false;
  }
  if (o.rigoroso && l.numero_avvertenze > 0) {
    piattaforma::scrivi_errore(
        "compattatore: " +
        quanti(static_cast<std::int64_t>(l.numero_avvertenze), "avviso", "avvisi") +
        " nel file della linea con --rigoroso: nessun file scritto\n");
    return false;
  }
  return true;
}

// No -j means the machine's thread count. Otherwise the text must be a whole number from 1 to
// 1024: "8" gives 8, while "0", "2000" or "x" are usage errors.
unsigned fili_scelti(const opzioni_compatta& o) {
  if (o.fili.empty()) return fili_della_macchina();
  const auto n = intero_non_negativo(o.fili);
  if (!n || *n < 1 || *n > 1024)
    throw errore_uso("-j vuole un numero di fili da 1 a 1024: " + o.fili);
  return static_cast<unsigned>(*n);
}

// Every train of the line: the line read once, the trains on their copies
// in parallel, handed over in order and written one after another into one
// set, so that what is held at once does not grow with the trains. A train
// that fails stops the writing, not the reading: every failing train is
// named.
int compatta_linea(const opzioni_compatta& o) {
  const scenario_autore& s = o.scenario;
  // Checked before the lock is taken, so a bad -j fails without waiting for another run.
  const unsigned fili = fili_scelti(o);
  // Held until the function returns, across the listing, the reading and the replacement of the
  // set.
  const piattaforma::lucchetto_cartella lucchetto(s.directory, annuncio_attesa(s.directory));
  const std::vector<std::string> treni = treni_della_linea(s.directory, s.linea, "compatta");
  avvisa_compattati_senza_sorgente(s.directory, s.linea, treni, "compatta");
  auto inizio = std::chrono::steady_clock::now();
  const auto passo = [&](const std::string& fase) {
    if (!o.tempi) return;
    const auto adesso = std::chrono::steady_clock::now();
    stampa_tempi({{fase, std::chrono::duration<double>(adesso - inizio).count()}});
    inizio = adesso;
  };
  // The line source is read through the first train's source, once for every train.
  fonte_disco fonte_linea(s.directory, s.linea, treni.front(), /*consuma=*/false);
  // Track mode 0 with --senza-tracciato, otherwise 1.
  const compattazione_linea linea(s.linea, fonte_linea, o.senza_tracciato ? 0 : 1,
                                  /*controllo=*/false);
  passo("lettura della linea");
  if (!linea_compattabile(o, linea)) return stato_errore_scenario;

  registri_dei_treni registri(linea);
  piattaforma::insieme_file insieme(s.directory);
  // The workers start here; lavoro.prossimo() hands the results back in the order of `treni`.
  treni_in_parallelo<treno_compattato> lavoro(treni.size(), fili, [&](std::size_t i) {
    return compatta_treno(o, linea, registri, treni[i]);
  });
  // The track, if written, is the first file prepared in the set.
  const std::optional<file_compattato> tracciato = linea.tracciato();
  if (tracciato) {
    insieme.prepara(tracciato->nome, tracciato->produci);
    passo("scrittura " + tracciato->nome);
  }
  std::string falliti;
  std::size_t quanti_falliti = 0;
  std::string righe;
  // Each result is taken in list order, so messages and summary lines follow the trains' order
  // whatever thread finished first.
  for (const std::string& treno : treni) {
    treno_compattato t = lavoro.prossimo();
    registri.senza_ripetizioni(t.registro);
    piattaforma::scrivi_errore(testo_avvertenze(t.registro) + t.errore);
    if (!t.riuscito) {
      falliti += "compattatore: treno " + treno + ": " + t.primo + "\n";
      ++quanti_falliti;
      continue;
    }
    std::string nomi;
    for (const file_compattato& f : t.file) {
      // After the first failure no more files are prepared, but every remaining train is still
      // read and reported.
      if (quanti_falliti == 0) insieme.prepara(f.nome, f.produci);
      nomi += (nomi.empty() ? "" : ", ") + f.nome;
    }
    passo("treno " + treno);
    righe += t.riepilogo + "; scritti " + nomi + "\n";
  }
  // With any failed train the set is never confirmed, so nothing is replaced, and every failed
  // train is named with its first error.
  if (quanti_falliti > 0) {
    piattaforma::scrivi_errore(falliti + "compattatore: " +
                               quanti(static_cast<std::int64_t>(quanti_falliti), "treno", "treni") +
                               " su " + std::to_string(treni.size()) + " della linea " + s.linea +
                               " con errori: nessun file scritto\n");
    return stato_errore_scenario;
  }
  // The dependency file goes with the set when it is in DIR, right after it
  // otherwise.
  std::string dipendenze;
  bool dipendenze_nel_set = false;
  // The dependency text goes into the set only when the file's directory is DIR itself. The lambda
  // reads `dipendenze` by reference, which stays alive until conferma.
  if (!o.dipendenze.empty()) {
    dipendenze = testo_dipendenze(o.dipendenze, s.directory, s.linea, tracciato.has_value(), treni);
    dipendenze_nel_set =
        piattaforma::stesso_file(piattaforma::directory_di(o.dipendenze), s.directory);
    if (dipendenze_nel_set)
      insieme.prepara(piattaforma::nome_di(o.dipendenze),
                      [&dipendenze](const auto& scrivi) { scrivi(dipendenze); });
  }
  insieme.conferma();
  passo("sostituzione");
  // Outside DIR the dependency file is replaced on its own, after the set.
  if (!dipendenze.empty() && !dipendenze_nel_set)
    piattaforma::sostituisci_file(o.dipendenze, dipendenze);
  if (o.silenzioso) return stato_fatto;
  const modello& l = linea.linea();
  // The line summary, e.g. "L: 12000 m, 3 treni; scritto L_linea.dat", followed by one line per
  // train collected in `righe`.
  return scrivi_su_uscita(s.linea + ": " + std::to_string(l.tabella_servizio[slot_treno].valore_2) +
                          " m, " + quanti(std::ssize(treni), "treno", "treni") +
                          (tracciato ? "; scritto " + tracciato->nome : "") + "\n" + righe);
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
          "compattato.\n"
          "Senza TRENO compatta ogni treno della linea (ogni DIR/LINEA_TRENO-.txt): legge\n"
          "la linea e scrive il tracciato una volta sola, i treni -j N alla volta; i file di\n"
          "ogni treno sono quelli che scriverebbe compatta DIR LINEA TRENO. Tutti i file\n"
          "della linea si sostituiscono insieme: se un treno ha un errore non scrive nulla,\n"
          "e nomina ogni treno con il suo primo errore. Stampa una riga per la linea e una\n"
          "per treno.");
  // Shared so that the options bound by CLI and the action lambda use the same object after this
  // function returns.
  const auto o = std::make_shared<opzioni_compatta>();
  argomento(comando, "DIR", o->scenario.directory, "la cartella delle sorgenti");
  argomento(comando, "LINEA", o->scenario.linea, "il nome della linea");
  // TRENO is optional: its absence selects the whole-line run.
  comando
      .add_option("TRENO", o->scenario.treno, "il numero del treno (senza: ogni treno della linea)")
      ->type_name("");
  comando.add_flag("--senza-tracciato", o->senza_tracciato,
                   "non scrive il tracciato LINEA_linea.dat (un file gia' presente resta)");
  comando.add_flag("--rigoroso", o->rigoroso,
                   "ogni avviso diventa un errore: stato 1 e nessun file scritto");
  comando.add_flag("-q,--silenzioso", o->silenzioso, "non stampa la riga finale");
  comando.add_flag("--tempi", o->tempi, "stampa la durata di ogni fase");
  comando.add_flag("--documenti", o->documenti,
                   "scrive anche la scheda treno e l'ordine di rallentamento");
  comando
      .add_option("-j,--fili", o->fili,
                  "senza TRENO: treni compattati insieme (di solito i processori)")
      ->type_name("N");
  comando
      .add_option("--dipendenze", o->dipendenze,
                  "senza TRENO: scrive in FILE le dipendenze per make")
      ->type_name("FILE");
  // Without TRENO it checks DIR, LINEA and the dependency file's directory before running the
  // line. With TRENO, -j and --dipendenze are usage errors; when both are given the message names
  // -j.
  quando_scelto(comando, scelta, [o] {
    if (o->scenario.treno.empty()) {
      richiedi_cartella(o->scenario.directory, "DIR");
      richiedi_nome_file(o->scenario.linea, "LINEA");
      if (!o->dipendenze.empty() &&
          !piattaforma::esiste_directory(piattaforma::directory_di(o->dipendenze)))
        throw errore_uso("--dipendenze: la cartella di " + o->dipendenze + " non esiste");
      return compatta_linea(*o);
    }
    if (!o->fili.empty() || !o->dipendenze.empty())
      throw errore_uso(std::string(o->fili.empty() ? "--dipendenze" : "-j") +
                       " vale solo senza TRENO, per la linea intera");
    richiedi_scenario(o->scenario);
    return compatta_sorgenti(*o);
  });
}

}  // namespace compattatore
