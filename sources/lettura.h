// The reading pass behind memorizza_dati and controlla_dati, shared by the line source half
// (lettore_linea.cpp) and the service source half (lettore_servizio.cpp).
// It reads records and hands them to the placement routines of
// model/collocazione.h; the errors it records carry the record's line, and
// it warns the author of everything written that the model leaves out or
// stores otherwise than written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/collocazione.h"
#include "model/modello.h"
#include "sources/campi_record.h"
#include "sources/fonte.h"
#include "sources/lettore.h"
#include "sources/voci.h"

namespace compattatore {

// The range check: a record's position plus this many metres must lie on
// the grid (a station's plus margine_stazione).
inline constexpr int margine_controllo = 100;
inline constexpr int margine_stazione = 800;

inline bool sta_in_32_bit(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() &&
         v <= std::numeric_limits<std::int32_t>::max();
}

// A gradient row's value as its cell field holds it: the gradient plus 100,
// its low 8 bits.
std::uint8_t codifica_pendenza(std::int32_t g);

// For slots 81, 82 and 83 after the ordering, the record each triple came
// from (0 "tre", 1 "due", 2 "uno"), or -1 for a slot left all zero.
using ordine_progressive = std::array<int, 3>;

// Orders the chainage references in slots 81 to 83 and raises `valore_2` by
// 100 where `valore_3` is 1. A raised value beyond 32 bits throws
// fallimento_lettura.
ordine_progressive progressive_ordina(modello& m);

class lettura {
 public:
  // With `prosegui` the reading is a check: after a refused record it goes on
  // as if the record were absent, so that the model's record lists every
  // error it can find; what cannot be gone past stops it, with
  // `modello::interruzione` saying why.
  lettura(modello& m, fonte_sorgenti& fonte, bool prosegui);

  void esegui();

 private:
  // What a record leaves the reader to do: go on, end the data loop as if
  // the file had ended (error 15), or end the reader; in a check, a refused
  // record is passed over and the reading goes on.
  enum class esito { continua, fine_dati, termina, rifiutato };

  // What sets a record kind apart, for the reading and the warnings: the
  // field table's record says which.
  enum tratto_regola : std::uint8_t {
    solo_con_tracciato = 1,  // read only when the track is plotted (curves)
    cifre_nella_parola = 2,  // digits in its keyword are its own (curvad5, 4 codici)
    una_volta = 4,           // one value: a second record replaces the first
  };
  // One record kind of a part: the record of the field table of that name,
  // whose words, case and traits are copied here, and its handler. The
  // keyword item holds both words (the second may be empty), compared with
  // exact case or without regard to case.
  struct regola {
    regola(std::string_view record, esito (lettura::*g)(int), int a = 0);
    const record_sorgente* record;
    std::string_view nome;  // the record as messages name it
    std::string_view parola_1;
    std::string_view parola_2;
    bool maiuscole;
    esito (lettura::*gestisci)(int);
    int argomento;
    std::uint8_t tratti;
  };
  // What a part of a file is, for the keyword loop: its records, and for
  // the warnings the section headers its writer uses and, in a [generale]
  // part, the records of the data part after it.
  struct parte {
    std::span<const regola> regole;
    std::span<const std::string_view> intestazioni;
    std::span<const regola> dati_seguenti;
  };

  // Files.
  bool apri(sorgente s);
  void chiudi(sorgente s);
  void fallisci(const fallimento_lettura& f);

  // Keyword items under the end rule and the comment rule.
  void leggi_parola();
  bool prossima_parola(int limite_commenti, bool fine_dopo_sostituzione);
  // An item with "-" passed over as a comment: the rest of its line is the
  // comment's, should a comma have cut it.
  void nota_commento();
  esito applica(const parte& p);
  bool corrisponde(const regola& r, bool senza_maiuscole) const;
  static bool contiene_parole(std::string_view testo, const regola& r, bool senza_maiuscole);
  // The first record of the part whose words `testo` holds, as the reader
  // would test it; nullptr for none.
  const regola* record_di(std::string_view testo, const parte& p) const;
  // A keyword item that is not what its author meant (a comment cut by a
  // comma, a header or a comment holding a record's words, a keyword joined
  // to its fields by blanks, tabs or ';'): when it holds a record's words the
  // record is refused, with an author's error, and its line passed over;
  // otherwise the cause is kept for the warning of an unknown keyword.
  bool parola_fraintesa(const parte& p);
  // Before [generale] everything is passed over: a keyword with its number
  // there is a record lost, told once [generale] is found.
  void nota_nel_preambolo(const parte& p);
  void dopo_il_preambolo();
  void dopo_il_record(const regola& r, const parte& p);
  void parola_non_riconosciuta(const parte& p);
  // Whether `parola` is one of the headers, blanks and case aside.
  static bool intestazione_nota(std::string_view parola, std::span<const std::string_view> note);

