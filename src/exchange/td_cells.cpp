#include "exchange/td_cells.h"

#include <algorithm>

#include "loran/formats.h"
#include "platform/text.h"

namespace qf::td_list {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Spreadsheets of some countries group digits with a no-break or thin space.
std::string WithPlainBlanks(std::string_view s) {
  std::string out(s);
  for (std::string_view wide : {"\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89"})
    for (size_t at; (at = out.find(wide)) != std::string::npos;) out.replace(at, wide.size(), " ");
  return out;
}

}  // namespace

std::string TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::optional<std::string> CellNumber(std::string_view typed) {
  std::string s;
  for (char c : WithPlainBlanks(typed))
    if (!IsBlank(c)) s += c;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) return std::nullopt;
  return PlainNumberText(s);
}

double CellValue(const std::string& clean) {
  return NumberValue(clean).value_or(0);
}

bool LooksNumeric(std::string_view cell) {
  return CellNumber(cell).has_value();
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

bool Ignored(std::string_view line) {
  return TrimBlanks(line).empty();
}

std::vector<std::string> Cells(std::string_view line, Layout layout) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false, any = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"')
        cell += c;
      else if (i + 1 < line.size() && line[i + 1] == '"')
        cell += line[++i];
      else
        quoted = false;
      continue;
    }
    const bool split = layout.blanks() ? IsBlank(c) : c == layout.separator;
    if (split) {
      if (!layout.blanks() || any) cells.push_back(TrimBlanks(cell));
      cell.clear();
      any = false;
      continue;
    }
    if (c == '"')
      quoted = true;
    else
      cell += c;
    any = true;
  }
  if (!layout.blanks() || any) cells.push_back(TrimBlanks(cell));
  return cells;
}

namespace {

Layout LayoutOf(std::string_view line) {
  bool quoted = false;
  bool seen[3] = {};
  constexpr char kSeparators[] = {'\t', ';', ','};
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    for (int i = 0; i < 3 && !quoted; ++i) seen[i] = seen[i] || c == kSeparators[i];
  }
  for (int i = 0; i < 3; ++i)
    if (seen[i]) return {kSeparators[i]};
  return {};
}

enum class Role : uint8_t { kOther, kName, kComments, kTd1, kTd2, kLetter, kPosition };

struct HeaderCell {
  Role role = Role::kOther;
  char letter = 0;
  std::string gri{};
};

HeaderCell Classify(std::string_view cell) {
  std::string n;
  for (char c : cell)
    if (c != ' ' && c != '-' && c != '_' && c != '.' && c != '(' && c != ')') n += UpperAscii(c);
  for (std::string_view w : {"NAME", "WAYPOINT", "WPT", "MARK", "SPOT", "LABEL", "TITLE"})
    if (n == w) return {Role::kName};
  for (std::string_view w : {"COMMENT", "COMMENTS", "REMARK", "REMARKS", "DESCRIPTION"})
    if (n == w) return {Role::kComments};
  for (std::string_view w : {"LAT", "LATITUDE", "LON", "LONG", "LNG", "LONGITUDE"})
    if (n == w) return {Role::kPosition};
  for (std::string_view prefix : {"LORAN", "TD"})
    if (n.starts_with(prefix)) n.erase(0, prefix.size());
  if (n == "1") return {Role::kTd1};
  if (n == "2") return {Role::kTd2};
  HeaderCell h;
  if (n.size() == 5 && std::all_of(n.begin(), n.begin() + 4, IsDigit)) {
    h.gri = n.substr(0, 4);
    n.erase(0, 4);
  }
  if (n.size() == 1 && n[0] >= 'V' && n[0] <= 'Z') {
    h.role = Role::kLetter;
    h.letter = n[0];
    return h;
  }
  return {};
}

std::string ColumnName(int index) {
  return "column " + std::to_string(index + 1);
}

// The TD columns a header names: TD1 and TD2 by number, or the secondaries by letter, which
// are taken in the book's order whichever way round the file has them.
std::string ReadHeader(const std::vector<std::string>& cells, const ConfigRecord& config,
                       Plan& plan) {
  Columns& c = plan.columns;
  const char letters[2] = {config.secondary1.empty() ? ' ' : config.secondary1[0],
                           config.secondary2.empty() ? ' ' : config.secondary2[0]};
  std::string order;  // the letters as the header has them
  bool positions = false;
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    HeaderCell h = Classify(cells[i]);
    int td = -1;
    switch (h.role) {
      case Role::kName:
        if (c.name < 0) c.name = i;
        break;
      case Role::kComments:
        if (c.comments < 0) c.comments = i;
        break;
      case Role::kTd1:
        td = 0;
        break;
      case Role::kTd2:
        td = 1;
        break;
      case Role::kLetter:
        if (!h.gri.empty() && h.gri != config.gri)
          return ColumnName(i) + " " + Quoted(cells[i]) + " holds TDs of chain " + h.gri +
                 "; the book is on " + config.gri + ".";
        if (h.letter != letters[0] && h.letter != letters[1])
          return ColumnName(i) + " " + Quoted(cells[i]) + " holds TDs of secondary " +
                 std::string(1, h.letter) + ", which the book's triplet " + config.TripletCode() +
                 " does not use.";
        td = h.letter == letters[0] ? 0 : 1;
        order += h.letter;
        break;
      case Role::kPosition:
        positions = true;
        break;
      case Role::kOther:
        break;
    }
    if (td < 0) continue;
    if (c.td[td] >= 0)
      return "The header names TD" + std::to_string(td + 1) + " twice (" + ColumnName(c.td[td]) +
             " and " + ColumnName(i) + ").";
    c.td[td] = i;
  }
  if (positions && c.td[0] < 0 && c.td[1] < 0)
    return "The file holds positions (latitude and longitude), not TDs: Files, Import (quillfin "
           "import) takes it.";
  if ((c.td[0] < 0) != (c.td[1] < 0))
    return "The header names only one TD column (TD" + std::to_string(c.td[0] < 0 ? 1 : 2) +
           " is missing).";
  if (order.size() == 2 && order[0] == letters[1])
    plan.notes.push_back("The header names the secondaries " + std::string(1, order[0]) + ", " +
                         std::string(1, order[1]) + ": they are taken in the book's order, " +
                         ColumnName(c.td[0]) + " (" + std::string(1, letters[0]) + ") as TD1 and " +
                         ColumnName(c.td[1]) + " (" + std::string(1, letters[1]) + ") as TD2.");
  return {};
}

