#include "output/file_tracciato.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/dimensioni.h"
#include "tests/file_di_prova.h"

namespace compattatore {
namespace {

using prove::byte;

TEST(FileTracciato, ComponentZeroOfEveryMetreFirstWithTags) {
  tracciato_piano t(3);  // metres 0..3
  t.imposta_intero(0, 0, 0);
  t.imposta_intero(0, 1, 0);
  t.imposta_intero(1, 0, -2);
  t.imposta_intero(1, 1, 1);
  t.imposta_reale(2, 0, 1.0);
  t.imposta_reale(2, 1, -2.5);
  const immagine img = immagine_tracciato(t);
  const std::string componente_0 =
      byte({2, 0, 0, 0, 2, 0, 0xFE, 0xFF, 5, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0});
  const std::string componente_1 =
      byte({2, 0, 0, 0, 2, 0, 1, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0x04, 0xC0, 0, 0});
  EXPECT_EQ(img, componente_0 + componente_1);
}

// The sizes the writer promises, against the ones worked out by hand, and
// a track filled as the completion leaves it.
TEST(FileTracciato, FilledTrackIs20LMinus36Bytes) {
  EXPECT_EQ(dimensione_file_tracciato(113000), prove::byte_tracciato_incorporato);
  EXPECT_EQ(dimensione_file_tracciato(17000), prove::byte_tracciato_piccolo);
  const std::int32_t l = 113000;
  tracciato_piano t(l);
  for (int k = 0; k < 2; ++k) {
    t.imposta_intero(0, k, 0);
    t.imposta_intero(1, k, static_cast<std::int16_t>(k));
    for (std::int32_t m = 2; m <= l - 2; ++m) t.imposta_reale(m, k, m * 0.5);
  }
  EXPECT_EQ(immagine_tracciato(t).size(), prove::byte_tracciato_incorporato);
}

// A track of every kind of element: integers, doubles (negative ones
// among them) and empty metres at the end.
tracciato_piano piccolo() {
  tracciato_piano t(40);
  for (int k = 0; k < 2; ++k) {
    t.imposta_intero(0, k, 0);
    t.imposta_intero(1, k, static_cast<std::int16_t>(k - 32768 * (1 - k)));
    for (std::int32_t m = 2; m <= 38; ++m) t.imposta_reale(m, k, m * 0.25 - k * 7.5);
  }
  return t;
}

// Pieces of any size, cut inside an element included, join into the same
// bytes, and none is larger than asked (or than one element).
TEST(FileTracciato, PiecesOfAnySizeJoinIntoTheWholeImage) {
  const tracciato_piano t = piccolo();
  const immagine intera = immagine_tracciato(t);
  for (const std::size_t pezzo : {std::size_t{1}, std::size_t{10}, std::size_t{11}, std::size_t{37},
                                  intera.size(), intera.size() + 5}) {
    immagine unita;
    produci_tracciato(
        t,
        [&](std::string_view p) {
          EXPECT_FALSE(p.empty());
          EXPECT_LE(p.size(), std::max<std::size_t>(pezzo, 10));
          unita.append(p);
        },
        pezzo);
    EXPECT_EQ(unita, intera) << "pezzo " << pezzo;
  }
}

// The track read back as a model again, so that it can be written.
tracciato_piano come_piano(const tracciato_letto& letto) {
  tracciato_piano t(letto.ultimo_metro);
  for (std::int32_t metro = 0; metro <= letto.ultimo_metro; ++metro) {
    for (int k = 0; k < 2; ++k) {
      const elemento_letto& e = (k == 0 ? letto.x : letto.y)[static_cast<std::size_t>(metro)];
      if (e.tipo == tipo_elemento::intero)
        t.imposta_intero(metro, k, static_cast<std::int16_t>(e.valore));
      if (e.tipo == tipo_elemento::reale) t.imposta_reale(metro, k, e.valore);
    }
  }
  return t;
}

// The first element, in file order, where the track read back differs from
// the model; none when they agree.
std::optional<std::size_t> prima_differenza(const tracciato_letto& letto,
                                            const tracciato_piano& t) {
  if (letto.ultimo_metro != t.ultimo_metro()) return 0;
  for (std::size_t i = 0; i < t.numero_elementi(); ++i) {
    const std::size_t meta = letto.x.size();
    const elemento_letto& e = i < meta ? letto.x[i] : letto.y[i - meta];
    if (e.tipo != t.tipo_in_ordine(i) ||
        (e.tipo != tipo_elemento::vuoto && e.valore != t.valore_in_ordine(i)))
      return i;
  }
  return std::nullopt;
}

// A plotted track and the built-in one read back as their model, and the
// bytes of the built-in track come back from the elements they read as.
TEST(FileTracciato, RoundTrip) {
  tracciato_piano t(9000);
  t.origine();
  t.prolunga(500, false, 0);
  t.prolunga(900, true, -0.003);
  EXPECT_EQ(prima_differenza(leggi_tracciato(immagine_tracciato(t)), t), std::nullopt);
  EXPECT_EQ(prima_differenza(leggi_tracciato(immagine_tracciato(piccolo())), piccolo()),
            std::nullopt);

  const prove::incorporato_compattato b = prove::compatta_incorporato_con_modello();
  ASSERT_EQ(b.tracciato.size(), prove::byte_tracciato_incorporato);
  const tracciato_letto letto = leggi_tracciato(b.tracciato);
  EXPECT_EQ(prima_differenza(letto, b.m->tracciato), std::nullopt);
  EXPECT_EQ(immagine_tracciato(come_piano(letto)), b.tracciato);
}

// Each damage is refused at the first byte that breaks the layout, with
// what was expected there; no element is read past the end.
TEST(FileTracciato, DamagedTracksAreRefusedAtTheirOffset) {
  const immagine tracciato = prove::compatta_incorporato_con_modello().tracciato;
  // Metres 0 and 1 are integers (4 bytes each), metre 2 a double.
  struct caso {
    const char* nome;
    std::function<void(immagine&)> guasta;
    std::size_t offset;
    std::string atteso;
  };
  const caso casi[] = {
      {"tipo sbagliato", [](immagine& i) { prove::metti_u16(i, 4, 7); }, 4,
       "per l'elemento 1 un tipo 0, 2 o 5; trovato: il tipo 7"},
      {"tagliato in un valore", [](immagine& i) { i.resize(8 + 2 + 3); }, 10,
       "il valore dell'elemento 2 (8 byte); trovato: la fine del file dopo 3 byte"},
      {"tagliato in un tipo", [](immagine& i) { i.resize(9); }, 8,
       "il tipo dell'elemento 2 (2 byte); trovato: la fine del file dopo 1 byte"},
      {"dispari", [](immagine& i) { i.resize(i.size() - 2); }, tracciato.size() - 2,
       "un numero pari di elementi, almeno 2 (x e y di ogni metro); trovato: 226001 elementi"},
      {"vuoto", [](immagine& i) { i.clear(); }, 0, "un numero pari di elementi"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    immagine img = tracciato;
    c.guasta(img);
    prove::attendi_rifiuto(leggi_tracciato, img, c.offset, c.atteso);
  }
}

// Every byte of a small track flipped in turn: a flipped tag, in either of
// its bytes, is no tag of the layout and is refused where it starts; a
// flipped value reads as another value and writes back the same bytes.
TEST(FileTracciato, FlippedTagIsRefusedFlippedValueReadsBack) {
  const tracciato_piano t = piccolo();
  const immagine originale = immagine_tracciato(t);
  // Where each element starts, from the model's tags.
  std::vector<std::size_t> inizi;
  std::size_t p = 0;
  for (std::size_t i = 0; i < t.numero_elementi(); ++i) {
    inizi.push_back(p);
    const tipo_elemento tipo = t.tipo_in_ordine(i);
    p += 2 + (tipo == tipo_elemento::reale ? 8 : tipo == tipo_elemento::intero ? 2 : 0);
  }
  ASSERT_EQ(p, originale.size());
  const tracciato_letto letto = leggi_tracciato(originale);
  for (std::size_t i = 0; i < inizi.size(); ++i) EXPECT_EQ(offset_elemento(letto, i), inizi[i]);
  EXPECT_EQ(offset_elemento(letto, inizi.size()), originale.size());

  for (std::size_t b = 0; b < originale.size(); ++b) {
    const std::size_t elemento = static_cast<std::size_t>(
        std::upper_bound(inizi.begin(), inizi.end(), b) - inizi.begin() - 1);
    immagine img = originale;
    img[b] = static_cast<char>(img[b] ^ 0xFF);
    if (b < inizi[elemento] + 2) {
      SCOPED_TRACE("byte " + std::to_string(b));
      prove::attendi_rifiuto(leggi_tracciato, img, inizi[elemento],
                             "per l'elemento " + std::to_string(elemento) + " un tipo 0, 2 o 5");
    } else {
      EXPECT_EQ(immagine_tracciato(come_piano(leggi_tracciato(img))), img) << "byte " << b;
    }
  }
}

}  // namespace
}  // namespace compattatore