  // The record being read: where its values come from, and where an error
  // found in it points.
  origine qui() const;
  luogo_errore luogo(std::string dettaglio = {}, std::string spiegazione = {}) const;

  // The fields of the record being read, in the field table's order, each
  // read with the table's width and named by it in any failure. `nome` is
  // the field the handler expects next: a table that says otherwise is a
  // fault of the program (std::logic_error).
  std::int32_t leggi_32(std::string_view nome);
  std::int16_t leggi_16(std::string_view nome);
  std::uint8_t leggi_8(std::string_view nome);
  void leggi_testo(std::string_view nome, std::string& testo);
  const campo_record& prossimo_campo(std::string_view nome, larghezza l, bool testo);
  std::int64_t leggi_numero(std::string_view nome, larghezza l);
  // A field of the record being read, as the table gives it.
  const campo_record& campo(std::string_view nome) const;

  // The field of the record being read that the next finding is about (up
  // to `fino_a`, for a value written in several fields), or its keyword.
  // Without it a finding at the keyword's line is about the keyword item
  // outside a record's fields, about the position field for an error that
  // carries a position, and about the whole line otherwise.
  void su(std::string_view campo, std::string_view fino_a = {});
  void su_parola() { parola_in_causa_ = true; }
  std::optional<tratto_voce> voce_in_causa(std::int32_t riga, bool con_posizione);
  // Each field's item, as it is read.
  void nota_voce_campo();

  // Warnings, at the record's line unless another is given.
  void avvisa(std::string testo);
  void avvisa(std::int32_t riga, std::string testo);
  void avvisa_su(std::string_view campo, std::string testo) {
    su(campo);
    avvisa(std::move(testo));
  }
  // Authors' errors: a file or record that the scenario would lose, or a
  // record that cannot be read as written. The reading goes on.
  void errore_autore(std::string testo);
  void errore_autore(std::int32_t riga, std::string testo);
  // A value of the field `nome` outside the range the field table gives: the
  // warning says what the simulator will receive instead.
  void fuori_intervallo(std::string_view nome, std::int64_t valore, std::string_view conseguenza);
  // What a placement replaced, told as it happens.
  void avvisa_sostituzioni(std::size_t da);
  // Texts the simulator shows in Windows-1252.
  void controlla_codifica(std::string_view testo, std::string_view campo);

  // An error recorded with the record's line. It ends the reader and closes
  // the current file; in a check only the record is refused.
  esito rifiuta(codice_errore_numero codice, std::optional<std::int32_t> posizione = {},
                std::string spiegazione = {}, origine correlata = {});
  // A placement's refusal: the cell taken is named with what stands there.
  esito rifiuta(const esito_collocazione& e, std::int32_t posizione);
  // The range check of every positioned record: error 15, and the data loop
  // ends as if the file had ended.
  bool fuori_griglia(std::int64_t posizione, int margine);
  esito dopo_fuori_griglia() const { return prosegui_ ? esito::rifiutato : esito::fine_dati; }
  // A failure of the reading: error 25. It ends the reader; in a check the
  // record is passed over, and the reading goes on from the next line.
  void registra_fallimento(const fallimento_lettura& f);
  esito rifiuta_lettura(const fallimento_lettura& f);
  // A check that cannot go on: why.
  esito interrompi(std::string motivo);
  // A fill that failed on a value (a line speed whose fifth does not fit a
  // byte): in a check the row that gave it is passed over.
  // The last row of a fill, to tell what a row out of order does.
  struct riga_letta {
    bool letta = false;
    std::int32_t posizione = 0;
    std::int32_t valore = 0;
    std::int32_t riga = 0;
  };
  void riempi(riempimento& r, std::int32_t p, std::int32_t v);
  // A row of a fill whose value the cells do not receive from its own
  // position on: told in the fill's words (`nome`, "pendenza"), before the
  // row is filled.
  void controlla_riga(const riempimento& r, riga_letta& ultima, std::string_view nome,
                      std::int32_t p, std::int32_t v);
  void completa(riempimento& r);
  void fino_a_riuscire(riempimento& r, const std::function<void()>& passo);
  std::string estensione_griglia() const;

