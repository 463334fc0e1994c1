// The editors' highlighting (the grammar for VS Code in editori/vscode, the
// syntax for Kate in editori/kate) names the records of the field table and
// no others: its keyword rule is made from the table as the reader tests a
// keyword item, so that a record added to the table or a test word changed
// cannot leave the highlighting behind. How the grammar highlights the
// sources is tested in node (editori/vscode/prove/grammatica_test.js).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "sources/campi_record.h"
#include "tests/processo.h"

namespace compattatore {
namespace {

namespace fs = std::filesystem;

std::string regex_letterale(std::string_view parola) {
  std::string r;
  for (char c : parola) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) r += '\\';
    r += c;
  }
  return r;
}

// An item at a line's start that holds the test words of some record, in the
// case the reader accepts, up to its comma: one alternative per record, in
// the table's order, without repeats.
std::string regola_parole_chiave() {
  std::string alternative;
  for (const record_sorgente& r : record_sorgenti()) {
    std::string a = "(?=[^,]*" + regex_letterale(r.parola_1) + ")";
    if (!r.parola_2.empty()) a += "(?=[^,]*" + regex_letterale(r.parola_2) + ")";
    if (!r.maiuscole) a = "(?i:" + a + ")";
    if (alternative.find(a) != std::string::npos) continue;
    if (!alternative.empty()) alternative += '|';
    alternative += a;
  }
  return "^\\s*((?:" + alternative + ")[^,]*?)\\s*(?=,|$)";
}

std::string in_xml(std::string_view testo) {
  std::string x;
  for (char c : testo) {
    switch (c) {
      case '&':
        x += "&amp;";
        break;
      case '<':
        x += "&lt;";
        break;
      case '>':
        x += "&gt;";
        break;
      case '"':
        x += "&quot;";
        break;
      default:
        x += c;
    }
  }
  return x;
}

const fs::path editori = fs::path(COMPATTATORE_SORGENTI) / "editori";

TEST(Grammatica, ItsKeywordsAreTheFieldTables) {
  const fs::path file = editori / "vscode" / "syntaxes" / "compattatore.tmLanguage.json";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  const nlohmann::json grammatica = nlohmann::json::parse(in);
  const std::string scritta = grammatica.at("repository").at("parola_chiave").at("match");
  const std::string attesa = regola_parole_chiave();
  EXPECT_EQ(scritta, attesa) << "the keyword rule of " << file
                             << " differs from the field table: write its \"match\" as\n"
                             << nlohmann::json(attesa).dump();
}

TEST(Grammatica, KatesKeywordsAreTheFieldTables) {
  const fs::path file = editori / "kate" / "compattatore.xml";
  const std::string regola =
      "<RegExpr attribute=\"Parola chiave\" String=\"" + in_xml(regola_parole_chiave()) + "\"/>";
  EXPECT_NE(prove::leggi_tutto(file).find(regola), std::string::npos)
      << "the keyword rule of " << file << " differs from the field table: write it as\n"
      << regola;
}

}  // namespace
}  // namespace compattatore
