#include "sources/campi_record.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/errori.h"
#include "sources/fonte_memoria.h"
#include "sources/lettore.h"
#include "sources/scenario_nuovo.h"

namespace compattatore {
namespace {

// A record written as keyword and fields, each field a value as its item.
struct record_scritto {
  std::string parola;
  std::vector<std::string> valori;
};

// The example of `r` taken apart by the table: its keyword, then each field
// read with the table's width. The example must hold exactly those fields.
record_scritto dividi_esempio(const record_sorgente& r) {
  const std::string testo = std::string(r.esempio) + "\r\n";
  lettore_voci voci(testo);
  record_scritto s;
  voci.leggi_testo(s.parola);
  for (const campo_record& c : r.campi) {
    if (c.testo) {
      std::string t;
      voci.leggi_testo(t, c.nome);
      s.valori.push_back(t);
    } else {
      s.valori.push_back(std::to_string(voci.leggi_numero(c.ampiezza, c.nome)));
    }
  }
  EXPECT_TRUE(voci.fine()) << r.esempio << ": the example has more items than the table's fields";
  return s;
}

// `parola`, then the first `n` values, then `dopo` as further items.
std::string riga(const record_scritto& s, std::size_t n, std::string_view dopo = {}) {
  std::string t = s.parola;
  for (std::size_t k = 0; k < n; ++k) t += ", " + s.valori[k];
  if (!dopo.empty()) t += ", " + std::string(dopo);
  return t;
}

// The reader run over `righe_record` placed where its record is read: the
// [generale] part of the line source (after a route length, unless the
// record is that), its data part, or the service source. With `chiuso` the
// file ends right after the record, with no line end.
struct lettura_record {
  modello m;
  lettura_record(const record_sorgente& r, const std::string& righe_record, bool chiuso = false) {
    const std::string lunghezza = "lunghezza percorso, 106000\r\n";
    const std::string fine = chiuso ? "" : "\r\n[fine]\r\n";
    std::string linea = "[generale]\r\n" + lunghezza + "[curve]\r\n[fine]\r\n";
    std::string servizio = ".\r\n[generale]\r\n[fine]\r\n";
    if (r.file == sorgente::servizio)
      servizio = ".\r\n[generale]\r\n" + righe_record + fine;
    else if (r.parte == parte_sorgente::generale)
      linea = "[generale]\r\n" + (r.nome == "lunghezza percorso" ? "" : lunghezza) + righe_record +
              (chiuso ? "" : "\r\n[curve]\r\n[fine]\r\n");
    else
      linea = "[generale]\r\n" + lunghezza + "[curve]\r\n" + righe_record + fine;
    fonte_memoria fonte(linea, servizio);
    m.nome_linea = "L";
    m.numero_treno = "T";
    m.genera_linea = 1;
    m.svuota_tabella();
    memorizza_dati(m, fonte);
  }
  std::string dettaglio() const { return m.errori.empty() ? "" : m.errori.front().luogo.dettaglio; }
  bool avvisato(std::string_view inizio) const {
    for (const avvertenza& a : m.avvertenze)
      if (a.testo.starts_with(inizio)) return true;
    return false;
  }
};

std::string larghezza_nel_messaggio(larghezza l) {
  switch (l) {
    case larghezza::intero_16:
      return "intero a 16 bit con segno";
    case larghezza::byte:
      return "byte senza segno";
    case larghezza::intero_32:
      break;
  }
  return "intero a 32 bit con segno";
}

// The reader asks for exactly the fields the table gives, in its order, each
// with its width and name: a word where field k is due names field k, a
// record cut short before a text field names that field, and an item past
// the last field is no field of the record.
TEST(TabellaCampi, TheReaderReadsExactlyTheFieldsOfTheTable) {
  for (const record_sorgente& r : record_sorgenti()) {
    SCOPED_TRACE(r.nome);
    const record_scritto esempio = dividi_esempio(r);
    EXPECT_TRUE(parola_del_record(r, esempio.parola));
    ASSERT_FALSE(r.campi.empty());

    // The example as written is read without an error.
    {
      const lettura_record l(r, std::string(r.esempio));
      EXPECT_EQ(l.m.codice_errore, 0) << l.dettaglio();
    }
    for (std::size_t k = 0; k < r.campi.size(); ++k) {
      const campo_record& c = r.campi[k];
      SCOPED_TRACE(std::string(c.nome));
      if (c.testo) {
        const lettura_record l(r, riga(esempio, k), /*chiuso=*/true);
        EXPECT_EQ(l.m.codice_errore, errore_lettura);
        EXPECT_EQ(l.dettaglio(),
                  "fine del file dentro un record (manca il campo " + std::string(c.nome) + ")");
      } else {
        const lettura_record l(r, riga(esempio, k, "x"));
        EXPECT_EQ(l.m.codice_errore, errore_lettura);
        EXPECT_TRUE(l.dettaglio().starts_with("voce \"x\" non e' un numero intero per il campo " +
                                              std::string(c.nome) + " (" +
                                              larghezza_nel_messaggio(c.ampiezza)))
            << l.dettaglio();
      }
    }
    const lettura_record oltre(r, riga(esempio, r.campi.size(), "x"));
    EXPECT_EQ(oltre.m.codice_errore, 0) << oltre.dettaglio();
    EXPECT_TRUE(
        oltre.avvisato("voci in piu' dopo il record \"" + std::string(r.nome) + "\": \"x\""));
  }
}

// A value outside the table's range for a field the reader warns about is
// told with the field's name and the table's limits.
TEST(TabellaCampi, RangeWarningsTakeTheirLimitsFromTheTable) {
  const struct {
    std::string_view record;
    std::string_view campo;
    std::string riga;
  } casi[] = {
      {"pendenza", "pendenza", "pendenza, 100, 156"},
      {"montagna", "tipo", "montagna, 100, 1000, 266"},
      {"indicatori_vmax", "strisces", "indicatori_vmax, 800, 75, 75, 75, 10, , , , 0"},
      {"aderenza", "aderenza", "aderenza, 0, -1"},
      {"orologio", "ore", "orologio, 24, 0, 0"},
      {"orologio", "secondi", "orologio, 0, 0, 60"},
      {"segnale", "dx", "segnale, 17400, 2, 3, 1, 0, 0, 3, 2,0,0, 0"},
      {"segnale", "rapp", "segnale, 17400, 2, 3, 1, 0, 10, 2, 2,0,0, 0"},
      {"segnale", "tempo", "segnale, 17400, 2, 3, 1, 0, 0, 2, 2,0,0, 256"},
      {"rallentamento", "v", "rallentamento, 75000, 32768, 100, 1, 0, 0"},
      {"rallentamento", "f_tt", "rallentamento, 75000, 50, 100, 2, 0, 0"},
      {"abbattimento", "velocita", "abbattimento, 30000, -32769"},
      {"stazione", "minuti", "stazione, 0, 4, 1000, 0,1,0, 1,1,0, 4,1,1, 1, 0,60,0, A"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.riga);
    const record_sorgente* r = trova_record(c.record);
    ASSERT_NE(r, nullptr);
    const campo_record* f = trova_campo(*r, c.campo);
    ASSERT_NE(f, nullptr);
    const lettura_record l(*r, c.riga);
    EXPECT_EQ(l.m.codice_errore, 0) << l.dettaglio();
    const std::string atteso = std::string(c.campo) + " ";
    const std::string limiti = " fuori dall'intervallo da " + std::to_string(minimo_ammesso(*f)) +
                               " a " + std::to_string(massimo_ammesso(*f));
    bool trovato = false;
    for (const avvertenza& a : l.m.avvertenze)
      trovato =
          trovato || (a.testo.starts_with(atteso) && a.testo.find(limiti) != std::string::npos);
    EXPECT_TRUE(trovato) << "no warning \"" << atteso << "..." << limiti << "\"";
  }
  // A board's speeds: multiples, and their limits, from the table too.
  const record_sorgente& indicatore = *trova_record("indicatori_vmax");
  const lettura_record l(indicatore, "indicatori_vmax, 800, 77, 75, 500, 0, , , , 0");
  EXPECT_EQ(l.m.codice_errore, 0) << l.dettaglio();
  for (const char* v : {"vas 77", "vcs 500"})
    EXPECT_TRUE(l.avvisato(
        std::string(v) + " km/h: le velocita' degli indicatori vanno in multipli di 5 da 0 a 495"))
        << v;
  EXPECT_FALSE(l.avvisato("vbs"));
}

// Every record of the starting point is preceded by a comment naming the
// table's fields in order, with their units.
TEST(TabellaCampi, TheStartingPointNamesEveryRecordsFields) {
  for (const auto& [file, righe] : {std::pair{sorgente::linea, righe_linea_nuova()},
                                    std::pair{sorgente::servizio, righe_treno_nuovo()}}) {
    std::string_view prima;
    bool generale = false;
    int record = 0;
    for (std::string_view r : righe) {
      if (r == marca_fine) break;
      generale = generale || r == "[generale]";
      const std::string_view parola = r.substr(0, r.find(','));
      if (generale && r.find(',') != std::string_view::npos && !r.starts_with("--")) {
        const record_sorgente* trovato = nullptr;
        for (const record_sorgente& s : record_sorgenti())
          if (trovato == nullptr && s.file == file && parola_del_record(s, parola)) trovato = &s;
        ASSERT_NE(trovato, nullptr) << r;
        std::string commento = "--";
        for (const campo_record& c : trovato->campi) {
          commento += (commento == "--" ? " " : "  ") + std::string(c.nome);
          if (!c.unita.empty()) commento += " (" + std::string(c.unita) + ")";
        }
        EXPECT_EQ(prima, commento) << r;
        ++record;
      }
      prima = r;
    }
    EXPECT_GT(record, 5);
  }
}

// A line read as its record gives each item's bytes, blanks and quotes as
// the item reader leaves them; a part given limits the keyword to its
// records; an item the reader would misread ends the fields.
TEST(TabellaCampi, ALineReadAsItsRecordWithItsItemsPlaces) {
  struct voce {
    std::string valore;
    std::size_t inizio, fine;
  };
  struct caso {
    const char* nome;
    sorgente file;
    std::string riga;
    std::optional<parte_sorgente> parte;
    const char* record;  // nullptr: none
    std::size_t inizio_parola, fine_parola;
    std::vector<voce> campi;
  };
  const caso casi[] = {
      {"blanks around items",
       sorgente::linea,
       "  pendenza ,  1900,   15  ",
       std::nullopt,
       "pendenza",
       2,
       10,
       {{"1900", 14, 18}, {"15", 22, 24}}},
      {"an empty item reads 0",
       sorgente::linea,
       "curvad5,, 300",
       std::nullopt,
       "curva",
       0,
       7,
       {{"0", 8, 8}, {"300", 10, 13}}},
      {"numbers parted by blanks",
       sorgente::servizio,
       "orologio,  7   58 0",
       std::nullopt,
       "orologio",
       0,
       8,
       {{"7", 11, 12}, {"58", 15, 17}, {"0", 18, 19}}},
      {"a quoted text",
       sorgente::linea,
       "cartello_indicatore, 10, \"A, B\" x",
       std::nullopt,
       "cartello_indicatore",
       0,
       19,
       {{"10", 21, 23}, {"A, B", 25, 33}}},
      {"a field that does not read",
       sorgente::servizio,
       "sabbia, tanta",
       std::nullopt,
       "sabbia",
       0,
       6,
       {}},
      {"thousands parted by a blank",
       sorgente::linea,
       "pendenza, 1 900, 15",
       std::nullopt,
       "pendenza",
       0,
       8,
       {}},
      {"a record of the other part",
       sorgente::linea,
       "pendenza, 0, 0",
       parte_sorgente::generale,
       nullptr,
       0,
       8,
       {}},
      {"an unknown keyword", sorgente::servizio, "segnlae, 1", std::nullopt, nullptr, 0, 7, {}},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const riga_record r = leggi_riga_record(c.file, c.riga, c.parte);
    EXPECT_EQ(r.record, c.record == nullptr ? nullptr : trova_record(c.record));
    EXPECT_EQ(r.inizio_parola, c.inizio_parola);
    EXPECT_EQ(r.fine_parola, c.fine_parola);
    ASSERT_EQ(r.campi.size(), c.campi.size());
    for (std::size_t k = 0; k < c.campi.size(); ++k) {
      EXPECT_EQ(r.campi[k].valore, c.campi[k].valore) << k;
      EXPECT_EQ(r.campi[k].inizio, c.campi[k].inizio) << k;
      EXPECT_EQ(r.campi[k].fine, c.campi[k].fine) << k;
    }
  }
}

}  // namespace
}  // namespace compattatore
