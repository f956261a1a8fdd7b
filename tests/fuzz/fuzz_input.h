// Slicing a fuzz input into the fixed-size records a reader takes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qf::fuzz {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // The next N bytes, zero-filled past the end of the input.
  template <size_t N>
  std::array<uint8_t, N> Record() {
    std::array<uint8_t, N> r{};
    const size_t n = std::min(N, size_ - at_);
    std::copy_n(data_ + at_, n, r.begin());
    at_ += n;
    return r;
  }
  // What is left, as text.
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
    at_ = size_;
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A finding: abort so that libFuzzer and the corpus replay both report it.
inline void Require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace qf::fuzz
