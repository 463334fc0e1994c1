// Every saved input of the fuzz target replayed through the same checks: its
// seeds (the built-in scenario, the tests' small one, with and without the
// track, a line source alone), which are always there, and the inputs that
// once broke an invariant, which tests/fuzz/esegui.sh keeps in regressioni/
// when a run finds one.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fuzz/verifica_compattazione.h"
#include "tests/fuzz/verifica_lsp.h"
#include "tests/processo.h"

namespace compattatore {
namespace {

namespace fs = std::filesystem;

using verifica = void (*)(const std::uint8_t*, std::size_t);

// Replays every file of the folder; how many there were.
int riproduci(const fs::path& cartella, verifica v = prove::verifica_compattazione) {
  int letti = 0;
  for (const auto& f : fs::directory_iterator(cartella)) {
    SCOPED_TRACE(f.path().string());
    const std::string dati = prove::leggi_tutto(f.path());
    v(reinterpret_cast<const std::uint8_t*>(dati.data()), dati.size());
    ++letti;
  }
  return letti;
}

const fs::path cartella_fuzz = fs::path(COMPATTATORE_SORGENTI) / "tests" / "fuzz";

// The seeds are part of the sources: a missing folder fails here.
TEST(FuzzRegressioni, SeedsKeepEveryInvariant) {
  EXPECT_GT(riproduci(cartella_fuzz / "semi"), 0);
}

TEST(FuzzRegressioni, InputsThatOnceBrokeAnInvariantKeepEveryInvariant) {
  if (!fs::exists(cartella_fuzz / "regressioni"))
    GTEST_SKIP() << "no input has broken an invariant yet";
  riproduci(cartella_fuzz / "regressioni");
}

// The language server's fuzz target keeps its own seeds (sessions that open
// the small scenario and ask every question) and regressions.
TEST(FuzzRegressioni, LanguageServerSeedsKeepEveryInvariant) {
  EXPECT_GT(riproduci(cartella_fuzz / "semi_lsp", prove::verifica_sessione_lsp), 0);
  if (fs::exists(cartella_fuzz / "regressioni_lsp"))
    riproduci(cartella_fuzz / "regressioni_lsp", prove::verifica_sessione_lsp);
}

}  // namespace
}  // namespace compattatore