  // The line source.
  esito leggi_linea();
  void avvisa_progressive_perse(const std::array<voce_servizio, 3>& scritte,
                                const ordine_progressive& ordine,
                                const std::array<std::int32_t, 3>& righe);
  static bool fine_generale(std::string_view parola);
  esito lunghezza_percorso(int);
  esito progressiva(int slot);
  esito sfondo(int valore);
  esito ripetizione_segnali(int);
  esito leggi_ripetizione_segnali();
  esito pendenza(int);
  esito curva(int);
  esito montagna(int);
  esito indicatori_v_max(int);
  esito cartello(int);

  // The service source.
  void leggi_servizio();
  // Events the train never reaches, past the route's end: after both sources.
  void controlla_oltre_la_fine();
  esito massa_frenata(int);
  esito vetture(int);
  esito velocita(int);
  esito aderenza(int);
  esito orologio(int);
  esito sabbia(int);
  esito segnale(int);
  esito rallentamento(int);
  esito abbattimento(int);
  esito stazione(int);
  esito leggi_stazione(std::int32_t i);
  void controlla_progressive();

  // Reads one record that writes into slot `voce`; in a check, a refused
  // record (or one whose items cannot be read) leaves the slot as `prima`.
  template <class leggi_record>
  esito senza_tracce(voce_servizio& voce, voce_servizio prima, leggi_record leggi) {
    esito e = esito::continua;
    try {
      e = leggi();
    } catch (...) {
      if (prosegui_) voce = prima;
      throw;
    }
    if (e == esito::rifiutato) voce = prima;
    return e;
  }

  modello& m_;
  fonte_sorgenti& fonte_;
  const bool prosegui_;

  std::array<bool, 2> consumata_{};
  sorgente corrente_ = sorgente::linea;
  std::string nome_corrente_;
  std::string testo_;
  std::optional<lettore_voci> voci_;
  const record_sorgente* record_ = nullptr;  // the record being read
  std::size_t campi_letti_ = 0;              // and how many of its fields
  // Where the keyword item and each field read of the record lie, with
  // their lines; and what the next finding is about, when said.
  struct voce_letta {
    std::int32_t riga = 0;
    tratto_voce tratto;
  };
  voce_letta voce_parola_;
  std::vector<voce_letta> voci_campi_;
  bool nel_record_ = false;  // from the record's fields up to the next keyword
  std::string_view campo_in_causa_;
  std::string_view fino_a_campo_;
  bool parola_in_causa_ = false;
  std::string parola_;            // the keyword item being handled
  std::int32_t riga_parola_ = 0;  // its line
  std::int32_t riga_senza_avvisi_ = 0;
  // The comments replaced before the keyword item, when it is a comment too:
  // the comment rule's limit was reached.
  int commenti_oltre_limite_ = 0;
  // The last record read, for items left over on its line.
  std::string_view ultimo_record_;
  std::int32_t riga_ultimo_record_ = 0;
  std::string voce_testo_;
  // The last comment item passed over, and its line.
  std::string commento_;
  std::int32_t riga_commento_ = 0;
  int limite_commenti_ = 0;
  // The cause of an unknown keyword, when the keyword item shows one.
  std::string causa_parola_;
  // Records met before [generale]: their lines and keywords.
  std::vector<std::pair<std::int32_t, std::string>> nel_preambolo_;
  // Where each record of one value was last read.
  std::vector<std::pair<std::string_view, std::int32_t>> righe_una_volta_;

  // Line source state.
  bool lunghezza_letta_ = false;
  std::int32_t lunghezza_percorso_ = 0;
  std::int32_t riga_lunghezza_ = 0;
  std::array<std::int32_t, 3> righe_progressive_{};  // by slot 81..83
  riempimento pendenze_;
  riga_letta ultima_pendenza_;
  std::int32_t slot_cartello_ = slot_primo_cartello;
  // Records of the data part met in the [generale] part: the first's line.
  std::int32_t dati_in_generale_ = 0;
  std::int32_t riga_primi_dati_in_generale_ = 0;
  // The last curve plotted: its line and its last metre.
  std::int32_t riga_ultima_curva_ = 0;
  std::int64_t fine_ultima_curva_ = 0;
  std::int32_t riga_ultima_montagna_ = 0;

  // Service source state.
  riempimento velocita_;
  riempimento aderenze_;
  riga_letta ultima_velocita_;
  riga_letta ultima_aderenza_;
  std::int32_t stazione_ = 1;
  std::int32_t segnali_ = 0;
  std::int32_t righe_velocita_ = 0;
  std::int32_t righe_aderenza_ = 0;
  // Lines of the stations stored, by slot; the last station with a time.
  std::vector<std::int32_t> righe_stazioni_;
  std::int32_t slot_ultimo_orario_ = 0;
};

}  // namespace compattatore
