#include "output/file_griglia.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/dimensioni.h"
#include "tests/file_di_prova.h"

namespace compattatore {
namespace {

using prove::byte;

TEST(FileGriglia, CellWithDistinctFields) {
  std::vector<cella> celle(2);
  cella& c = celle[1];
  c.tipo_cella = 14;
  c.dato_1 = 0x0201;
  c.dato_2 = -1;
  c.dato_3 = 0x0403;
  c.dato_4 = 0x0605;
  c.tempo_segnale = 0x07;
  c.avviso = 0x08;
  c.tipo_montagna = 0x09;
  c.velocita_linea = 0x0A;
  c.pendenza = 0x0B;
  c.aderenza = 0xFE;
  const immagine img = immagine_celle(celle);
  ASSERT_EQ(img.size(), 30u);
  EXPECT_EQ(img.substr(0, 15), std::string(15, '\0'));
  EXPECT_EQ(img.substr(15), byte({14, 1, 2, 0xFF, 0xFF, 3, 4, 5, 6, 7, 8, 9, 0x0A, 0x0B, 0xFE}));
  EXPECT_TRUE(immagine_celle({}).empty());
}

// The size the writer promises, against the one worked out by hand.
TEST(FileGriglia, SizeAsTheLayoutGivesIt) {
  EXPECT_EQ(dimensione_file_celle(2260), prove::byte_celle_incorporate);
  EXPECT_EQ(dimensione_file_celle(340), prove::byte_celle_piccolo);
}

// The cells read back as written, each field's extremes included, and the
// bytes of the built-in grid come back from the cells they read as.
TEST(FileGriglia, RoundTrip) {
  std::vector<cella> celle(4);
  celle[1] = {1, 32, 10, -7, 8, 44, 81, 1, 15, 118, 110};
  celle[2] = {255, -32768, 32767, -1, 0, 255, 128, 127, 255, 255, 255};
  EXPECT_EQ(leggi_griglia(immagine_celle(celle)), celle);

  const prove::incorporato_compattato b = prove::compatta_incorporato_con_modello();
  ASSERT_EQ(b.griglia.size(), prove::byte_celle_incorporate);
  EXPECT_EQ(leggi_griglia(immagine_celle(b.m->celle)), b.m->celle);
  EXPECT_EQ(immagine_celle(leggi_griglia(b.griglia)), b.griglia);
}

// A grid that is not a whole number of cells is refused where the last
// whole cell ends; none is read past its end.
TEST(FileGriglia, DamagedGridsAreRefusedAtTheirOffset) {
  const immagine griglia = prove::compatta_incorporato_con_modello().griglia;
  struct caso {
    const char* nome;
    std::function<void(immagine&)> guasta;
    std::size_t offset;
    std::string atteso;
  };
  const caso casi[] = {
      {"tagliata di un byte", [](immagine& i) { i.pop_back(); },
       prove::byte_celle_incorporate - byte_cella,
       "una cella intera di 15 byte; trovato: la fine del file dopo 14 byte"},
      {"un byte in piu'", [](immagine& i) { i += 'x'; }, prove::byte_celle_incorporate,
       "una cella intera di 15 byte; trovato: la fine del file dopo 1 byte"},
      {"dentro la prima cella", [](immagine& i) { i.resize(7); }, 0,
       "la fine del file dopo 7 byte"},
      {"vuota", [](immagine& i) { i.clear(); }, 0,
       "almeno una cella di 15 byte; trovato: un file vuoto"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    immagine img = griglia;
    c.guasta(img);
    prove::attendi_rifiuto(leggi_griglia, img, c.offset, c.atteso);
  }
}

// Any 15 bytes are a cell: a flipped byte changes its own cell only, and the
// cells write back the flipped bytes.
TEST(FileGriglia, FlippedByteChangesItsCellOnly) {
  const immagine griglia = prove::compatta_incorporato_con_modello().griglia;
  const std::vector<cella> originali = leggi_griglia(griglia);
  for (const std::size_t p : {std::size_t{0}, std::size_t{16}, std::size_t{17},
                              1000 * byte_cella + 9, griglia.size() - 1}) {
    SCOPED_TRACE(p);
    immagine img = griglia;
    img[p] = static_cast<char>(img[p] ^ 0xFF);
    const std::vector<cella> celle = leggi_griglia(img);
    ASSERT_EQ(celle.size(), originali.size());
    for (std::size_t k = 0; k < celle.size(); ++k)
      EXPECT_EQ(celle[k] == originali[k], k != p / byte_cella) << "cella " << k;
    EXPECT_EQ(immagine_celle(celle), img);
  }
}

}  // namespace
}  // namespace compattatore
