// Comma-separated values as RFC 4180 has them: fields quoted when they hold a comma, a quote or
// a line end, quotes doubled, lines ended by CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/expected.h"

namespace qf {

std::string CsvLine(const std::vector<std::string>& fields);

// A cell a spreadsheet would take for a formula (one that begins with "=", "+", "@", a tab, a
// carriage return, or "-" when it is not a number) with an apostrophe put before it, as
// spreadsheets mark text; one that begins with an apostrophe before such a cell gets one more,
// so that UnguardCell gives back every cell as it was.
std::string GuardCell(std::string_view cell);
std::string UnguardCell(std::string_view cell);

struct CsvRecord {
  int line = 0;  // where the record starts, from 1
  std::vector<std::string> fields;
};

// Where the text stops being CSV, and why.
struct CsvError {
  int line = 0;
  std::string reason;
};

// Splits the text into records (blank lines skipped); or the line and the reason when a quoted
// field is not closed or a quote stands inside an unquoted field.
Expected<std::vector<CsvRecord>, CsvError> ParseCsv(std::string_view text);

}  // namespace qf
