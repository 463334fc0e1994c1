// `spiega DIR LINEA TRENO METRI`: what the simulator will find at a chainage
// of an author's scenario, the records written there and where each value
// came from; with --riga FILE:N, everything one line of a source put there.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <memory>

#include "app/comandi.h"
#include "app/messaggi.h"
#include "app/scenario_letto.h"
#include "output/compattazione.h"
#include "piattaforma/piattaforma.h"
#include "spiegazione/spiegazione.h"

namespace compattatore {

namespace {

struct opzioni_spiega {
  scenario_autore scenario;
  std::string metri;
  std::string cella;
  std::string riga;
  bool senza_tracciato = false;
};

// A whole number, or a usage error naming the argument.
std::int64_t intero(const std::string& testo, const std::string& nome) {
  if (const std::optional<std::int64_t> v = intero_non_negativo(testo)) return *v;
  throw errore_uso(nome + " vuole un numero intero non negativo: " + testo);
}

// The last part of a path, after its last / or \\.
std::string_view nome_di(std::string_view percorso) {
  const std::size_t barra = percorso.find_last_of("/\\");
  return barra == std::string_view::npos ? percorso : percorso.substr(barra + 1);
}

bool stesso_nome(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// FILE:N: the source FILE names (as messages write it, or by its name alone)
// and the line.
std::pair<fonte_origine, std::int32_t> riga_di(const modello& m, const std::string& testo) {
  const std::size_t due_punti = testo.rfind(':');
  const auto n = due_punti == std::string::npos
                     ? std::nullopt
                     : intero_non_negativo(std::string_view(testo).substr(due_punti + 1));
  if (!n || *n < 1 || *n > INT32_MAX)
    throw errore_uso("--riga vuole FILE:N, una sorgente e il numero di una sua riga: " + testo);
  const std::string file = testo.substr(0, due_punti);
  for (const auto& [sorgente, nome] : {std::pair{fonte_origine::linea, m.file_linea},
                                       std::pair{fonte_origine::servizio, m.file_servizio}}) {
    if (file == nome || stesso_nome(nome_di(file), nome_di(nome)))
      return {sorgente, static_cast<std::int32_t>(*n)};
  }
  throw errore_uso("--riga " + testo + ": " + file + " non e' una sorgente dello scenario (" +
                   m.file_linea + ", " + m.file_servizio + ")");
}

int spiega(const opzioni_spiega& o) {
  // A check reads past the errors: what can be read is explained.
  scenario_letto letto(o.scenario,
                       {.fase = lettura::controllo, .senza_tracciato = o.senza_tracciato});
  const modello& m = letto.m;
  std::string testo;
  if (m.errori_in_tutto() > 0)
    testo += "lo scenario ha " + totali(m.errori_in_tutto(), m.numero_avvertenze) +
             " (compattatore controlla li elenca): segue cio' che si e' potuto leggere\n";
  if (!m.interruzione.empty() || !m.griglia_dimensionata()) {
    piattaforma::scrivi_errore(elenco_controllo(m));
    return stato_errore_scenario;
  }
  if (!o.riga.empty()) {
    const auto [di_quale, riga] = riga_di(m, o.riga);
    const righe_sorgenti righe = leggi_righe(letto.fonte);
    const std::size_t quante =
        (di_quale == fonte_origine::linea ? righe.linea : righe.servizio).size();
    if (static_cast<std::size_t>(riga) > quante)
      throw errore_uso("--riga " + o.riga + " oltre l'ultima riga del file, " +
                       std::to_string(quante));
    testo += spiega_riga(m, di_quale, riga, righe);
    if (const int stato = scrivi_su_uscita(testo); stato != stato_fatto) return stato;
    return m.errori_in_tutto() > 0 ? stato_errore_scenario : stato_fatto;
  }
  const std::int64_t ultima = static_cast<std::int64_t>(m.celle.size()) - 1;
  std::int64_t cella = 0;
  std::optional<std::int32_t> metro;
  if (!o.cella.empty()) {
    cella = intero(o.cella, "--cella");
    if (cella > ultima)
      throw errore_uso("--cella " + o.cella + " oltre l'ultima cella della griglia, " +
                       std::to_string(ultima));
  } else {
    const std::int64_t m_metri = intero(o.metri, "METRI");
    if (m_metri >= inizio_cella(ultima + 1))
      throw errore_uso("METRI " + o.metri + " oltre la fine della griglia, " +
                       std::to_string(inizio_cella(ultima + 1)) + " m");
    metro = static_cast<std::int32_t>(m_metri);
    cella = m_metri / metri_cella;
  }
  testo += spiega_cella(m, cella, metro, leggi_righe(letto.fonte));
  if (const int stato = scrivi_su_uscita(testo); stato != stato_fatto) return stato;
  return m.errori_in_tutto() > 0 ? stato_errore_scenario : stato_fatto;
}

}  // namespace

void aggiungi_spiega(CLI::App& app, azione_comando& scelta) {
  CLI::App& comando = nuovo_comando(
      app, "spiega", "dice che cosa trovera' il simulatore a una progressiva, e da dove viene",
      "Compatta in memoria DIR/LINEA_linea.txt e DIR/LINEA_TRENO-.txt (senza scrivere\n"
      "nulla) e descrive la cella che contiene METRI (o, con --cella N, la cella N): i\n"
      "record scritti in quei 50 m, ciascuno con la cella in cui cade; ogni campo con il\n"
      "suo valore e il record che l'ha scritto (FILE:RIGA e la riga stessa), o\n"
      "l'abbattimento aggiunto per un rallentamento; il punto del tracciato con la sua\n"
      "direzione; la zona di stazione e la sezione di segnale in cui cade. Con --riga\n"
      "FILE:N spiega invece una riga delle sorgenti: il record, dove e' scritto, e che\n"
      "cosa ne trovera' il simulatore. Se lo scenario ha errori lo dice prima, e spiega\n"
      "cio' che si e' potuto leggere (stato 1).");
  const auto o = std::make_shared<opzioni_spiega>();
  argomenti_scenario(comando, o->scenario);
  comando.add_option("METRI", o->metri, "la progressiva, in metri dall'inizio della linea")
      ->type_name("");
  comando.add_option("--cella", o->cella, "la cella da spiegare, al posto di METRI")
      ->type_name("N");
  comando
      .add_option("--riga", o->riga,
                  "la riga N della sorgente FILE da spiegare, al posto di METRI (FILE:N come nei "
                  "messaggi, o con il solo nome del file)")
      ->type_name("FILE:N");
  comando.add_flag("--senza-tracciato", o->senza_tracciato, "non disegna il tracciato");
  quando_scelto(comando, scelta, [o] {
    richiedi_scenario(o->scenario);
    const int scelti = !o->metri.empty() + !o->cella.empty() + !o->riga.empty();
    if (scelti != 1)
      throw errore_uso(scelti == 0 ? "manca METRI (o --cella N, o --riga FILE:N)"
                                   : "METRI, --cella e --riga insieme: uno solo");
    return spiega(*o);
  });
}

}  // namespace compattatore
