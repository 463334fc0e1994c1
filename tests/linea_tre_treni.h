// A line of three trains on the author's route of scenario_autore.h, each
// with its own stations, times, signals and slowdowns, one named with an
// underscore:
//   T      the author's train: MONTALTO 0:30, ROVETÒ (7000 m) 0:36,
//          CAPOLINEA (27000 m) 0:55, a slowdown at 9000 m, 17 signals;
//   90     MONTALTO 0:32, MEZZOVALLE (16000 m) 0:40, CAPOLINEA 0:50, no
//          slowdown: it overtakes T between MONTALTO and ROVETÒ, where T
//          stops;
//   R_2    MONTALTO 0:40, ROVETÒ 0:46, CAPOLINEA 1:05, a slowdown at
//          20000 m, its signals but the first.
// Each compacts with no error and no warning.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/processo.h"
#include "tests/scenario_autore.h"
#include "tests/testi_prova.h"

namespace compattatore::prove {

struct treno_di_prova {
  std::string nome;
  std::string servizio;
};

inline std::vector<treno_di_prova> tre_treni() {
  const std::string t = servizio_autore;
  std::string novanta = con(t, "0,30, 0, MONTALTO", "0,32, 0, MONTALTO");
  novanta = con(
      novanta, "stazione,    7000,  3,  600,  0, 0, 0,  2,1,0,  2,1,1,    0,   0,36, 0, ROVET\xD2",
      "stazione,   16000,  3,  600,  0, 0, 0,  2,1,0,  2,1,1,    0,   0,40, 0, MEZZOVALLE");
  novanta = con(novanta, "0,55, 0, CAPOLINEA", "0,50, 0, CAPOLINEA");
  novanta = con(novanta, "rallentamento,    9000,    60,  600, 1,  0,  0\r\n", "");
  std::string r2 = con(t, "0,30, 0, MONTALTO", "0,40, 0, MONTALTO");
  r2 = con(r2, "0,36, 0, ROVET", "0,46, 0, ROVET");
  r2 = con(r2, "0,55, 0, CAPOLINEA", "1,5, 0, CAPOLINEA");
  r2 = con(r2, "rallentamento,    9000", "rallentamento,    20000");
  r2 = con(r2, "segnale,    1550,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n", "");
  return {{"T", t}, {"90", novanta}, {"R_2", r2}};
}

// The line L of the three trains, written in `dir`.
inline void scrivi_tre_treni(const std::filesystem::path& dir) {
  scrivi_tutto(dir / "L_linea.txt", linea_autore);
  for (const treno_di_prova& t : tre_treni())
    scrivi_tutto(dir / ("L_" + t.nome + "-.txt"), t.servizio);
}

}  // namespace compattatore::prove
