/*
 * Reads the document data of a scenario text into lettura_dati_documenti. A lettura skips free
 * text up to [generale], then reads items with lettore_voci, turning each keyword into a record
 * that sets one field of r_.dati or appends to its lists. Failures never stop the reading: each is
 * stored with its line in r_.errori and the rest of that line is skipped. riga_record_ and the
 * riga_* fields carry state between records, to refuse a second item on a record's line and a
 * value given twice; [fine] or the end of text stops it.
 */
#include "documents/dati_documenti.h"

#include "model/errori.h"
#include "sources/voci.h"

namespace compattatore {

namespace {

// A keyword as compared: ASCII letters in lower case, every run of blanks one
// blank.
std::string forma_chiave(std::string_view voce) {
  // Tabs count as blanks: "Velocita  di\tMarcia" compares as "velocita di marcia".
  std::string k;
  for (const char c : senza_spazi(voce)) {
    if (c == ' ' || c == '\t') {
      if (!k.ends_with(' ')) k += ' ';
    } else {
      k += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return k;
}

// Holds the reader and the result for one pass; esegui moves r_ out, so each lettura yields one
// result.
class lettura {
 public:
  explicit lettura(std::string_view testo) : voci_(testo) {}

  lettura_dati_documenti esegui() {
    if (!apri_generale()) {
      errore(0,
             "manca [generale]: i record si scrivono dopo una riga [generale], come nelle "
             "sorgenti");
      // Without [generale] the result holds only this error and no record is read.
      return std::move(r_);
    }
    while (!voci_.fine()) {
      try {
        voci_.leggi_testo(voce_);
      } catch (const fallimento_lettura& f) {
        // Quotes never closed, a text too long: the rest of the line is lost.
        errore(voci_.riga_ultima_voce(), f.what());
        fino_a_fine_riga(voci_.riga_ultima_voce());
        continue;
      }
      const std::int32_t riga = voci_.riga_ultima_voce();
      const std::string chiave = forma_chiave(voce_);
      // An item that is empty once compared is passed over.
      if (chiave.empty()) continue;
      // An item starting with '-' ends the line's reading: the rest of it is skipped.
      if (chiave.starts_with('-')) {
        fino_a_fine_riga(riga);
        continue;
      }
      // A record read its fields up to riga_record_, so any further item on that line is an error:
      // "rango A B" reports B.
      if (riga == riga_record_) {
        errore(riga, "voce in piu' dopo il record: \"" + leggibile(voce_) + "\"");
        fino_a_fine_riga(riga);
        continue;
      }
      // Section headers other than [fine] are passed over; [fine] ends the reading even if text
      // follows.
      if (chiave.starts_with('[')) {
        if (chiave == "[fine]") break;
        continue;
      }
      record(chiave, riga);
    }
    return std::move(r_);
  }

 private:
  // Free text up to [generale], as in the sources: an item that cannot be
  // read there is passed over with its line.
  bool apri_generale() {
    while (!voci_.fine()) {
      try {
        voci_.leggi_testo(voce_);
      } catch (const fallimento_lettura&) {
        fino_a_fine_riga(voci_.riga_ultima_voce());
        continue;
      }
      if (contiene_nc(voce_, "[generale]")) return true;
    }
    return false;
  }

  void errore(std::int32_t riga, std::string testo) {
    r_.errori.push_back({riga, std::move(testo)});
  }

  // Past the rest of line `riga`, unless the reading already left it.
  void fino_a_fine_riga(std::int32_t riga) {
    if (!voci_.fine() && voci_.riga() == riga) voci_.salta_riga();
  }

  void record(const std::string& chiave, std::int32_t riga) {
    voci_.segna_inizio_record();
    riga_record_ = riga;
    try {
      if (chiave == "categoria") {
        testo_unico(r_.dati.categoria, riga_categoria_, riga, "categoria", larghezza_categoria);
      } else if (chiave == "rango") {
        rango(riga);
      } else if (chiave == "classificazione") {
        testo_unico(r_.dati.classificazione, riga_classificazione_, riga, "classificazione",
                    larghezza_classificazione);
      } else if (chiave == "massa bloccata") {
        massa_bloccata(riga);
      } else if (chiave == "velocita di marcia") {
        velocita(riga);
      } else if (chiave == "recupero") {
        tempo_di_recupero(riga);
      } else {
        errore(riga, "parola chiave sconosciuta \"" + leggibile(voce_) +
                         "\" (si scrivono categoria, rango, classificazione, massa bloccata, "
                         "velocita di marcia, recupero)");
        fino_a_fine_riga(riga);
        return;
      }
    } catch (const fallimento_lettura& f) {
      errore(voci_.riga_ultima_voce(), f.what());
      // A failed field is reported on the line where reading stopped, which is later than the
      // record's own if it ran past it.
      riga_record_ = voci_.riga_ultima_voce();
      fino_a_fine_riga(riga_record_);
      return;
    }
    // The record ends where its last field was read, so a following item on that line is caught in
    // esegui.
    riga_record_ = voci_.riga_ultima_voce();
  }

  // Whether the record's fields were all on its line; one that took an item
  // of the next line is refused, its values unchecked.
  bool sulla_sua_riga(std::int32_t riga) {
    // Once voci_ reports an item from another line, the record is refused before any check of its
    // values, and the rest of the line where reading stopped is skipped.
    const auto& altrove = voci_.voce_su_altra_riga();
    if (!altrove) return true;
    errore(riga, "manca un campo: il record ha preso \"" + altrove->testo + "\" dalla riga " +
                     std::to_string(altrove->riga));
    fino_a_fine_riga(voci_.riga_ultima_voce());
    return false;
  }

  // A value given once, as text of at most `massimo` characters.
  void testo_unico(std::string& valore, std::int32_t& riga_valore, std::int32_t riga,
                   std::string_view nome, std::size_t massimo) {
    std::string t;
    voci_.leggi_testo(t);
    if (!sulla_sua_riga(riga)) return;
    // A second value is refused and the first kept; riga_valore still names the line that gave it.
    if (riga_valore != 0) {
      errore(riga, std::string(nome) + " gia' data alla riga " + std::to_string(riga_valore));
      return;
    }
    // An empty text is refused as well as one wider than the card's cell.
    if (t.empty() || t.size() > massimo) {
      errore(riga, std::string(nome) + " \"" + leggibile(t) + "\": da 1 a " +
                       std::to_string(massimo) + " caratteri, quanti ne tiene la scheda");
      return;
    }
    valore = std::move(t);
    riga_valore = riga;
  }

  void rango(std::int32_t riga) {
    std::string t;
    voci_.leggi_testo(t);
    if (!sulla_sua_riga(riga)) return;
    if (riga_rango_ != 0) {
      errore(riga, "rango gia' dato alla riga " + std::to_string(riga_rango_));
      return;
    }
    // Compared in lower case, so "a" and "A" both pass; the stored rank is upper case: "b" gives
    // 'B'.
    const std::string r = forma_chiave(t);
    if (r != "a" && r != "b" && r != "c") {
      errore(riga, "rango \"" + leggibile(t) + "\": A, B o C, come i ranghi degli indicatori");
      return;
    }
    r_.dati.rango = static_cast<char>(r[0] - 'a' + 'A');
    riga_rango_ = riga;
  }

  void massa_bloccata(std::int32_t riga) {
    const std::int32_t t = voci_.leggi_32("massa bloccata");
    if (!sulla_sua_riga(riga)) return;
    if (riga_massa_ != 0) {
      errore(riga, "massa bloccata gia' data alla riga " + std::to_string(riga_massa_));
      return;
    }
    // Zero tonnes is accepted; only a negative mass is refused.
    if (t < 0) {
      errore(riga, "massa bloccata " + std::to_string(t) + ": le tonnellate non sono negative");
      return;
    }
    r_.dati.massa_bloccata = t;
    riga_massa_ = riga;
  }

  void velocita(std::int32_t riga) {
    const std::int32_t posizione = voci_.leggi_32("posizione");
    const std::int32_t kmh = voci_.leggi_32("velocita");
    // Unlike the single values, marching speeds may repeat; each is appended with its line, its
    // position unchecked.
    if (!sulla_sua_riga(riga)) return;
    if (kmh < 0 || kmh > massima_velocita_di_marcia) {
      errore(riga, "velocita di marcia " + std::to_string(kmh) + " km/h: da 0 a " +
                       std::to_string(massima_velocita_di_marcia));
      return;
    }
    r_.dati.marcia.push_back({posizione, kmh, riga});
  }

  void tempo_di_recupero(std::int32_t riga) {
    recupero r;
    voci_.leggi_testo(r.stazione);
    voci_.leggi_testo(r.tempo);
    if (!sulla_sua_riga(riga)) return;
    r.riga = riga;
    // The station name is stored unchecked; only the time must fit the card, 1 to
    // larghezza_recupero characters.
    if (r.tempo.empty() || r.tempo.size() > larghezza_recupero) {
      errore(riga, "recupero \"" + leggibile(r.tempo) + "\": da 1 a " +
                       std::to_string(larghezza_recupero) +
                       " caratteri, quanti ne tiene la scheda");
      return;
    }
    r_.dati.recuperi.push_back(std::move(r));
  }

  lettore_voci voci_;
  std::string voce_;
  lettura_dati_documenti r_;
  std::int32_t riga_record_ = 0;  // the line the last record ended on
  std::int32_t riga_categoria_ = 0;
  std::int32_t riga_rango_ = 0;
  std::int32_t riga_classificazione_ = 0;
  std::int32_t riga_massa_ = 0;
};

}  // namespace

lettura_dati_documenti leggi_dati_documenti(std::string_view testo) {
  // A fresh lettura for each call, so no state carries over between texts.
  return lettura(testo).esegui();
}

}  // namespace compattatore
