// The texts the program shows when a run ends on an error, built from the
// model's error record.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "model/modello.h"

namespace compattatore {

// The whole message for the run's first error: " Errore n. " and its number,
// then a line "Posizione: P m" for the errors that carry a position, then a
// line that describes it. With `per_autore` that line starts with where the
// error points, "FILE:LINE: ", "cella N (P m): ", "cella 1: " or "voce 85: ",
// so that editors can jump to it. In the fixed job a guard's message is its
// number alone.
std::string testo_errore(const modello& m, bool per_autore = false);

// An error as a listing of a check shows it, one line: "FILE:LINE: errore N,
// posizione P m: description", without ", posizione P m" for the errors that
// carry none and without "FILE:LINE: " where there is no source.
std::string riga_errore(const errore_registrato& e);
// The same line without "FILE:LINE: ", for a tool that shows the place
// otherwise (an editor, at the item).
std::string riga_errore_senza_luogo(const errore_registrato& e);

// A warning as an author reads it: "FILE:LINE: attenzione: ...", without the
// line for a warning about the file as a whole; an author's error
// "FILE:LINE: errore: ...".
std::string testo_avvertenza(const avvertenza& a);
std::string testo_avvertenza_senza_luogo(const avvertenza& a);

// How many warnings a run prints; the others are counted, not printed: a file
// of unknown words would otherwise print more than it holds.
inline constexpr std::size_t avvertenze_mostrate = 50;

// The warnings of a run, at most `massimo`, and every author's error among
// them, then one line for the warnings left unshown; empty when there is
// none.
std::string testo_avvertenze(const modello& m, std::size_t massimo = avvertenze_mostrate);

// How a listing words each of its entries.
struct scrittura_elenco {
  std::function<void(const errore_registrato&)> per_errore;
  std::function<void(const avvertenza&)> per_avvertenza;
  // Those beyond what the record kept, only counted; called only when any.
  std::function<void(std::uint64_t errori, std::uint64_t avvertenze)> per_altri;
  // Why a check had to stop; called only when it did.
  std::function<void(const std::string& motivo)> per_interruzione;
};

// The last line of an authors' command that writes nothing for the authors'
// errors: "compattatore: 2 errori nelle sorgenti: nessun file scritto".
std::string testo_errori_autore(const modello& m);

// Everything a run found, in the order found (the line source, the service
// source, the marking pass, the check codes): each error and warning the
// record kept, then those beyond it, then why a check stopped.
void per_ordine(const modello& m, const scrittura_elenco& scrivi);

// The same as controlla lists it: one line per error and per warning, a line
// for those beyond what the record kept, and for a check that had to stop, a
// line that says why.
std::string elenco_controllo(const modello& m);

// "3 errori, 2 avvisi".
std::string totali(std::uint64_t errori, std::uint64_t avvertenze);

// The errors (numbered and the authors') and the warnings found beyond those
// the record kept.
struct non_elencati {
  std::uint64_t errori = 0;
  std::uint64_t avvertenze = 0;
};
non_elencati oltre_l_elenco(const modello& m);

// What a compaction put into its files, in one line: "Valbruna 2417:
// 60000 m, 6 stazioni, 10 segnali, 1 rallentamento, 9 abbattimenti
// aggiunti". Counted on the model.
std::string riepilogo(const modello& m);

// The failure that no step handles: the file and the system's reason for a
// file operation, the failure's own text otherwise.
std::string testo_fallimento(const std::exception& e);

}  // namespace compattatore
