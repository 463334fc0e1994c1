/*
 * Tests the column conversions, the clamping of positions, incremental edits and URI and path
 * conversion, on a line mixing one-, two- and four-byte characters.
 */
#include "linguaggio/documenti_aperti.h"

#include <gtest/gtest.h>

namespace compattatore::linguaggio {
namespace {

// "è" is one UTF-16 unit and two bytes, "𝄞" two units and four bytes.
const std::string riga =
    "a\xC3\xA8\xF0\x9D\x84\x9E"
    "b";

TEST(DocumentiAperti, ColonneInUtf16EInUtf8) {
  struct caso {
    std::int32_t colonna;
    std::int64_t utf16;
    std::int64_t utf8;
  };
  // Each case is a column with its UTF-16 and UTF-8 counts: after "a" 1 and 1, after "è" 2 and 3,
  // after "𝄞" 4 and 7, after "b" 5 and 8. Both directions are checked.
  for (const caso c : {caso{0, 0, 0}, {1, 1, 1}, {2, 2, 3}, {3, 4, 7}, {4, 5, 8}}) {
    EXPECT_EQ(unita_di_colonna(riga, c.colonna, codifica_posizioni::utf16), c.utf16);
    EXPECT_EQ(unita_di_colonna(riga, c.colonna, codifica_posizioni::utf8), c.utf8);
    EXPECT_EQ(colonna_di_unita(riga, c.utf16, codifica_posizioni::utf16), c.colonna);
    EXPECT_EQ(colonna_di_unita(riga, c.utf8, codifica_posizioni::utf8), c.colonna);
  }
  // Inside a character: that character; past the end: the end.
  EXPECT_EQ(colonna_di_unita(riga, 3, codifica_posizioni::utf16), 2);
  // Byte 5 lies inside the four-byte character that starts at byte 3, so the column is that
  // character's, 2.
  EXPECT_EQ(colonna_di_unita(riga, 5, codifica_posizioni::utf8), 2);
  EXPECT_EQ(colonna_di_unita(riga, 99, codifica_posizioni::utf16), 4);
}

TEST(DocumentiAperti, PosizioniFuoriDalTestoSonoTenuteAiSuoiBordi) {
  // Three lines: "ab", the sample line, and the empty one after the final "\n"; "\r\n" is not part
  // of the first line, which has two columns.
  const testo_righe t("ab\r\n" + riga + "\n");
  // UTF-16 unit 4 falls just after "𝄞", which is column 3.
  EXPECT_EQ(t.in_punto({1, 4}, codifica_posizioni::utf16), (punto{1, 3}));
  EXPECT_EQ(t.in_punto({0, 50}, codifica_posizioni::utf16), (punto{0, 2}));
  EXPECT_EQ(t.in_punto({9, 0}, codifica_posizioni::utf16), (punto{2, 0}));
  EXPECT_EQ(t.in_punto({-1, -5}, codifica_posizioni::utf16), (punto{0, 0}));
  EXPECT_EQ(t.in_posizione({1, 3}, codifica_posizioni::utf8).colonna, 7);
  EXPECT_EQ(t.byte_di({1, 4}, codifica_posizioni::utf16), 4u + 7u);
}

// Edits in a row as an editor sends them, in UTF-16 positions: each range
// is read in the text the previous edits left.
TEST(DocumentiAperti, ModificheIncrementaliInSequenza) {
  documenti_aperti d;
  d.apri("file:///x/L_linea.txt", 1, "uno\r\n" + riga + "\r\ntre\r\n");
  const std::vector<cambiamento> modifiche = {
      {posizione{1, 4}, posizione{1, 5}, "B"},          // after the two-unit character
      {posizione{0, 0}, posizione{0, 3}, "UNO"},        // a word replaced
      {posizione{1, 5}, posizione{2, 0}, ""},           // a line end taken away
      {posizione{2, 0}, posizione{2, 0}, "quattro\n"},  // at the end of the text
  };
  ASSERT_TRUE(d.cambia("file:///x/L_linea.txt", 2, modifiche, codifica_posizioni::utf16));
  const documento* doc = d.trova("file:///x/L_linea.txt");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->testo->testo(),
            "UNO\r\na\xC3\xA8\xF0\x9D\x84\x9E"
            "Btre\r\nquattro\n");
  EXPECT_EQ(doc->versione, 2);
  ASSERT_TRUE(d.cambia("file:///x/L_linea.txt", 3, {{std::nullopt, std::nullopt, "tutto"}},
                       codifica_posizioni::utf16));
  // `doc` still points to the same entry, whose text was replaced in place by the whole-text
  // change.
  EXPECT_EQ(doc->testo->testo(), "tutto");
  // An unknown URI is refused even with no changes.
  EXPECT_FALSE(d.cambia("file:///x/altro.txt", 1, {}, codifica_posizioni::utf16));
}

TEST(DocumentiAperti, UriEPercorsi) {
  struct caso {
    const char* uri;
    const char* percorso;
  };
  for (const caso c : {caso{"file:///home/a/V_linea.txt", "/home/a/V_linea.txt"},
                       {"file:///home/a%20b/%C3%A8.txt", "/home/a b/\xC3\xA8.txt"},
                       {"file:///c%3A/Utenti/V_linea.txt", "c:/Utenti/V_linea.txt"},
                       {"file:///C:/Utenti/V_linea.txt", "C:/Utenti/V_linea.txt"},
                       {"file://server/share/V_linea.txt", "//server/share/V_linea.txt"},
                       {"FILE:///x", "/x"}}) {
    EXPECT_EQ(percorso_da_uri(c.uri), c.percorso) << c.uri;
  }
  EXPECT_EQ(percorso_da_uri("untitled:Untitled-1"), std::nullopt);
  // A '%' followed by fewer than two hex digits stays literal.
  EXPECT_EQ(percorso_da_uri("file:///a%2"), "/a%2");
  // '#' is encoded as %23 on the way out, so the fragment cut on the way back does not touch it.
  for (const char* p : {"/home/a b/\xC3\xA8#1.txt", "C:/Utenti/V_linea.txt", "//server/share/x"})
    EXPECT_EQ(percorso_da_uri(uri_da_percorso(p)), p) << p;
  EXPECT_EQ(uri_da_percorso("C:\\Utenti\\V_linea.txt"), "file:///C:/Utenti/V_linea.txt");
  EXPECT_EQ(uri_da_percorso("/a b"), "file:///a%20b");
}

}  // namespace
}  // namespace compattatore::linguaggio
