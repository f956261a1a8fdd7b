// Field access in fixed-layout records: 16-bit little-endian integers, 8-byte IEEE reals byte
// for byte, blank-padded code page 437 text, reserved bytes carried through. Offsets are the
// record layouts' own; nothing is aligned.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qf {

class FieldReader {
 public:
  explicit FieldReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  int16_t Int(size_t at) const {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8));
  }
  double Real(size_t at) const {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes_[at + static_cast<size_t>(i)];
    return std::bit_cast<double>(bits);
  }
  // All `width` bytes, blanks included.
  std::string Text(size_t at, size_t width) const {
    return std::string(reinterpret_cast<const char*>(bytes_.data()) + at, width);
  }
  template <size_t N>
  std::array<uint8_t, N> Bytes(size_t at) const {
    std::array<uint8_t, N> out;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), N, out.begin());
    return out;
  }

 private:
  std::span<const uint8_t> bytes_;
};

class FieldWriter {
 public:
  explicit FieldWriter(std::span<uint8_t> bytes) : bytes_(bytes) {}
  void Int(size_t at, int16_t value) {
    const auto u = static_cast<uint16_t>(value);
    bytes_[at] = static_cast<uint8_t>(u & 0xFF);
    bytes_[at + 1] = static_cast<uint8_t>(u >> 8);
  }
  void Real(size_t at, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    for (size_t i = 0; i < 8; ++i) bytes_[at + i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  // A longer text is cut, a shorter one filled out with blanks.
  void Text(size_t at, size_t width, std::string_view text) {
    for (size_t i = 0; i < width; ++i)
      bytes_[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
  }
  template <size_t N>
  void Bytes(size_t at, const std::array<uint8_t, N>& value) {
    std::copy(value.begin(), value.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  }

 private:
  std::span<uint8_t> bytes_;
};

}  // namespace qf
