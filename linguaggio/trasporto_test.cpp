#include "linguaggio/trasporto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace compattatore::linguaggio {
namespace {

// Everything a reader gives back for `flusso`, fed in pieces of `pezzo` bytes.
std::vector<messaggio_letto> leggi_tutto(const std::string& flusso, std::size_t pezzo,
                                         std::size_t limite = limite_messaggio) {
  lettore_messaggi l(limite);
  std::vector<messaggio_letto> letti;
  for (std::size_t i = 0; i < flusso.size(); i += pezzo) {
    l.aggiungi(std::string_view(flusso).substr(i, pezzo));
    while (auto m = l.prossimo()) letti.push_back(*m);
  }
  return letti;
}

// Good messages around bad frames: each bad frame is one refusal and the
// stream goes on at the next header, whatever the pieces it comes in.
TEST(Trasporto, OgniCorniceSbagliataEUnRifiutoEIlFlussoProsegue) {
  struct caso {
    const char* nome;
    std::string cornice;
    const char* errore;  // nullptr: the frame is good and gives "{}"
  };
  const std::vector<caso> casi = {
      {"buono", "Content-Length: 2\r\n\r\n{}", nullptr},
      {"nome in minuscolo, altre righe", "content-length:2\r\nContent-Type: x\r\n\r\n{}", nullptr},
      {"senza lunghezza", "Content-Type: x\r\n\r\n", "manca Content-Length"},
      {"lunghezza non numerica", "Content-Length: due\r\n\r\n", "non e' un numero"},
      {"lunghezza negativa", "Content-Length: -2\r\n\r\n", "non e' un numero"},
      {"lunghezza enorme", "Content-Length: 99999999999999999999999\r\n\r\n", "oltre il limite"},
      {"riga senza due punti", "Content-Length: 2\r\nciao\r\n\r\n{}", "senza nome e valore"},
      {"oltre il limite, saltato", "Content-Length: 40\r\n\r\n" + std::string(40, 'x'),
       "oltre il limite di 32"},
      {"intestazione infinita", std::string(20000, 'a') + "\r\n\r\n", "intestazione oltre"},
  };
  for (const caso& c : casi) {
    for (const std::size_t pezzo : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 16}) {
      const std::string flusso =
          "Content-Length: 7\r\n\r\n{\"a\":1}" + c.cornice + "Content-Length: 7\r\n\r\n{\"b\":2}";
      const auto letti = leggi_tutto(flusso, pezzo, 32);
      ASSERT_EQ(letti.size(), 3u) << c.nome << " a pezzi di " << pezzo;
      EXPECT_EQ(letti[0].corpo, "{\"a\":1}");
      EXPECT_EQ(letti[2].corpo, "{\"b\":2}") << c.nome << " a pezzi di " << pezzo;
      if (c.errore == nullptr) {
        EXPECT_EQ(letti[1].corpo, "{}") << c.nome;
        EXPECT_EQ(letti[1].errore, "") << c.nome;
      } else {
        EXPECT_EQ(letti[1].corpo, "") << c.nome;
        EXPECT_NE(letti[1].errore.find(c.errore), std::string::npos)
            << c.nome << ": " << letti[1].errore;
      }
    }
  }
}

// A body beyond the cap is skipped as it comes, never kept; a body of 16 MiB
// under the cap is whole.
TEST(Trasporto, UnCorpoOltreIlLimiteNonVieneTenuto) {
  lettore_messaggi l(1u << 20);
  l.aggiungi("Content-Length: 100000000\r\n\r\n");
  const auto rifiuto = l.prossimo();
  ASSERT_TRUE(rifiuto);
  EXPECT_NE(rifiuto->errore.find("100000000"), std::string::npos);
  const std::string blocco(1u << 20, 'x');
  for (int i = 0; i < 95; ++i) {
    l.aggiungi(blocco);
    EXPECT_FALSE(l.prossimo());
  }
  l.aggiungi(std::string(100000000 - 95 * blocco.size(), 'x') + "Content-Length: 2\r\n\r\n{}");
  const auto dopo = l.prossimo();
  ASSERT_TRUE(dopo);
  EXPECT_EQ(dopo->corpo, "{}");
  EXPECT_FALSE(l.a_meta());

  const std::string grande(16u << 20, 'y');
  const auto letti = leggi_tutto(incornicia(grande), 1u << 16);
  ASSERT_EQ(letti.size(), 1u);
  EXPECT_EQ(letti[0].corpo.size(), grande.size());
}

TEST(Trasporto, IncorniciaScriveLaLunghezzaInByte) {
  EXPECT_EQ(incornicia("{\"è\":1}"), "Content-Length: 8\r\n\r\n{\"è\":1}");
}

}  // namespace
}  // namespace compattatore::linguaggio
