// The driver's papers of an author's trains end to end: `documenti` and
// `compatta --documenti` on sources written by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/processo.h"
#include "tests/scenario_piccolo.h"
#include "tests/testi_prova.h"

namespace compattatore {
namespace {

namespace fs = std::filesystem;
using prove::con;
using prove::esegui;
using prove::linea_valida;
using prove::servizio_valido;

// The author's data for train T, with CRLF line ends and a title line before [generale]; the first
// test expects its category V80 in the card's heading row and its SECONDA recovery row in the card
// body.
const std::string dati_autore =
    "Documenti del treno T\r\n"
    "[generale]\r\n"
    "categoria,        V80\r\n"
    "massa bloccata,   210\r\n"
    "recupero,         SECONDA,  1\r\n"
    "[fine]\r\n";

// The two papers for line L, train T, in the order documenti reports them; the error test fills
// both with "precedente" beforehand, and the compatta test deletes them before regenerating them.
const char* const carte[] = {"L_T_scheda_treno.txt", "L_T_rallentamenti.txt"};

class Documenti : public ::testing::Test, protected prove::scenario_in_cartella {
 protected:
  Documenti() : scenario_in_cartella("documenti", "L", "T") {}
  // Names the fixture's scenario directory "documenti", with line L and train T, which scrivi and
  // comando use as their defaults.
  prove::esito_processo documenti(const std::vector<std::string>& argomenti) const {
    // Unlike comando, the caller passes LINEA and optionally TRENO itself, so a test can leave out
    // the train or name another line; the process runs with dir() as its working directory.
    std::vector<std::string> a = {COMPATTATORE_EXE, "documenti", dir().string()};
    a.insert(a.end(), argomenti.begin(), argomenti.end());
    return esegui(a, dir());
  }
};

// The two papers, from the sources and the author's file, and nothing else:
// no compacted file, the sources as they were.
TEST_F(Documenti, WritesTheTwoPapersAndNothingCompacted) {
  scrivi(linea_valida, servizio_valido);
  prove::scrivi_tutto(dir() / "L_T_documenti.txt", dati_autore);
  // A snapshot of every file in the directory, so the test can show the sources kept their exact
  // bytes.
  const auto prima = prove::contenuto_cartella(dir());
  const auto e = documenti({"L", "T"});
  ASSERT_EQ(e.stato, 0) << e.errori;
  EXPECT_EQ(e.errori, "");
  EXPECT_EQ(e.uscita,
            "L T: 10000 m, 2 stazioni, 2 segnali, 0 rallentamenti, 0 abbattimenti aggiunti; "
            "scritti L_T_scheda_treno.txt, L_T_rallentamenti.txt\n");
  auto dopo = prove::contenuto_cartella(dir());
  for (const auto& [nome, testo] : prima) EXPECT_EQ(dopo.at(nome), testo) << nome;
  // Exactly two more files than before, so no compacted file (.dat, .sim) was written beside the
  // papers.
  ASSERT_EQ(dopo.size(), prima.size() + 2);
  const std::string scheda = dopo.at(carte[0]);
  // One row carries train number T, origin station PRIMA and category V80 from dati_autore, so the
  // heading draws on both the sources and the author's file.
  EXPECT_NE(scheda.find(" |     TRENO n.T     |                   da: PRIMA                 |"
                        "     V80      |\r\n"),
            std::string::npos)
      << scheda;
  EXPECT_NE(scheda.find("| SECONDA                    |1.05            | 1   |\r\n"),
            std::string::npos)
      << scheda;
  const std::string ordine = dopo.at(carte[1]);
  EXPECT_TRUE(ordine.ends_with("     i giorni esclusi i seguenti:.........\r\n"));
  EXPECT_NE(ordine.find("  Si ordina al macchinista del treno T di effettuare"), std::string::npos);
}

// A scenario with an error gets no papers, and the error as compatta reports
// it; so does a train whose author's file is wrong. Papers already there
// stay as they were.
TEST_F(Documenti, AnErrorWritesNoPaper) {
  // Error messages name files by their full path, so the expected texts are built from the
  // directory.
  const std::string D = dir().string();
  const struct {
    const char* caso;
    std::string linea;
    std::string servizio;
    std::string dati;
    // An empty string means the expected stderr is whatever compatta prints for the same sources.
    std::string errori;  // empty: those of compatta
  } casi[] = {
      {"segnale su una cella occupata", linea_valida,
       con(servizio_valido, "[fine]",
           "segnale,    2710,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n[fine]"),
       "", ""},
      {"record perso nelle sorgenti", con(linea_valida, "sfondo uno", "Sfondo uno"),
       servizio_valido, "", ""},
      {"parola sbagliata nel file dell'autore", linea_valida, servizio_valido,
       "[generale]\r\ncategoira, V80\r\n",
       D +
           "/L_T_documenti.txt:2: errore: parola chiave sconosciuta \"categoira\" (si scrivono "
           "categoria, rango, classificazione, massa bloccata, velocita di marcia, recupero)\n"
           "compattatore: 1 errore in " +
           D + "/L_T_documenti.txt: nessun documento scritto\n"},
      {"recupero di una stazione che il treno non ha", linea_valida, servizio_valido,
       "[generale]\r\n\r\nrecupero, TERZA, 1\r\n",
       D +
           "/L_T_documenti.txt:3: errore: recupero: nessuna stazione del treno si chiama "
           "\"TERZA\"\n"
           "compattatore: 1 errore in " +
           D + "/L_T_documenti.txt: nessun documento scritto\n"},
  };
  // Each case rewrites the sources and removes any author file left by the previous case.
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    scrivi(c.linea, c.servizio);
    fs::remove(dir() / "L_T_documenti.txt");
    // The author file is written only when the case has data; an empty dati means the train has no
    // such file.
    if (!c.dati.empty()) prove::scrivi_tutto(dir() / "L_T_documenti.txt", c.dati);
    // Both papers are refilled with "precedente", so the final snapshot shows an error neither
    // overwrites nor deletes papers already there.
    for (const char* f : carte) prove::scrivi_tutto(dir() / f, "precedente");
    const auto prima = prove::contenuto_cartella(dir());
    const auto e = documenti({"L", "T"});
    EXPECT_EQ(e.stato, 1);
    EXPECT_EQ(e.uscita, "");
    if (c.errori.empty()) {
      // For source errors, compatta on the same sources must also exit 1, and documenti must print
      // exactly its stderr.
      const auto atteso = comando("compatta");
      EXPECT_EQ(atteso.stato, 1);
      EXPECT_EQ(e.errori, atteso.errori);
    } else {
      EXPECT_EQ(e.errori, c.errori);
    }
    EXPECT_EQ(prove::contenuto_cartella(dir()), prima);
  }
}

// Without TRENO every train of the line: each that compacts gets its papers,
// one with an error none; a service source another line could claim too
// (L_X_5-.txt beside L_X_linea.txt) is named and left out.
TEST_F(Documenti, EveryTrainOfTheLine) {
  scrivi(linea_valida, servizio_valido);
  // L_2418-.txt differs from servizio_valido only in a time at PRIMA (0,55 becomes 0,57), so each
  // train's card can be told apart.
  prove::scrivi_tutto(dir() / "L_2418-.txt",
                      con(servizio_valido, "0,55, 0, PRIMA", "0,57, 0, PRIMA"));
  prove::scrivi_tutto(dir() / "L_2419-.txt",
                      con(servizio_valido, "stazione,    9000", "stazione,    9010"));
  // L_X_linea.txt makes L_X_5-.txt readable both as train X_5 of L and as train 5 of L_X.
  prove::scrivi_tutto(dir() / "L_X_linea.txt", linea_valida);
  prove::scrivi_tutto(dir() / "L_X_5-.txt", servizio_valido);
  const auto e = documenti({"L"});
  EXPECT_EQ(e.stato, 1);
  // Only 2418 and T appear, in that order; 2419 and X_5 write nothing, and the exit status is 1.
  EXPECT_EQ(e.uscita,
            "L 2418: 10000 m, 2 stazioni, 2 segnali, 0 rallentamenti, 0 abbattimenti aggiunti; "
            "scritti L_2418_scheda_treno.txt, L_2418_rallentamenti.txt\n"
            "L T: 10000 m, 2 stazioni, 2 segnali, 0 rallentamenti, 0 abbattimenti aggiunti; "
            "scritti L_T_scheda_treno.txt, L_T_rallentamenti.txt\n");
  EXPECT_NE(e.errori.find("compattatore documenti: L_X_5-.txt puo' essere il treno X_5 della "
                          "linea L o il treno 5 della linea L_X: tralasciato\n"),
            std::string::npos)
      << e.errori;
  EXPECT_NE(e.errori.find(" Errore n. 8\n"), std::string::npos) << e.errori;
  const auto dopo = prove::contenuto_cartella(dir());
  // 0.57 in 2418's card and 0.55 in T's show each card came from its own source.
  EXPECT_NE(dopo.at("L_2418_scheda_treno.txt").find("|          0.57  |"), std::string::npos);
  EXPECT_NE(dopo.at("L_T_scheda_treno.txt").find("|          0.55  |"), std::string::npos);
  for (const char* assente : {"L_2419_scheda_treno.txt", "L_2419_rallentamenti.txt",
                              "L_X_5_scheda_treno.txt", "L_5_scheda_treno.txt"})
    EXPECT_FALSE(dopo.contains(assente)) << assente;

  // Named, the train is no longer in doubt.
  const auto x5 = documenti({"L", "X_5"});
  EXPECT_EQ(x5.stato, 0) << x5.errori;
  EXPECT_TRUE(prove::contenuto_cartella(dir()).contains("L_X_5_scheda_treno.txt"));

  // With no Z_TRENO-.txt file the run is a usage error, status 2, pointing at --help.
  const auto nessuno = documenti({"Z"});
  EXPECT_EQ(nessuno.stato, 2);
  EXPECT_EQ(nessuno.errori, "compattatore documenti: nessun treno della linea Z in " +
                                dir().string() +
                                " (nessun file Z_TRENO-.txt) (vedere 'compattatore documenti "
                                "--help')\n");
}

// compatta --documenti: the papers beside the three compacted files, in the
// same set; a wrong data file stops the whole set, papers and files.
TEST_F(Documenti, CompattaWritesThePapersInTheSameSet) {
  const std::string D = dir().string();
  scrivi(linea_valida, servizio_valido);
  prove::scrivi_tutto(dir() / "L_T_documenti.txt", dati_autore);
  // --documenti appends the two papers after L_linea.dat, L_T.sim and L_T.dat in the list of
  // written files.
  const auto e = comando("compatta", {"--documenti"});
  ASSERT_EQ(e.stato, 0) << e.errori;
  EXPECT_TRUE(
      e.uscita.ends_with("; scritti L_linea.dat, L_T.sim, L_T.dat, L_T_scheda_treno.txt, "
                         "L_T_rallentamenti.txt\n"))
      << e.uscita;
  const auto con_documenti = prove::contenuto_cartella(dir());
  // The same papers as documenti writes, the same files as compatta alone.
  for (const char* f : carte) fs::remove(dir() / f);
  ASSERT_EQ(documenti({"L", "T"}).stato, 0);
  ASSERT_EQ(comando("compatta").stato, 0);
  EXPECT_EQ(prove::contenuto_cartella(dir()), con_documenti);

  // Rango "Z" is refused, as the expected message shows, only A, B or C being accepted.
  prove::scrivi_tutto(dir() / "L_T_documenti.txt", "[generale]\r\nrango, Z\r\n");
  const auto prima = prove::contenuto_cartella(dir());
  // The source is changed after the snapshot, so a compatta that wrote anything would leave
  // compacted files that differ from those in the snapshot.
  prove::scrivi_tutto(dir() / "L_T-.txt", con(servizio_valido, "0,55, 0", "0,56, 0"));
  const auto rifiutato = comando("compatta", {"--documenti"});
  EXPECT_EQ(rifiutato.stato, 1);
  EXPECT_EQ(
      rifiutato.errori,
      D +
          "/L_T_documenti.txt:2: errore: rango \"Z\": A, B o C, come i ranghi degli indicatori\n"
          "compattatore: 1 errore in " +
          D + "/L_T_documenti.txt: nessun file scritto\n");
  auto dopo = prove::contenuto_cartella(dir());
  // L_T-.txt is dropped from both sides because it was changed on purpose after the snapshot;
  // everything else must match.
  dopo.erase("L_T-.txt");
  auto attesi = prima;
  attesi.erase("L_T-.txt");
  EXPECT_EQ(dopo, attesi) << "neither the papers nor the compacted files";
}

}  // namespace
}  // namespace compattatore
