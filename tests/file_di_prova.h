// For the tests of the three layouts: the built-in scenario compacted in
// memory, its model kept beside the bytes of its three files; bytes written
// out by hand; and the check that damaged bytes are refused where they
// break the layout.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "output/codifica.h"
#include "output/compattazione.h"
#include "sources/fonte_memoria.h"
#include "tests/testi_prova.h"

namespace compattatore::prove {

struct incorporato_compattato {
  std::unique_ptr<modello> m;
  immagine tracciato, tabella, griglia;
};

inline incorporato_compattato compatta_incorporato_con_modello() {
  incorporato_compattato c{std::make_unique<modello>(), {}, {}, {}};
  c.m->nome_linea = "Quarve_Lentra";
  c.m->numero_treno = "58213";
  fonte_memoria fonte(linea_incorporata(), servizio_incorporato());
  const risultato_compattazione r = compatta(*c.m, fonte, 1);
  EXPECT_EQ(r.errore, 0);
  EXPECT_EQ(r.file.size(), 3u);
  if (r.file.size() != 3) return c;
  c.tracciato = r.file[0].contenuto();
  c.tabella = r.file[1].contenuto();
  c.griglia = r.file[2].contenuto();
  return c;
}

inline std::string byte(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(static_cast<char>(b));
  return s;
}

inline void metti_u16(immagine& img, std::size_t a, std::uint16_t v) {
  img[a] = static_cast<char>(v & 0xFF);
  img[a + 1] = static_cast<char>(v >> 8);
}

// `leggi(img)` must refuse the bytes at `offset`, saying `atteso` (part of
// the message).
template <class F>
void attendi_rifiuto(F&& leggi, std::string_view img, std::size_t offset,
                     const std::string& atteso) {
  try {
    leggi(img);
    ADD_FAILURE() << "not refused";
  } catch (const file_non_valido& e) {
    const std::string messaggio = e.what();
    EXPECT_EQ(e.offset(), offset) << messaggio;
    EXPECT_TRUE(messaggio.starts_with("byte " + std::to_string(offset) + ": ")) << messaggio;
    EXPECT_NE(messaggio.find(atteso), std::string::npos) << messaggio;
  }
}

}  // namespace compattatore::prove
