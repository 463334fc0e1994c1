#include "ispezione/file_riletti.h"

#include <gtest/gtest.h>

#include "tests/compattazione_di_prova.h"
#include "tests/dimensioni.h"

namespace compattatore {
namespace {

using prove::compatta_incorporato;

TEST(FileRiletti, FilesOfABuildMustAgreeOnTheRouteLength) {
  const prove::immagini_build b = compatta_incorporato();
  const tabella_letta t = leggi_tabella(b.tabella);
  std::vector<cella> celle = leggi_griglia(b.griglia);
  tracciato_letto tr = leggi_tracciato(b.tracciato);
  EXPECT_NO_THROW(verifica_griglia(celle, t));
  EXPECT_NO_THROW(verifica_tracciato(tr, t));

  celle.pop_back();
  try {
    verifica_griglia(celle, t);
    ADD_FAILURE() << "a grid one cell short passed";
  } catch (const file_non_valido& e) {
    EXPECT_EQ(e.offset(), prove::byte_celle_incorporate - byte_cella);
    EXPECT_NE(std::string(e.what()).find("2261 celle per un percorso di 106000 m"),
              std::string::npos)
        << e.what();
  }
  tabella_letta piu_corta = t;
  piu_corta[slot_treno].valore_2 = 105000;
  try {
    verifica_tracciato(tr, piu_corta);
    ADD_FAILURE() << "a track longer than its route passed";
  } catch (const file_non_valido& e) {
    // 224002 elements are expected: the first one too many is y of metre
    // 111001, followed by 1997 more doubles and the two empty metres.
    EXPECT_EQ(e.offset(), b.tracciato.size() - 2 * 2 - 1998 * 10) << e.what();
  }
}

// The layout decides, whatever the name says; the name decides between
// layouts that both fit, and says which refusal to give.
TEST(FileRiletti, KindIsRecognisedByLayout) {
  const prove::immagini_build b = compatta_incorporato();
  EXPECT_EQ(leggi_file_compattato("X.dat", b.tabella).genere, genere_file::tabella);
  EXPECT_EQ(leggi_file_compattato("X.sim", b.tracciato).genere, genere_file::tracciato);
  EXPECT_EQ(leggi_file_compattato("X_linea.dat", b.griglia).genere, genere_file::griglia);
  EXPECT_EQ(leggi_file_compattato("senza_nome", b.griglia).genere, genere_file::griglia);
  // 60 bytes of zeros are four empty cells and as many empty track
  // elements: the name chooses.
  const immagine zeri(60, '\0');
  EXPECT_EQ(leggi_file_compattato("X.dat", zeri).genere, genere_file::griglia);
  EXPECT_EQ(leggi_file_compattato("X_linea.dat", zeri).genere, genere_file::tracciato);

  immagine rotta = b.tabella;
  rotta.pop_back();
  try {
    leggi_file_compattato("X_1.sim", rotta);
    ADD_FAILURE();
  } catch (const file_non_valido& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("byte ")) << e.what();
  }
  try {
    leggi_file_compattato("X.bin", std::string("\x09\x00\x01", 3));
    ADD_FAILURE();
  } catch (const file_non_valido& e) {
    const std::string t = e.what();
    for (const char* g : {"come tabella, byte 0", "come tracciato, byte 0", "come griglia, byte 0"})
      EXPECT_NE(t.find(g), std::string::npos) << t;
  }
}

}  // namespace
}  // namespace compattatore
