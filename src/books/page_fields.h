// Moving page fields to and from the text of edit fields, shared by the add and edit dialogs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "books/records.h"
#include "loran/formats.h"

namespace qf {

// The number value of a typed text, rounded to the nearest integer, kept within 16 bits.
inline int16_t IntegerValue(std::string_view text) {
  long double v = RoundHalfEven(static_cast<long double>(NumberValue(text)));
  return static_cast<int16_t>(std::clamp<long double>(v, -32768, 32767));
}

// A stored text without its padding, as an edit field starts; a notes record read from past the
// end of its file holds zero bytes, which count as blanks too.
inline std::string Trimmed(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\0'; };
  size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

// Flag i (0..4) is the first character typed, in upper case; nothing typed is a blank.
inline void SetFlag(WaypointRecord& page, int i, std::string_view typed) {
  page.flags.resize(5, ' ');
  char c = typed.empty() ? ' ' : typed[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  page.flags[i] = c;
}

}  // namespace qf
