/*
 * Checks the reader of the author's file by turning each result into text, one fact per line, and
 * comparing it with the expected text, so one failing case shows every difference at once. The
 * table of cases goes through a full file, a missing [generale], an unknown keyword, a field too
 * many or too few, a number that is not one, values wider than their cells, a record given twice
 * and quotes never closed. Each error is named with its line. A second test checks that a name
 * keeps its code-page bytes.
 */
#include "documents/dati_documenti.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace compattatore {
namespace {

// What a reading gave, one fact per line, for one readable comparison.
std::string descrivi(const lettura_dati_documenti& l) {
  // Blank or absent values give no line, so an expected text lists only what was read. The order
  // is fixed (single values, then speeds, recoveries and errors) whatever the order of the file.
  std::string t;
  const dati_documenti& d = l.dati;
  if (!d.categoria.empty()) t += "categoria " + d.categoria + "\n";
  if (d.rango) t += std::string("rango ") + *d.rango + "\n";
  if (!d.classificazione.empty()) t += "classificazione " + d.classificazione + "\n";
  if (d.massa_bloccata) t += "massa " + std::to_string(*d.massa_bloccata) + "\n";
  // Each speed and recovery shows its line, so the test also checks which line of the file gave
  // it.
  for (const velocita_di_marcia& v : d.marcia)
    t += "marcia " + std::to_string(v.posizione) + " " + std::to_string(v.kmh) + " (riga " +
         std::to_string(v.riga) + ")\n";
  for (const recupero& r : d.recuperi)
    t += "recupero " + r.stazione + " " + r.tempo + " (riga " + std::to_string(r.riga) + ")\n";
  // Errors come last, in the order the reader returned them.
  for (const errore_documenti& e : l.errori)
    t += "errore " + std::to_string(e.riga) + ": " + e.testo + "\n";
  return t;
}

// In "tutto" the text before [generale] is ignored, "rango, a" reads as 'A', an item starting with
// "-" hides the rest of its line, the quotes keep the comma of "BIVIO, NORD", and the record after
// [fine] is never read. In "un campo in meno" the short record takes "categoria" from the next
// line, so that categoria is lost too. In "due volte" the first value stays and the second is an
// error.
TEST(DatiDocumenti, ReadsTheRecordsAndNamesEveryMistakeWithItsLine) {
  const struct {
    const char* caso;
    std::string testo;
    std::string atteso;
  } casi[] = {
      {"tutto",
       "Documenti del treno 2417\r\n"
       "[generale]\r\n"
       "categoria,            V100 A\r\n"
       "rango,                a\r\n"
       "CLASSIFICAZIONE,      MERCI/TEC\r\n"
       "massa  bloccata,      630\r\n"
       "-- le velocita di marcia\r\n"
       "velocita di marcia,   0,   70\r\n"
       "velocita di marcia,   16400,   65, -- dopo la salita\r\n"
       "\r\n"
       "recupero,             PASSO VERDINA,   1\r\n"
       "recupero,             \"BIVIO, NORD\",   0.5\r\n"
       "[fine]\r\n"
       "categoria, dopo la fine non conta\r\n",
       "categoria V100 A\nrango A\nclassificazione MERCI/TEC\nmassa 630\n"
       "marcia 0 70 (riga 8)\nmarcia 16400 65 (riga 9)\n"
       "recupero PASSO VERDINA 1 (riga 11)\nrecupero BIVIO, NORD 0.5 (riga 12)\n"},
      {"nessun [generale]", "categoria, V100\r\n",
       "errore 0: manca [generale]: i record si scrivono dopo una riga [generale], come nelle "
       "sorgenti\n"},
      {"parola sconosciuta, poi si prosegue",
       "[generale]\r\ncategroia, V100\r\nmassa bloccata, 500\r\n",
       "massa 500\nerrore 2: parola chiave sconosciuta \"categroia\" (si scrivono categoria, "
       "rango, classificazione, massa bloccata, velocita di marcia, recupero)\n"},
      {"un campo in piu'", "[generale]\r\nmassa bloccata, 500, 20\r\ncategoria, V1\r\n",
       "categoria V1\nmassa 500\nerrore 2: voce in piu' dopo il record: \"20\"\n"},
      {"un campo in meno", "[generale]\r\nrecupero, PRIMA\r\ncategoria, V1\r\n",
       "errore 2: manca un campo: il record ha preso \"categoria\" dalla riga 3\n"},
      {"numero che non e' un numero", "[generale]\r\nmassa bloccata, 630t\r\ncategoria, V1\r\n",
       "categoria V1\nerrore 2: voce \"630t\" non e' un numero intero per il campo massa bloccata "
       "(intero a 32 bit con segno, da -2147483648 a 2147483647)\n"},
      {"valori fuori dalle caselle",
       "[generale]\r\ncategoria, V100 A MERCI PESANTE\r\nclassificazione, \r\n"
       "massa bloccata, -5\r\nvelocita di marcia, 0, 1300\r\nrecupero, PRIMA, 10.55\r\n"
       "rango, P\r\n",
       "errore 2: categoria \"V100 A MERCI PESANTE\": da 1 a 14 caratteri, quanti ne tiene la "
       "scheda\n"
       "errore 3: classificazione \"\": da 1 a 19 caratteri, quanti ne tiene la scheda\n"
       "errore 4: massa bloccata -5: le tonnellate non sono negative\n"
       "errore 5: velocita di marcia 1300 km/h: da 0 a 1275\n"
       "errore 6: recupero \"10.55\": da 1 a 4 caratteri, quanti ne tiene la scheda\n"
       "errore 7: rango \"P\": A, B o C, come i ranghi degli indicatori\n"},
      {"due volte",
       "[generale]\r\ncategoria, V1\r\ncategoria, V2\r\nmassa bloccata, 1\r\n"
       "massa bloccata, 2\r\n",
       "categoria V1\nmassa 1\nerrore 3: categoria gia' data alla riga 2\n"
       "errore 5: massa bloccata gia' data alla riga 4\n"},
      {"virgolette mai chiuse", "[generale]\r\ncategoria, \"V1\r\nmassa bloccata, 3\r\n",
       "massa 3\nerrore 2: virgolette non chiuse nella voce \"V1\"\n"},
  };
  // All cases share one expectation, so the trace names the case that failed.
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(descrivi(leggi_dati_documenti(c.testo)), c.atteso);
  }
}

// A name of the code page is kept as its single bytes, to match the
// station's name in the service source.
TEST(DatiDocumenti, NamesKeepTheirBytes) {
  // The name holds a byte of the code page; the reader must not convert it.
  const lettura_dati_documenti l =
      leggi_dati_documenti("[generale]\r\nrecupero, CITT\xC0 ALTA, 1\r\n");
  ASSERT_EQ(l.dati.recuperi.size(), 1u);
  // A plain byte comparison: any re-encoding of the name would fail it.
  EXPECT_EQ(l.dati.recuperi[0].stazione, "CITT\xC0 ALTA");
}

}  // namespace
}  // namespace compattatore
