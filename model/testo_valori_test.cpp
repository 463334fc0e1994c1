#include "model/testo_valori.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace compattatore {
namespace {

// One byte for each character, the characters the code page has not as
// '?', so that the columns of an editor's text are those of the file read.
TEST(TestoValori, In1252UnByteACarattere) {
  struct caso {
    std::string utf8;
    std::string atteso;
    std::vector<std::size_t> senza_forma;
  };
  const caso casi[] = {
      {"abc, 12\r\n", "abc, 12\r\n", {}},
      {"ROVET\xC3\x92", "ROVET\xD2", {}},                            // Latin-1
      {"\xE2\x82\xAC \xC5\xB8 \xE2\x80\x94", "\x80 \x9F \x97", {}},  // 0x80 to 0x9F
      {"\xC2\x81", "\x81", {}},                      // an undefined byte, as utf8_da_1252 gives it
      {"a\xE2\x9C\x93z", "a?z", {1}},                // no form
      {"\xF0\x9F\x98\x80,\xC2\x80", "?,?", {0, 2}},  // beyond 16 bits; a C1 control
      // Each byte of a sequence cut short, and a stray byte, is a character of
      // its own, as the editor's columns count them.
      {"a\xE2\x82"
       "b\x80",
       "a??b?",
       {1, 2, 4}},
  };
  for (const caso& c : casi) {
    const testo_1252 t = in_1252(c.utf8);
    EXPECT_EQ(t.testo, c.atteso) << c.utf8;
    EXPECT_EQ(t.senza_forma, c.senza_forma) << c.utf8;
  }
  // Every byte of the code page comes back as it was.
  std::string tutti;
  for (int b = 1; b < 256; ++b) tutti += static_cast<char>(b);
  EXPECT_EQ(in_1252(utf8_da_1252(tutti)).testo, tutti);
}

}  // namespace
}  // namespace compattatore
