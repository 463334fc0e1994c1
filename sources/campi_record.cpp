/*
 * Looks records and fields up in the shared table, reads one source line as the record its keyword
 * names, checks values against a field's allowed range, and writes the guide's Markdown field
 * reference. leggi_riga_record drives an item reader (lettore_voci) over the line, keeps each
 * field's value with its byte span, and stops at the first field that fails to read. scheda_record
 * turns one record into a Markdown section with a table of its fields, and riferimento_campi joins
 * every record's section under per-part headings.
 */
#include "sources/campi_record.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "model/errori.h"

namespace compattatore {

namespace {

// The width's own lower limit, used when the table gives none; any width other than the 16-bit one
// and the byte gets the 32-bit limit.
std::int64_t minimo_larghezza(larghezza l) {
  switch (l) {
    case larghezza::intero_16:
      return std::numeric_limits<std::int16_t>::min();
    case larghezza::byte:
      return 0;
    case larghezza::intero_32:
      break;
  }
  return std::numeric_limits<std::int32_t>::min();
}

std::int64_t massimo_larghezza(larghezza l) {
  switch (l) {
    case larghezza::intero_16:
      return std::numeric_limits<std::int16_t>::max();
    case larghezza::byte:
      return 255;
    case larghezza::intero_32:
      break;
  }
  return std::numeric_limits<std::int32_t>::max();
}

// A table cell of the guide: nothing in it may end the cell or the row.
std::string cella_tabella(std::string_view testo) {
  // A '|' or a newline would break the Markdown table, so it is refused as a bug in the table's
  // texts; an empty cell shows a dash.
  if (testo.find_first_of("|\n") != std::string_view::npos)
    throw std::logic_error("testo della tabella dei campi con | o a capo: " + std::string(testo));
  return testo.empty() ? "—" : std::string(testo);
}

std::string_view titolo_parte(sorgente file, parte_sorgente parte) {
  if (file == sorgente::servizio) return "Il file del servizio";
  return parte == parte_sorgente::generale ? "Il file della linea, parte generale"
                                           : "Il file della linea, parte dei dati";
}

}  // namespace

const record_sorgente* trova_record(std::string_view nome) {
  for (const record_sorgente& r : record_sorgenti())
    if (r.nome == nome) return &r;
  return nullptr;
}

const campo_record* trova_campo(const record_sorgente& r, std::string_view nome) {
  for (const campo_record& c : r.campi)
    if (c.nome == nome) return &c;
  return nullptr;
}

namespace {

// The end of the item the reader just read: where the reading stands, less
// the delimiter and the blanks before it; never before the item's start.
std::size_t fine_voce_letta(std::string_view riga, const lettore_voci& voci) {
  // For "  pendenza ,  1900": after the keyword the reader stands at 12, past the comma at 11, so
  // fine drops to 11 and then past the blank to 10.
  std::size_t fine = voci.posizione();
  if (fine > voci.inizio_ultima_voce() && fine <= riga.size() &&
      (riga[fine - 1] == ',' || riga[fine - 1] == '\n' || riga[fine - 1] == '\r'))
    --fine;
  // For an empty item, as in "curvad5,, 300", the item starts at 8 and the reader stands at 9, so
  // dropping the comma gives an end of 8, equal to its start.
  while (fine > voci.inizio_ultima_voce() && (riga[fine - 1] == ' ' || riga[fine - 1] == '\t'))
    --fine;
  return std::max(fine, voci.inizio_ultima_voce());
}

}  // namespace

riga_record leggi_riga_record(sorgente file, std::string_view riga,
                              std::optional<parte_sorgente> parte) {
  riga_record letta;
  lettore_voci voci(riga);
  try {
    voci.leggi_testo(letta.parola);
  } catch (const fallimento_lettura&) {
    return letta;
  }
  letta.inizio_parola = voci.inizio_ultima_voce();
  letta.fine_parola = fine_voce_letta(riga, voci);
  letta.fine_lettura = voci.posizione();
  // The first record in table order whose words match wins, so that order settles which record a
  // keyword matching more than one is read as.
  for (const record_sorgente& r : record_sorgenti())
    if (r.file == file && (!parte || r.parte == *parte) && parola_del_record(r, letta.parola)) {
      letta.record = &r;
      break;
    }
  if (letta.record == nullptr) return letta;
  // Fields are read in table order, each with its width and name, so that the reader's messages
  // name the field.
  for (const campo_record& c : letta.record->campi) {
    try {
      std::string valore;
      if (c.testo)
        voci.leggi_testo(valore, c.nome);
      else
        valore = std::to_string(voci.leggi_numero(c.ampiezza, c.nome));
      letta.campi.push_back(
          {&c, std::move(valore), voci.inizio_ultima_voce(), fine_voce_letta(riga, voci)});
      // fine_lettura advances only past fields that were read; a failure leaves it after the last
      // good item.
      letta.fine_lettura = voci.posizione();
    } catch (const fallimento_lettura&) {
      break;
    } catch (const voce_fraintesa&) {
      break;
    }
  }
  return letta;
}

bool parola_del_record(const record_sorgente& r, std::string_view parola) {
  if (r.maiuscole) return contiene(parola, r.parola_1) && contiene(parola, r.parola_2);
  return contiene_nc(parola, r.parola_1) && contiene_nc(parola, r.parola_2);
}

std::int64_t minimo_ammesso(const campo_record& c) {
  return c.minimo.value_or(minimo_larghezza(c.ampiezza));
}

std::int64_t massimo_ammesso(const campo_record& c) {
  return c.massimo.value_or(massimo_larghezza(c.ampiezza));
}

bool valore_ammesso(const campo_record& c, std::int64_t v) {
  // The value must satisfy all three conditions: with limits 0 to 495 and multiple 5, 500 is out
  // of range and 77 is not a multiple.
  return v >= minimo_ammesso(c) && v <= massimo_ammesso(c) && v % c.multiplo == 0;
}

std::string larghezza_in_parole(const campo_record& c) {
  if (c.testo) return "testo";
  switch (c.ampiezza) {
    case larghezza::intero_16:
      return "intero a 16 bit";
    case larghezza::byte:
      return "byte, da 0 a 255";
    case larghezza::intero_32:
      break;
  }
  return "intero a 32 bit";
}

// Minimum 0, maximum 495 and multiple 5 give "da 0 a 495, multiplo di 5"; a field with none of
// these gives an empty text, which cella_tabella shows as a dash.
std::string valori_in_parole(const campo_record& c) {
  std::string t;
  if (c.minimo && c.massimo)
    t = "da " + std::to_string(*c.minimo) + " a " + std::to_string(*c.massimo);
  else if (c.minimo)
    t = "da " + std::to_string(*c.minimo) + " in su";
  else if (c.massimo)
    t = "fino a " + std::to_string(*c.massimo);
  if (c.multiplo > 1)
    t += (t.empty() ? "multiplo di " : ", multiplo di ") + std::to_string(c.multiplo);
  if (!c.fuori.empty()) t += " (altrimenti " + std::string(c.fuori) + ")";
  if (!c.vincolo.empty()) t += (t.empty() ? "" : "; ") + std::string(c.vincolo);
  return t;
}

std::string scheda_record(const record_sorgente& r) {
  std::string t = "#### `" + std::string(r.nome) + "`\n\n" + std::string(r.descrizione) + "\n\n";
  if (!r.scrittura.empty()) t += "Si scrive " + std::string(r.scrittura) + ". ";
  t += "Parole di prova: `" + std::string(r.parola_1) + "`";
  if (!r.parola_2.empty()) t += " e `" + std::string(r.parola_2) + "`";
  t += r.maiuscole ? ", in minuscolo.\n\n" : ", con qualunque uso di maiuscole.\n\n";
  t += "```\n" + std::string(r.esempio) + "\n```\n\n";
  t += "| # | Campo | Larghezza | Valori | Unità | Dove va | Che cosa fa |\n";
  t += "|---|---|---|---|---|---|---|\n";
  int n = 0;
  // Fields are numbered from 1; name and width are not checked by cella_tabella, only the free
  // texts are.
  for (const campo_record& c : r.campi) {
    std::string effetto;
    if (c.solo_simulatore)
      effetto = "Il programma lo passa al simulatore, che solo sa che cosa significa. ";
    effetto += c.effetto;
    t += "| " + std::to_string(++n) + " | `" + std::string(c.nome) + "` | " +
         larghezza_in_parole(c) + " | " + cella_tabella(valori_in_parole(c)) + " | " +
         cella_tabella(c.unita) + " | " + cella_tabella(c.destinazione) + " | " +
         cella_tabella(effetto) + " |\n";
  }
  return t;
}

std::string riferimento_campi() {
  std::string t;
  std::string_view titolo;
  for (const record_sorgente& r : record_sorgenti()) {
    const std::string_view questo = titolo_parte(r.file, r.parte);
    // A heading is written each time the part changes, so a part whose records are not contiguous
    // in the table gets its heading more than once.
    if (questo != titolo) {
      titolo = questo;
      t += (t.empty() ? "### " : "\n### ") + std::string(titolo) + "\n";
    }
    t += "\n" + scheda_record(r);
  }
  return t;
}

}  // namespace compattatore
