#include "platform/text.h"

#include <cstdint>

namespace qf {

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

std::string FitText(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string TrimText(std::string_view text) {
  constexpr std::string_view kBlanks(" \0", 2);
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

std::string AlertText(std::string text) {
  for (char& c : text)
    if (static_cast<uint8_t>(c) < ' ' || c == '|') c = '?';
  return text;
}

std::string Counted(long n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace qf
