#include "output/file_tabella.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/dimensioni.h"
#include "tests/file_di_prova.h"

namespace compattatore {
namespace {

using prove::byte;

TEST(FileTabella, SlotWithTextAndDistinctFields) {
  tabella_letta t{};
  voce_servizio& v = t[0];
  v.tipo_voce = 0x81;
  v.valore_1 = 0x04030201;
  v.valore_2 = -2;
  v.valore_3 = 0x0A0908;
  v.codice_1 = 0x0B;
  v.testo = "Ab\xE8";
  v.intero_1 = 0x0D0C;
  v.intero_2 = -3;
  v.intero_3 = 0x1110;
  v.intero_4 = 0x1312;
  v.intero_5 = 0x1514;
  v.codice_2 = 0x16;
  v.codice_3 = 0x17;
  v.codice_4 = 0x18;
  v.codice_5 = 0xFF;
  v.orario = 3300;
  const immagine img = immagine_tabella(t);
  const std::string atteso =
      byte({0x81, 1,    2,    3,    4,    0xFE, 0xFF, 0xFF, 0xFF, 8,    9,    0x0A, 0,
            0x0B, 3,    0,    'A',  'b',  0xE8, 0x0C, 0x0D, 0xFD, 0xFF, 0x10, 0x11, 0x12,
            0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0xFF, 0xE4, 0x0C, 0,    0});
  ASSERT_EQ(img.size(), prove::byte_tabella_vuota + 3);
  EXPECT_EQ(img.substr(0, atteso.size()), atteso);
  // The next slot starts right after, empty: 34 zero bytes.
  EXPECT_EQ(img.substr(atteso.size(), 34), std::string(34, '\0'));
}

TEST(FileTabella, EmptyTableIs2958Bytes) {
  tabella_letta t{};
  EXPECT_EQ(immagine_tabella(t), std::string(prove::byte_tabella_vuota, '\0'));
  t[85].testo = "Quarve_Lentra";
  t[86].testo = "58213";
  const immagine img = immagine_tabella(t);
  EXPECT_EQ(img.size(), prove::byte_tabella_vuota + 13 + 5);
  // Slot 85 starts after 85 empty slots; its text length sits at offset 14.
  EXPECT_EQ(img.substr(85 * 34 + 14, 2 + 13), byte({13, 0}) + "Quarve_Lentra");
}

// The sizes the writer promises, against the ones worked out by hand.
TEST(FileTabella, SizeAsTheLayoutGivesIt) {
  EXPECT_EQ(dimensione_file_tabella(0), prove::byte_tabella_vuota);
  EXPECT_EQ(dimensione_file_tabella(18), prove::byte_tabella_vuota + 18);
}

// The slots read back as written, each field's extremes and the longest
// text included, and the bytes of the built-in table come back from the
// slots they read as.
TEST(FileTabella, RoundTrip) {
  tabella_letta t{};
  t[0] = {255, INT32_MIN, INT32_MAX, -1, 255, std::string("CITT\xC0", 5), -32768, 32767, -1, 0, 1,
          255, 128,       127,       0,  -1};
  t[3].testo = std::string(0xFFFF, '\xFF');
  t[86].intero_5 = 32767;
  EXPECT_EQ(leggi_tabella(immagine_tabella(t)), t);

  const prove::incorporato_compattato b = prove::compatta_incorporato_con_modello();
  EXPECT_EQ(leggi_tabella(immagine_tabella(b.m->tabella_servizio)), b.m->tabella_servizio);
  EXPECT_EQ(immagine_tabella(leggi_tabella(b.tabella)), b.tabella);
}

// Offset of each slot's text length in an image of `t`.
std::vector<std::size_t> offset_lunghezze(const tabella_letta& t) {
  std::vector<std::size_t> offset;
  std::size_t p = 0;
  for (const voce_servizio& v : t) {
    offset.push_back(p + byte_prima_del_testo - 2);
    p += byte_voce_fissi + v.testo.size();
  }
  return offset;
}

// Each damage is refused at the first byte that breaks the layout, with
// what was expected there; no slot is read past the end.
TEST(FileTabella, DamagedTablesAreRefusedAtTheirOffset) {
  const immagine tabella = prove::compatta_incorporato_con_modello().tabella;
  const std::vector<std::size_t> lunghezze = offset_lunghezze(leggi_tabella(tabella));
  // Slot 86 (34 bytes and "58213") starts 39 bytes before the end.
  const std::size_t voce_86 = tabella.size() - 39;
  ASSERT_EQ(lunghezze[86], voce_86 + 14);
  struct caso {
    const char* nome;
    std::function<void(immagine&)> guasta;
    std::size_t offset;
    std::string atteso;
  };
  const caso casi[] = {
      {"tagliata nel testo", [](immagine& i) { i.resize(i.size() - 5); }, voce_86 + 14,
       "un testo di 5 byte e il resto della voce 86 (18 byte); trovato: la fine del file dopo "
       "18 byte"},
      {"tagliata prima del testo", [&](immagine& i) { i.resize(voce_86 + 10); }, voce_86,
       "la voce 86 (16 byte); trovato: la fine del file dopo 10 byte"},
      {"testo oltre la fine", [&](immagine& i) { prove::metti_u16(i, lunghezze[85], 0xFFFF); },
       lunghezze[85], "un testo di 65535 byte e il resto della voce 85"},
      {"byte in piu'", [](immagine& i) { i += "xy"; }, tabella.size(),
       "la fine del file dopo la voce 86; trovato: altri 2 byte"},
      {"vuota", [](immagine& i) { i.clear(); }, 0,
       "la voce 0 (16 byte); trovato: la fine del file dopo 0 byte"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    immagine img = tabella;
    c.guasta(img);
    prove::attendi_rifiuto(leggi_tabella, img, c.offset, c.atteso);
  }
}

// Every byte of the built-in table flipped in turn. Only a text length can
// break the layout: its high byte flipped asks for more bytes than the file
// has, refused at the length; its low byte may shift what follows. Any
// other byte reads as another value and writes back the same bytes.
TEST(FileTabella, FlippedBytesBreakOnlyATextLength) {
  const immagine tabella = prove::compatta_incorporato_con_modello().tabella;
  const std::vector<std::size_t> lunghezze = offset_lunghezze(leggi_tabella(tabella));
  for (std::size_t p = 0; p < tabella.size(); ++p) {
    std::optional<int> slot;  // the slot whose text length holds byte p
    for (std::size_t s = 0; s < lunghezze.size(); ++s)
      if (p == lunghezze[s] || p == lunghezze[s] + 1) slot = static_cast<int>(s);
    immagine img = tabella;
    img[p] = static_cast<char>(img[p] ^ 0xFF);
    try {
      const tabella_letta t = leggi_tabella(img);
      EXPECT_TRUE(!slot || p == lunghezze[static_cast<std::size_t>(*slot)])
          << "byte " << p << " read";
      EXPECT_EQ(immagine_tabella(t), img) << "byte " << p;
    } catch (const file_non_valido& e) {
      ASSERT_TRUE(slot) << "byte " << p << ": " << e.what();
      const std::size_t lunghezza = lunghezze[static_cast<std::size_t>(*slot)];
      if (p == lunghezza + 1) {
        EXPECT_EQ(e.offset(), lunghezza) << e.what();
        EXPECT_NE(std::string(e.what()).find("e il resto della voce " + std::to_string(*slot)),
                  std::string::npos)
            << e.what();
      } else {
        EXPECT_GE(e.offset(), lunghezza) << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace compattatore
