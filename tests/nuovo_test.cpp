// `nuovo`: the starting point an author compacts first, and that never
// replaces an author's sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/processo.h"

namespace compattatore {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary directory whose name contains "nuovo", with line "Prova" and
// train "4711" passed as DIR LINEA TRENO to every command.
class Nuovo : public ::testing::Test, protected prove::scenario_in_cartella {
 protected:
  Nuovo() : scenario_in_cartella("nuovo", "Prova", "4711") {}
};

TEST_F(Nuovo, WritesTwoSourcesThatCompactWithNoWarning) {
  const auto n = comando("nuovo");
  ASSERT_EQ(n.stato, 0) << n.errori;
  // The message names the line source before the service source. The names come from the scenario:
  // LINEA_linea.txt and LINEA_TRENO-.txt.
  EXPECT_EQ(n.uscita, "Prova 4711: scritti Prova_linea.txt, Prova_4711-.txt\n");
  EXPECT_EQ(n.errori, "");
  const auto scritti = prove::contenuto_cartella(dir());
  // Exactly two regular files, so nuovo left nothing else behind.
  ASSERT_EQ(scritti.size(), 2u);
  for (const auto& [nome, testo] : scritti) {
    EXPECT_TRUE(nome == "Prova_linea.txt" || nome == "Prova_4711-.txt") << nome;
    // Both sources end with the closing [fine] section and CRLF line endings, as author sources
    // do.
    EXPECT_TRUE(testo.ends_with("[fine]\r\n")) << nome;
  }

  const auto c = comando("compatta", {"--rigoroso"});
  ASSERT_EQ(c.stato, 0) << c.errori;
  EXPECT_EQ(c.errori, "");
  // Only the start of the summary is checked: 6000 m, 2 stations, 2 signals and 1 slowdown for the
  // starting point.
  EXPECT_TRUE(c.uscita.starts_with("Prova 4711: 6000 m, 2 stazioni, 2 segnali, 1 rallentamento"))
      << c.uscita;
  // Checking the same sources must report no errors and no warnings at all.
  const auto v = comando("controlla", {"--rigoroso"});
  EXPECT_EQ(v.stato, 0);
  EXPECT_EQ(v.uscita, "0 errori, 0 avvisi\n");
  // The sources were read, never changed.
  for (const auto& [nome, testo] : scritti) EXPECT_EQ(prove::leggi_tutto(dir() / nome), testo);
}

// Either source already there: nothing written, status 2, and the message
// names the file in the way.
TEST_F(Nuovo, NeverReplacesASource) {
  const std::string linea = (dir() / "Prova_linea.txt").string();
  const std::string servizio = (dir() / "Prova_4711-.txt").string();
  const struct {
    const char* nome;
    bool linea, servizio;
    std::string messaggio;
  } casi[] = {
      {"line source", true, false, linea + " esiste gia'"},
      {"service source", false, true, servizio + " esiste gia'"},
      {"both", true, true, linea + " e " + servizio + " esistono gia'"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    // The directory is emptied between cases so that a file written by an earlier case cannot
    // trigger this one.
    for (const auto& f : fs::directory_iterator(dir())) fs::remove(f.path());
    if (c.linea) prove::scrivi_tutto(linea, "mia linea");
    if (c.servizio) prove::scrivi_tutto(servizio, "mio servizio");
    // This snapshot shows that nothing was added and that the existing sources kept their content.
    const auto prima = prove::contenuto_cartella(dir());
    const auto e = comando("nuovo");
    EXPECT_EQ(e.stato, 2);
    EXPECT_EQ(e.uscita, "");
    // With both files present, the two paths are joined by " e " and the verb becomes plural.
    EXPECT_EQ(e.errori, "compattatore nuovo: " + c.messaggio +
                            ": nuovo non sostituisce le sorgenti; scegliete un'altra LINEA, un "
                            "altro TRENO o un'altra cartella (vedere 'compattatore nuovo "
                            "--help')\n");
    EXPECT_EQ(prove::contenuto_cartella(dir()), prima);
  }
}

}  // namespace
}  // namespace compattatore
