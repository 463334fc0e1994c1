// What a train's papers show and its sources do not carry: the speed
// category, the train's rank for the speed boards, the classification, the
// blocked mass, the running speeds and the recovery times. The author writes them once per train,
// in a small file beside the sources (LINEA_TRENO_documenti.txt) read with the sources' item
// reader; whatever it leaves out stays blank on the papers.
//
//   [generale]
//   categoria,            V100 A
//   rango,                A
//   classificazione,      MERCI/TEC
//   massa bloccata,       630
//   velocita di marcia,   0,   70
//   recupero,             PASSO VERDINA,   1
//   [fine]
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace compattatore {

// The widest text each value may have: the cells of the train sheet it fills.
inline constexpr std::size_t larghezza_categoria = 14;
inline constexpr std::size_t larghezza_classificazione = 19;
inline constexpr std::size_t larghezza_recupero = 4;
inline constexpr std::int32_t massima_velocita_di_marcia = 1275;

// From `posizione` (m) on, the train runs at `kmh`, never above the limit.
struct velocita_di_marcia {
  std::int32_t posizione = 0;
  std::int32_t kmh = 0;
  std::int32_t riga = 0;
};

// The recovery time of the station named `stazione`, as the sheet shows it.
struct recupero {
  std::string stazione;  // Windows-1252, as in the service source
  std::string tempo;
  std::int32_t riga = 0;
};

struct dati_documenti {
  std::string categoria;
  // 'A', 'B' or 'C': which of a speed board's speeds is the train's.
  std::optional<char> rango;
  std::string classificazione;
  std::optional<std::int32_t> massa_bloccata;  // tonnes
  std::vector<velocita_di_marcia> marcia;      // as written
  std::vector<recupero> recuperi;              // as written
};

// Something the papers cannot be made with: the line of the author's file
// (0 for the file as a whole) and what is wrong.
struct errore_documenti {
  std::int32_t riga = 0;
  std::string testo;

  bool operator==(const errore_documenti&) const = default;
};

struct lettura_dati_documenti {
  dati_documenti dati;
  std::vector<errore_documenti> errori;  // every one found, in file order
};

// Reads the whole file. As in the sources, everything before [generale] is
// free text and a keyword item that starts with "-" is a comment (here, to
// the end of its line); [fine] ends the reading. Keywords are whole words,
// in any case. Each record sits on one line.
lettura_dati_documenti leggi_dati_documenti(std::string_view testo);

}  // namespace compattatore
