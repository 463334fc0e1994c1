#include "linguaggio/testo_editore.h"

#include <gtest/gtest.h>

namespace compattatore::linguaggio {
namespace {

TEST(TestoEditore, RigheConOgniFineRiga) {
  EXPECT_EQ(righe_di("a\nb\r\nc\rd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
  EXPECT_EQ(righe_di("a\n"), (std::vector<std::string_view>{"a", ""}));
  EXPECT_EQ(righe_di(""), (std::vector<std::string_view>{""}));
}

TEST(TestoEditore, ColonneInCaratteri) {
  // "è" is two bytes, "€" three, "𝄞" four; a stray continuation byte is one
  // character of its own.
  const std::string_view riga = "a\xC3\xA8\xE2\x82\xAC\xF0\x9D\x84\x9E\x80z";
  struct caso {
    std::int32_t colonna;
    std::size_t byte;
  };
  for (const caso c : {caso{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 10}, {5, 11}, {6, 12}}) {
    EXPECT_EQ(byte_di_colonna(riga, c.colonna), c.byte) << c.colonna;
    EXPECT_EQ(colonna_di_byte(riga, c.byte), c.colonna) << c.byte;
  }
  EXPECT_EQ(colonna_di_byte(riga, 2), 1);  // inside "è"
  EXPECT_EQ(byte_di_colonna(riga, 99), riga.size());
  EXPECT_EQ(colonne_di(riga), 6);
  EXPECT_EQ(colonne_di("\xE2\x82"), 2);  // a sequence cut short
}

}  // namespace
}  // namespace compattatore::linguaggio
