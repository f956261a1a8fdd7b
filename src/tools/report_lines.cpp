#include "tools/report_lines.h"

#include <cmath>

#include "loran/formats.h"
#include "platform/printer.h"

namespace qf {

std::string FitFixed(double value, int intPlaces, int decimals, int width) {
  auto pad = [width](std::string s) {
    return s.size() < size_t(width) ? std::string(width - s.size(), ' ') + s : s;
  };
  const std::string whole = std::to_string(static_cast<long long>(std::trunc(std::fabs(value))));
  const int digits = static_cast<int>(whole.size()) + (value < 0 ? 1 : 0);
  if (digits <= intPlaces) return pad(FormatFixed(value, intPlaces, decimals));
  if (digits + 1 + decimals <= width) return pad(FormatFixed(value, digits, decimals));
  return pad((value < 0 ? "-" : "") + whole);
}

std::string RightAligned(int value, int width) {
  const std::string digits = std::to_string(value);
  return digits.size() < size_t(width) ? std::string(width - digits.size(), ' ') + digits : digits;
}

void PrintLine(PrintChannel& ch, std::string_view text) {
  ch.Print(text);
  ch.EndLine();
}

void PutText(std::string& line, int col, int lastCol, std::string_view text) {
  for (size_t i = 0; i < text.size() && col + int(i) <= lastCol; ++i)
    line[size_t(col) - 1 + i] = text[i];
}

}  // namespace qf
