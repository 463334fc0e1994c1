#include "model/testo_valori.h"

#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace compattatore {

namespace {

// 0x80 to 0x9F; 0 where the code page has no character.
constexpr std::array<char32_t, 32> da_80_a_9f = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char32_t carattere_1252(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? da_80_a_9f[byte - 0x80] : char32_t{byte};
}

void aggiungi_utf8(std::string& testo, char32_t c) {
  if (c < 0x80) {
    testo += static_cast<char>(c);
  } else if (c < 0x800) {
    testo += static_cast<char>(0xC0 | (c >> 6));
    testo += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    testo += static_cast<char>(0xE0 | (c >> 12));
    testo += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    testo += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf8_da_1252(std::string_view testo) {
  std::string uscita;
  uscita.reserve(testo.size());
  for (const char b : testo) {
    const auto u = static_cast<unsigned char>(b);
    const char32_t c = carattere_1252(u);
    aggiungi_utf8(uscita, c == 0 ? char32_t{u} : c);
  }
  return uscita;
}

namespace {

// The code page's byte for `c`; none for a character it does not have.
std::optional<unsigned char> byte_1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (std::size_t i = 0; i < da_80_a_9f.size(); ++i) {
    const auto b = static_cast<unsigned char>(0x80 + i);
    // The undefined bytes read as the control characters of their number.
    if (da_80_a_9f[i] == c || (da_80_a_9f[i] == 0 && c == b)) return b;
  }
  return std::nullopt;
}

// The character that starts at byte `i` and its length; none for a byte
// that starts no well-formed character (its length is then 1).
std::pair<std::optional<char32_t>, std::size_t> carattere_utf8(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1};
  const std::size_t n = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return {std::nullopt, 1};
  char32_t c = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto seguente = static_cast<unsigned char>(s[i + k]);
    if ((seguente & 0xC0) != 0x80) return {std::nullopt, 1};
    c = (c << 6) | (seguente & 0x3F);
  }
  return {c, n};
}

}  // namespace

testo_1252 in_1252(std::string_view utf8, char sostituto) {
  testo_1252 t;
  t.testo.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [c, n] = carattere_utf8(utf8, i);
    const std::optional<unsigned char> b = c ? byte_1252(*c) : std::nullopt;
    if (!b) t.senza_forma.push_back(t.testo.size());
    t.testo += b ? static_cast<char>(*b) : sostituto;
    i += n;
  }
  return t;
}

std::string in_chiaro(std::string_view testo_1252) {
  constexpr char cifre[] = "0123456789ABCDEF";
  std::string uscita;
  uscita.reserve(testo_1252.size());
  for (const char b : testo_1252) {
    const auto u = static_cast<unsigned char>(b);
    const char32_t c = carattere_1252(u);
    // The C1 controls are the undefined bytes' (c is 0 for them, as for 0).
    if (u < 0x20 || u == 0x7F || c == 0) {
      uscita += "\\x";
      uscita += cifre[u >> 4];
      uscita += cifre[u & 0xF];
    } else {
      aggiungi_utf8(uscita, c);
    }
  }
  return uscita;
}

std::string numero(double valore, int decimali) {
  // to_chars rounds correctly and the same way on every build. The largest
  // double has 309 digits before the point.
  char testo[400];
  const auto r =
      std::to_chars(testo, testo + sizeof testo, valore, std::chars_format::fixed, decimali);
  if (r.ec != std::errc{}) throw std::length_error("numero: troppi decimali");
  std::string uscita(testo, r.ptr);
  // A negative value that rounds to zero is written "-0.0": drop the sign.
  if (uscita.starts_with('-') && uscita.find_first_not_of("-0.") == std::string::npos)
    uscita.erase(0, 1);
  return uscita;
}

std::string orario(std::int64_t secondi, char separatore) {
  const std::uint64_t s =
      secondi < 0 ? 0 - static_cast<std::uint64_t>(secondi) : static_cast<std::uint64_t>(secondi);
  std::string r(secondi < 0 ? "-" : "");
  r += std::to_string(s / 3600);
  for (const std::uint64_t parte : {s / 60 % 60, s % 60}) {
    r += separatore;
    if (parte < 10) r += '0';
    r += std::to_string(parte);
  }
  return r;
}

}  // namespace compattatore
