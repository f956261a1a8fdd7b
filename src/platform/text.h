// Text values of code page 437 fields: fitting, trimming and capitals.
#pragma once

#include <string>
#include <string_view>

namespace qf {

// The letters a to z in capitals; every other byte as it is (DOS names and typed fields alike).
constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperCase(std::string_view text);
// A text value at a field's width: cut when longer, blank-padded when shorter.
std::string FitText(std::string_view text, size_t width);
// The value without its leading and trailing blanks. Zero bytes count as blanks: a record read
// from past the end of its file holds them.
std::string TrimText(std::string_view text);
// A count with its noun in the number it takes: "1 page", "2 pages".
std::string Counted(long n, std::string_view one, std::string_view many);
// A text from a file, fit for an alert: control bytes and the line break "|" shown as "?".
std::string AlertText(std::string text);

}  // namespace qf
