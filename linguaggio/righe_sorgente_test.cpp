#include "linguaggio/righe_sorgente.h"

#include <gtest/gtest.h>

#include <string>

#include "linguaggio/completamento.h"
#include "linguaggio/correzioni.h"
#include "linguaggio/simboli.h"
#include "linguaggio/testo_editore.h"

namespace compattatore::linguaggio {
namespace {

// The zones as the reader reads the lines: the line source's [generale]
// part ends at a header that is not a comment, the service source has one
// data part from [generale] on.
TEST(RigheSorgente, ZoneComeLeLeggeIlLettore) {
  using enum zona_riga;
  struct caso {
    const char* nome;
    sorgente file;
    std::string testo;
    std::vector<zona_riga> zone;
  };
  const caso casi[] = {
      {"line source",
       sorgente::linea,
       "testo\n[Generale]\nsfondo uno, 1\n-- [nota]\n[curve]\ncurvad5, 1, 1\n[fine]",
       {preambolo, generale, generale, generale, dati, dati, dati}},
      {"a header in other words closes [generale]",
       sorgente::linea,
       "[generale]\n[cruve]\npendenza",
       {generale, dati, dati}},
      {"service source",
       sorgente::servizio,
       ".\nsabbia, 1\n[generale]\nsabbia, 1\n[segnali]",
       {preambolo, preambolo, dati, dati, dati}},
      {"no [generale]", sorgente::servizio, "sabbia, 1\n[segnali]", {preambolo, preambolo}},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(zone_di(c.file, righe_di(c.testo)), c.zone);
  }
}

TEST(RigheSorgente, ProgressiveComeNeiDocumenti) {
  EXPECT_EQ(in_km(0), "0+000");
  EXPECT_EQ(in_km(3400), "3+400");
  EXPECT_EQ(in_km(101050), "101+050");
}

// Whatever the editor holds and wherever the place, completion, outline and
// fixes answer: quotes left open, items without end, bytes that are no
// UTF-8, places past a line's end or before its start.
TEST(RigheSorgente, TestiStraniNonFermanoNulla) {
  const std::string lungo(5000, 'x');
  const std::string testi[] = {
      "",
      "\r\n\r\n",
      "[generale]",
      "[generale]\r\nstazione, \"A, B",
      "[generale]\r\nsegnale,,,,,,,,,,,,,,,,,,,,,,,,,,",
      "[generale]\r\n\xC3\xA8\xFF\x80, 1\r\nstazione, 1 000, \xE2\x82",
      "[generale]\r\n" + lungo + ", " + lungo + "\r\n" + lungo,
      "[generale]\r\n[curve]\r\ncurva, -, \"\r\n[",
  };
  for (const std::string& t : testi) {
    const auto righe = static_cast<std::int32_t>(righe_di(t).size());
    for (const sorgente file : {sorgente::linea, sorgente::servizio}) {
      simboli_di(file, t);
      correzioni_di(file, t, {{-1, -1}, {righe + 1, 0}}, {});
      for (std::int32_t r = -1; r <= righe; ++r)
        for (std::int32_t c = -1; c <= 40; ++c) completamenti(file, t, {r, c});
    }
  }
}

}  // namespace
}  // namespace compattatore::linguaggio
