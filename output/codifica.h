// The bytes of the three compacted files: flat little-endian dumps with no
// header, count, separator or padding, whose only reader besides the
// simulator is the authors' inspection. Each layout (file_griglia.h,
// file_tabella.h, file_tracciato.h) is written and read back in one unit
// with these helpers, which shift values out and in one byte at a time:
// never a struct or a host int, so the bytes are the same on every host.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace compattatore {

using immagine = std::string;  // raw bytes

// Takes the bytes of one file piece by piece, in order.
using scrittore = std::function<void(std::string_view)>;

// Bytes that break a layout: "byte N: atteso: ...; trovato: ...".
class file_non_valido : public std::runtime_error {
 public:
  file_non_valido(std::size_t offset, const std::string& atteso, const std::string& trovato);
  // Several refusals already worded, each with its offset.
  explicit file_non_valido(const std::string& motivi);
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// "N byte", as the refusals count them.
std::string testo_byte(std::size_t n);

// Appends fixed-width little-endian values to an image.
class codificatore {
 public:
  explicit codificatore(immagine& out) : out_(out) {}
  void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f64(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    u32(static_cast<std::uint32_t>(bits));
    u32(static_cast<std::uint32_t>(bits >> 32));
  }
  void byte(std::string_view s) { out_.append(s); }

 private:
  immagine& out_;
};

// Reads little-endian values from an image, never past its end: a layout
// first asks for the bytes it is about to read (richiedi, or resto()), and
// the file is refused there when they are missing.
class decodificatore {
 public:
  explicit decodificatore(std::string_view byte) : byte_(byte) {}

  std::size_t posizione() const { return p_; }
  std::size_t resto() const { return byte_.size() - p_; }

  // Refuses the file here unless n bytes are left; `cosa` names what they
  // would hold.
  void richiedi(std::size_t n, const std::string& cosa) const {
    if (resto() < n) rifiuta_fine(n, cosa);
  }
  std::uint8_t u8() { return static_cast<std::uint8_t>(byte_[p_++]); }
  std::uint16_t u16() {
    const std::uint16_t basso = u8();
    return static_cast<std::uint16_t>(basso | (std::uint16_t{u8()} << 8));
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    const std::uint32_t basso = u16();
    return basso | (std::uint32_t{u16()} << 16);
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  double f64() {
    const std::uint64_t basso = u32();
    return std::bit_cast<double>(basso | (std::uint64_t{u32()} << 32));
  }
  void salta(std::size_t n) { p_ += n; }
  std::string testo(std::size_t n) {
    std::string t(byte_.substr(p_, n));
    p_ += n;
    return t;
  }

 private:
  [[noreturn]] void rifiuta_fine(std::size_t n, const std::string& cosa) const;

  std::string_view byte_;
  std::size_t p_ = 0;
};

}  // namespace compattatore
