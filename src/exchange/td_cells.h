// The cells of a TD list: its lines, the cells of each line, and which cells hold the name, the
// TDs and the comment, as a header names them or as the first line of values shows them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/config_record.h"

namespace qf::td_list {

inline constexpr size_t kMaxListed = 4;  // completions or lines named in a text; more are counted

// Without leading and trailing blanks and tabs.
std::string TrimBlanks(std::string_view s);
std::string Quoted(std::string_view s);
// The number a cell holds once blanks and commas are settled, or nothing. A TD or page number
// has no sign.
std::optional<std::string> CellNumber(std::string_view typed);
// The value of a CellNumber text, which always holds one.
double CellValue(const std::string& clean);
bool LooksNumeric(std::string_view cell);

// The lines of a text, whichever of LF, CR LF or CR ends them.
std::vector<std::string_view> Lines(std::string_view text);
// A line of blanks only, which a list may hold anywhere.
bool Ignored(std::string_view line);

// How the cells of a line are separated: a tab, ';' or ',' (cells may be quoted), or runs of
// blanks.
struct Layout {
  static constexpr char kBlank = ' ';
  char separator = kBlank;
  bool blanks() const { return separator == kBlank; }
};

std::vector<std::string> Cells(std::string_view line, Layout layout);

// Where the name, the two TDs and the comment are found in each line.
struct Columns {
  int name = -1, comments = -1;
  std::array<int, 2> td{-1, -1};
};

struct Plan {
  Layout layout;
  Columns columns;
  size_t firstRow = 0;  // index into the lines
  std::string error;
  std::vector<std::string> notes;
};

// Where the rows begin and which cells hold what, or why the file cannot be read as a list of TDs.
Plan PlanOf(const std::vector<std::string_view>& lines, const ConfigRecord& config);

// The cells of one row by their role.
struct RowCells {
  std::string name, comments;
  std::array<std::string, 2> td;
  std::string missing;  // what the line lacks
};

RowCells Pick(const std::vector<std::string>& cells, const Plan& plan);

}  // namespace qf::td_list