// Without TD names in a header: the name is the first cell that is no number, the TDs the first
// two numbers after it (or the first two numbers of the line).
void FindColumns(const std::vector<std::string>& cells, Columns& c) {
  std::vector<int> numbers;
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    if (LooksNumeric(cells[i]))
      numbers.push_back(i);
    else if (c.name < 0 && !cells[i].empty())
      c.name = i;
  }
  std::vector<int> after;
  for (int i : numbers)
    if (i > c.name) after.push_back(i);
  const std::vector<int>& use = after.size() >= 2 ? after : numbers;
  if (use.size() < 2) return;
  if (c.name < 0 && numbers.size() >= 3) {  // all numbers: the first is the name
    c.name = numbers[0];
    c.td = {numbers[1], numbers[2]};
    return;
  }
  c.td = {use[0], use[1]};
}

std::string Describe(const Columns& c, bool header) {
  std::string s = header ? "Columns from the header: " : "Columns found by their values: ";
  s += c.name >= 0 ? "names from " + ColumnName(c.name) : "no names";
  s += ", TD1 from " + ColumnName(c.td[0]) + ", TD2 from " + ColumnName(c.td[1]);
  if (c.comments >= 0) s += ", comments from " + ColumnName(c.comments);
  return s + ".";
}

}  // namespace

Plan PlanOf(const std::vector<std::string_view>& lines, const ConfigRecord& config) {
  Plan plan;
  size_t first = 0;
  while (first < lines.size() && Ignored(lines[first])) ++first;
  if (first == lines.size()) {
    plan.error = "The file holds no lines of TDs.";
    return plan;
  }
  plan.layout = LayoutOf(lines[first]);
  const std::vector<std::string> cells = Cells(lines[first], plan.layout);
  const bool header = std::none_of(cells.begin(), cells.end(), LooksNumeric);
  plan.firstRow = first + (header ? 1 : 0);
  if (header) {
    plan.error = ReadHeader(cells, config, plan);
    if (!plan.error.empty()) return plan;
  }
  Columns& c = plan.columns;
  const bool named = c.td[0] >= 0;
  if (c.td[0] < 0) {
    size_t data = plan.firstRow;
    while (data < lines.size() && Ignored(lines[data])) ++data;
    std::vector<std::string> values;
    if (data < lines.size()) values = Cells(lines[data], plan.layout);
    // Blank-separated lines have their TDs last; a file of words has none.
    const size_t n = values.size();
    bool found = n >= 2 && LooksNumeric(values[n - 2]) && LooksNumeric(values[n - 1]);
    if (!plan.layout.blanks()) {
      FindColumns(values, c);
      found = c.td[0] >= 0;
    }
    if (!found) {
      plan.error =
          "The file has no TD columns: " +
          std::string(header ? "its header names no TD1 and TD2 (or secondaries) and " : "") +
          "its first line of values " +
          (plan.layout.blanks() ? "does not end in two numbers." : "holds fewer than two numbers.");
      return plan;
    }
  }
  if (plan.layout.blanks())
    plan.notes.insert(plan.notes.begin(),
                      "Cells separated by blanks: the last two of each line are the TDs, the "
                      "words before them the name.");
  else
    plan.notes.insert(plan.notes.begin(), Describe(c, named));
  return plan;
}

RowCells Pick(const std::vector<std::string>& cells, const Plan& plan) {
  RowCells r;
  if (plan.layout.blanks()) {
    if (cells.size() < 2) {
      r.missing = "it holds fewer than two values";
      return r;
    }
    const size_t n = cells.size();
    // The header may name the secondaries the other way round.
    const bool swapped = plan.columns.td[0] > plan.columns.td[1];
    r.td = {cells[n - (swapped ? 1 : 2)], cells[n - (swapped ? 2 : 1)]};
    for (size_t i = 0; i + 2 < n; ++i) r.name += (i ? " " : "") + cells[i];
    return r;
  }
  auto at = [&](int i) { return i >= 0 && i < static_cast<int>(cells.size()) ? cells[i] : ""; };
  r.name = at(plan.columns.name);
  r.comments = at(plan.columns.comments);
  for (int k = 0; k < 2; ++k) r.td[k] = at(plan.columns.td[k]);
  return r;
}

}  // namespace qf::td_list
