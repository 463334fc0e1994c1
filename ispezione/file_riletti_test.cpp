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
}

// What is plainly no compacted file is told in one line: what it is, and
// what to run. A damaged compacted file, by its name, keeps the offset.
TEST(LetturaFile, WhatIsNoCompactedFileSaysWhatItIsAndWhatToRun) {
  const std::string che_cosa =
      "mostra legge i file compattati che scrive compattatore compatta (LINEA_TRENO.dat, "
      "LINEA_TRENO.sim, LINEA_linea.dat)";
  const struct {
    std::string nome;
    std::string byte;
    std::string motivo;
  } casi[] = {
      {"dir/Valle_linea.txt", "[generale]\r\nlunghezza percorso,    28000\r\n",
       "e' la sorgente della linea Valle, non un file compattato: compattatore controlla dir "
       "Valle TRENO la verifica, compattatore compatta dir Valle TRENO ne scrive i file "
       "compattati, che mostra legge; compattatore spiega dir Valle TRENO --riga "
       "Valle_linea.txt:N ne spiega una riga"},
      {"Valle_2417-.txt", ".\r\n[generale]\r\nsabbia,    200\r\n",
       "e' la sorgente del treno 2417 sulla linea Valle, non un file compattato: compattatore "
       "controlla . Valle 2417 la verifica, compattatore compatta . Valle 2417 ne scrive i file "
       "compattati, che mostra legge; compattatore spiega . Valle 2417 --riga Valle_2417-.txt:N "
       "ne spiega una riga"},
      // A source by what it holds, whatever its name.
      {"copia.dat", "[generale]\r\nlunghezza percorso,    28000\r\n",
       "e' la sorgente di uno scenario, non un file compattato: compattatore controlla . LINEA "
       "TRENO la verifica, compattatore compatta . LINEA TRENO ne scrive i file compattati, che "
       "mostra legge; compattatore spiega . LINEA TRENO --riga copia.dat:N ne spiega una riga"},
      {"Valle_2417.dat", "", "e' vuoto: " + che_cosa},
      {"Valle_2417.html", "<!DOCTYPE html>\n<html>",
       "e' la pagina di compattatore disegna: si apre in un browser; " + che_cosa},
      {"Valle_2417_scheda_treno.txt", " ___\r\n|   |\r\n",
       "e' un documento per il macchinista, un testo da leggere cosi' com'e': " + che_cosa},
      {"appunti.txt", "curve da rifare\n",
       "e' un file di testo, non un file compattato: " + che_cosa},
      {"Valle_linea.txt", std::string("\xFF\xFE[\0g\0", 6),
       "e' un testo in UTF-16, non un file compattato (le sorgenti vanno salvate in "
       "Windows-1252): " +
           che_cosa},
      {"foto.dat", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(22, '\0'),
       "e' un'immagine PNG, non un file compattato: " + che_cosa},
      {"X.bin", std::string("\x09\x00\x01", 3),
       "non e' un file compattato (non segue il formato ne' della griglia, ne' della tabella, ne' "
       "del tracciato): " +
           che_cosa},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    try {
      leggi_file_compattato(c.nome, c.byte);
      ADD_FAILURE();
    } catch (const file_non_valido& e) {
      EXPECT_EQ(e.what(), c.motivo);
    }
  }
}

}  // namespace
}  // namespace compattatore
