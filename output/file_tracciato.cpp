#include "output/file_tracciato.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>

namespace compattatore {

namespace {

// Bytes of an element's value by its tag; none for a tag the layout has not.
// All 16 bits count: tipo_elemento has 8, and 0xFF02 is no integer's tag.
std::optional<std::size_t> byte_valore(std::uint16_t tag) {
  constexpr auto tag_di = [](tipo_elemento t) { return static_cast<std::uint16_t>(t); };
  switch (tag) {
    case tag_di(tipo_elemento::vuoto):
      return 0;
    case tag_di(tipo_elemento::intero):
      return 2;
    case tag_di(tipo_elemento::reale):
      return 8;
  }
  return std::nullopt;
}

}  // namespace

void produci_tracciato(const tracciato_piano& t, const scrittore& scrivi, std::size_t pezzo) {
  // A piece always has room for one more element.
  std::string buffer(std::max(pezzo, byte_elemento_massimo), '\0');
  char* const inizio = buffer.data();
  char* const limite = inizio + buffer.size() - byte_elemento_massimo;
  char* p = inizio;
  // Little-endian by shifts, as the codificatore does, but straight into the
  // buffer: this loop runs twice per metre of route.
  const auto metti = [&p](std::uint64_t v, int byte) {
    for (int k = 0; k < byte; ++k) *p++ = static_cast<char>(v >> (8 * k));
  };
  t.in_ordine([&](tipo_elemento tipo, double valore) {
    if (p > limite) {
      scrivi(std::string_view(inizio, static_cast<std::size_t>(p - inizio)));
      p = inizio;
    }
    metti(static_cast<std::uint16_t>(tipo), 2);
    switch (tipo) {
      case tipo_elemento::vuoto:
        break;
      case tipo_elemento::intero:
        metti(static_cast<std::uint16_t>(static_cast<std::int16_t>(valore)), 2);
        break;
      case tipo_elemento::reale:
        metti(std::bit_cast<std::uint64_t>(valore), 8);
        break;
    }
  });
  if (p != inizio) scrivi(std::string_view(inizio, static_cast<std::size_t>(p - inizio)));
}

immagine immagine_tracciato(const tracciato_piano& t) {
  immagine out;
  out.reserve(t.numero_elementi() * byte_elemento_massimo);
  produci_tracciato(t, [&out](std::string_view pezzo) { out.append(pezzo); });
  return out;
}

tracciato_letto leggi_tracciato(std::string_view byte) {
  // First the tags alone, to check the layout and count the elements; then
  // the values, straight into their coordinate. A long route has two million
  // of them: nothing is built per element but the element.
  std::size_t elementi = 0;
  for (decodificatore d(byte); d.resto() > 0; ++elementi) {
    const auto elemento = [&] { return "elemento " + std::to_string(elementi); };
    if (d.resto() < 2) d.richiedi(2, "il tipo dell'" + elemento());
    const std::size_t inizio = d.posizione();
    const std::uint16_t tag = d.u16();
    const std::optional<std::size_t> n = byte_valore(tag);
    if (!n)
      throw file_non_valido(inizio, "per l'" + elemento() + " un tipo 0, 2 o 5",
                            "il tipo " + std::to_string(tag));
    if (d.resto() < *n) d.richiedi(*n, "il valore dell'" + elemento());
    d.salta(*n);
  }
  // Both coordinates of metre 0 at least, as many x as y.
  if (elementi < 2 || elementi % 2 != 0)
    throw file_non_valido(byte.size(), "un numero pari di elementi, almeno 2 (x e y di ogni metro)",
                          std::to_string(elementi) + " elementi");
  const std::size_t meta = elementi / 2;
  if (meta - 1 > static_cast<std::size_t>(INT32_MAX))
    throw file_non_valido(byte.size(), "al piu' 2147483648 metri", std::to_string(meta));
  tracciato_letto t;
  t.ultimo_metro = static_cast<std::int32_t>(meta - 1);
  t.x.resize(meta);
  t.y.resize(meta);
  decodificatore d(byte);
  for (std::size_t i = 0; i < elementi; ++i) {
    elemento_letto& e = i < meta ? t.x[i] : t.y[i - meta];
    e.tipo = static_cast<tipo_elemento>(d.u16());
    if (e.tipo == tipo_elemento::intero) e.valore = d.i16();
    if (e.tipo == tipo_elemento::reale) e.valore = d.f64();
  }
  return t;
}

std::size_t offset_elemento(const tracciato_letto& t, std::size_t indice) {
  std::size_t offset = 0;
  for (std::size_t i = 0; i < indice && i < t.numero_elementi(); ++i) {
    const elemento_letto& e = i < t.x.size() ? t.x[i] : t.y[i - t.x.size()];
    offset += 2 + *byte_valore(static_cast<std::uint16_t>(e.tipo));
  }
  return offset;
}

}  // namespace compattatore
