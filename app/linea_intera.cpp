/*
 * Serves the commands that work on a whole line. It gives a default thread count and cuts each
 * train's model down to its record, with line-source diagnostics told once across all trains. It
 * finds the compacted .sim and .dat files a line owns in a directory, warns about those left
 * without a source or with a grid to check, and writes the make dependency text.
 * compattati_della_linea feeds both warning functions. registri_dei_treni keeps one set of texts
 * already told, so senza_ripetizioni must see the trains one at a time and in order, while
 * registro leaves that set alone.
 */
#include "app/linea_intera.h"

#include <algorithm>
#include <thread>

#include "app/messaggi.h"
#include "model/nomi_file.h"
#include "piattaforma/piattaforma.h"

namespace compattatore {

unsigned fili_della_macchina() {
  // hardware_concurrency returns 0 when the count is unknown, so at least one thread is returned.
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

modello registri_dei_treni::registro(modello&& treno) const {
  // Runs before any field moves, so the record is built from what togli_la_linea leaves in the
  // model; the cells and the table stay behind in the moved-from train.
  linea_.togli_la_linea(treno);
  modello r;
  r.nome_linea = std::move(treno.nome_linea);
  r.numero_treno = std::move(treno.numero_treno);
  r.file_linea = std::move(treno.file_linea);
  r.file_servizio = std::move(treno.file_servizio);
  r.codice_errore = treno.codice_errore;
  r.posizione_errore = treno.posizione_errore;
  r.errori = std::move(treno.errori);
  r.numero_errori = treno.numero_errori;
  r.avvertenze = std::move(treno.avvertenze);
  r.numero_avvertenze = treno.numero_avvertenze;
  r.numero_errori_autore = treno.numero_errori_autore;
  r.interruzione = std::move(treno.interruzione);
  return r;
}

// Only entries whose file is the line source are compared, keyed by their whole formatted text, so
// the first train told keeps each one. A later duplicate is erased and lowers its own count: a
// repeated plain warning takes numero_avvertenze from 1 to 0, a repeated author's error takes
// numero_errori_autore down instead.
void registri_dei_treni::senza_ripetizioni(modello& r) {
  const std::string& file_linea = linea_.linea().file_linea;
  std::erase_if(r.errori, [&](const errore_registrato& e) {
    if (e.luogo.file != file_linea) return false;
    if (dette_.insert(riga_errore(e)).second) return false;
    --r.numero_errori;
    return true;
  });
  std::erase_if(r.avvertenze, [&](const avvertenza& a) {
    if (a.file != file_linea) return false;
    if (dette_.insert(testo_avvertenza(a)).second) return false;
    --(a.errore ? r.numero_errori_autore : r.numero_avvertenze);
    return true;
  });
}

namespace {

// The other lines of the directory, by their line sources.
std::vector<std::string> altre_linee(const std::vector<std::string>& nomi,
                                     const std::string& linea) {
  std::vector<std::string> linee;
  for (const std::string& n : nomi)
    if (std::string l = linea_della_sorgente(n); !l.empty() && l != linea)
      linee.push_back(std::move(l));
  return linee;
}

}  // namespace

std::vector<compattati_del_treno> compattati_della_linea(const std::string& directory,
                                                         const std::string& linea) {
  const std::vector<std::string> nomi = piattaforma::file_della_cartella(directory);
  const std::vector<std::string> linee = altre_linee(nomi, linea);
  std::vector<compattati_del_treno> trovati;
  const std::string inizio = linea + "_";
  for (const std::string& n : nomi) {
    if (!n.starts_with(inizio) || n == nome_file_tracciato(linea)) continue;
    const bool tabella = n.ends_with(".sim");
    if (!tabella && !n.ends_with(".dat")) continue;
    // Example: line Valbruna, name Valbruna_2417.sim; the prefix Valbruna_ is 9 characters, so the
    // train is substr(9, 17 - 9 - 4) = 2417, the 4 dropping the extension.
    const std::string treno = n.substr(inizio.size(), n.size() - inizio.size() - 4);
    // Skips Valbruna_.dat, which has no train, and any name the naming functions would not rebuild
    // from its train.
    if (treno.empty() ||
        n != (tabella ? nome_file_tabella(linea, treno) : nome_file_celle(linea, treno)))
      continue;
    // With lines A and A_B in one directory, A_B_7.dat starts with A_ too; it belongs to A_B, so
    // line A skips it.
    bool altrui = false;
    for (const std::string& l : linee) altrui = altrui || n.starts_with(l + "_");
    if (altrui) continue;
    // A new entry starts whenever the train differs from the last kept name's, so a train's two
    // files share one only when the listing puts them next to each other.
    if (trovati.empty() || trovati.back().treno != treno) trovati.push_back({treno, {}});
    trovati.back().file.push_back(n);
  }
  return trovati;
}

void avvisa_compattati_senza_sorgente(const std::string& directory, const std::string& linea,
                                      const std::vector<std::string>& treni,
                                      const std::string& comando) {
  for (const compattati_del_treno& c : compattati_della_linea(directory, linea)) {
    if (std::find(treni.begin(), treni.end(), c.treno) != treni.end()) continue;
    for (const std::string& f : c.file)
      piattaforma::scrivi_errore("compattatore " + comando + ": " +
                                 piattaforma::percorso(directory, f) + ": attenzione: del treno " +
                                 c.treno + " non c'e' piu' la sorgente " +
                                 nome_sorgente_servizio(linea, c.treno) +
                                 ": il file resta com'e' (toglietelo, se il "
                                 "treno non c'e' piu')\n");
  }
}

void avvisa_griglie_di_altra_linea(const modello& m, modello& avvisi, const std::string& directory,
                                   const std::string& linea, const std::string& escluso) {
  for (const compattati_del_treno& c : compattati_della_linea(directory, linea)) {
    const std::string griglia = nome_file_celle(linea, c.treno);
    // Only trains with a cells file count. dimensione_file gives nothing for a missing or
    // non-regular file, so that grid is passed over; any other goes with its size to
    // avvisa_griglia_rimasta.
    if (c.treno == escluso || std::find(c.file.begin(), c.file.end(), griglia) == c.file.end())
      continue;
    const std::string file = piattaforma::percorso(directory, griglia);
    if (const std::optional<std::uint64_t> dimensione = piattaforma::dimensione_file(file))
      avvisa_griglia_rimasta(m, avvisi, file, c.treno, *dimensione);
  }
}

namespace {

// A path as make reads it in a rule: a blank or '#' escaped, '$' doubled.
// Separators and drive letters stay as the system writes them.
std::string per_make(const std::string& percorso) {
  std::string t;
  for (const char c : percorso) {
    if (c == ' ' || c == '#') t += '\\';
    if (c == '$') t += '$';
    t += c;
  }
  return t;
}

}  // namespace

std::string testo_dipendenze(const std::string& file, const std::string& directory,
                             const std::string& linea, bool con_tracciato,
                             const std::vector<std::string>& treni) {
  const auto in = [&](const std::string& nome) {
    return per_make(piattaforma::percorso(directory, nome));
  };
  const std::string sorgente_linea = in(nome_sorgente_linea(linea));
  std::string t;
  // Example, line L, train T, with the track: a rule for the track from the line source, one for
  // T's table and cells, one for file from every source, then an empty rule for T's service
  // source.
  if (con_tracciato) t += in(nome_file_tracciato(linea)) + ": " + sorgente_linea + "\n";
  std::string tutte = sorgente_linea;
  for (const std::string& treno : treni) {
    const std::string servizio = in(nome_sorgente_servizio(linea, treno));
    t += in(nome_file_tabella(linea, treno)) + " " + in(nome_file_celle(linea, treno)) + ": " +
         sorgente_linea + " " + servizio + "\n";
    tutte += " " + servizio;
  }
  t += per_make(file) + ": " + tutte + "\n";
  for (const std::string& treno : treni) t += in(nome_sorgente_servizio(linea, treno)) + ":\n";
  return t;
}

}  // namespace compattatore
