// The pieces the printed sheets of the tools are made of: numbers fitted to their columns, text
// put into a line at a column, whole lines, and the rule between blocks.
#pragma once

#include <string>
#include <string_view>

namespace qf {

class PrintChannel;

// A number in `width` columns, right-aligned, never cut: FormatFixed with `intPlaces` when the
// integer part fits, else with as many integer places as the width allows, else whole units.
std::string FitFixed(double value, int intPlaces, int decimals, int width);
// An integer right-aligned in `width` columns, or all its digits when they need more.
std::string RightAligned(int value, int width);
// Puts `text` into `line` from column `col` (1-based), cut at `lastCol`.
void PutText(std::string& line, int col, int lastCol, std::string_view text);
// A whole printed line, and the rule of 77 "=" that both reports print between blocks.
void PrintLine(PrintChannel& ch, std::string_view text);
inline const std::string kRule(77, '=');

}  // namespace qf
