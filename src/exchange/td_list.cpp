#include "exchange/td_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "loran/formats.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "state/new_page.h"

namespace qf {
namespace {

constexpr char kBlank = ' ';
constexpr size_t kMaxListed = 4;  // completions or lines named in a text; more are counted
constexpr size_t kNameWidth = 20, kCommentsWidth = 30;  // of a page

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string OneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Spreadsheets of some countries group digits with a no-break or thin space.
std::string WithPlainBlanks(std::string_view s) {
  std::string out(s);
  for (std::string_view wide : {"\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89"})
    for (size_t at; (at = out.find(wide)) != std::string::npos;) out.replace(at, wide.size(), " ");
  return out;
}

// The number a cell holds once blanks and commas are settled, or nothing. A TD or page number
// has no sign.
std::optional<std::string> Cleaned(std::string_view typed) {
  std::string s;
  for (char c : WithPlainBlanks(typed))
    if (!IsBlank(c)) s += c;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) return std::nullopt;
  return PlainNumberText(s);
}

// The value of a cleaned text, which always holds one.
double Value(const std::string& clean) {
  return NumberValue(clean).value_or(0);
}

bool LooksNumeric(std::string_view cell) {
  return Cleaned(cell).has_value();
}

}  // namespace

TdRepair RepairTd(std::string_view typed, const TdRange& range) {
  const std::string shown = Trim(typed);
  TdRepair r;
  std::optional<std::string> clean = Cleaned(shown);
  if (!clean) {
    r.reason = shown.empty() ? "is empty" : Quoted(shown) + " is not a number";
    return r;
  }
  r.text = *clean;
  r.repaired = r.text != shown;
  const std::string span = OneDecimal(range.low) + " to " + OneDecimal(range.high);
  if (range.Contains(Value(r.text))) return r;

  // The lost digits go in front of the ones written: P * 10^d + value, d the digits before the
  // point. Compared through the text, so that a completion is exactly the typed number.
  const size_t point = r.text.find('.');
  const size_t whole = point == std::string::npos ? r.text.size() : point;
  const double scale = std::pow(10.0, static_cast<double>(whole));
  const double value = Value(r.text);
  // The completions in range are one run of P (P * 10^d + value grows with P): its ends are
  // computed, then settled through the text, rather than every P tried (a one-digit TD would
  // try thousands).
  auto fits_range = [&](long long p) { return range.Contains(Value(std::to_string(p) + r.text)); };
  long long first = std::max(1LL, static_cast<long long>(std::ceil((range.low - value) / scale)));
  long long last = static_cast<long long>(std::floor((range.high - value) / scale));
  if (first > 1 && fits_range(first - 1)) --first;
  while (first <= last && !fits_range(first)) ++first;
  if (last >= first && fits_range(last + 1)) ++last;
  while (last >= first && !fits_range(last)) --last;
  const size_t count = last >= first ? static_cast<size_t>(last - first + 1) : 0;
  std::vector<std::string> fits;
  for (long long p = first; p <= last && fits.size() < kMaxListed; ++p)
    fits.push_back(std::to_string(p) + r.text);
  if (count == 1) {
    r.text = fits.front();
    r.repaired = true;
    return r;
  }
  if (count == 0) {
    r.reason = Quoted(shown) + " lies outside " + span + " and no leading digits bring it there";
  } else if (count <= kMaxListed) {
    r.reason = Quoted(shown) + " could be ";
    for (size_t i = 0; i < fits.size(); ++i)
      r.reason += fits[i] + (i + 2 < count ? ", " : i + 1 < count ? " or " : "");
  } else {
    r.reason = Quoted(shown) + " could be any of " + std::to_string(count) + " values from " +
               fits.front() + " on";
  }
  return r;
}

namespace {

// How the cells of a line are separated: a tab, ';' or ',' (cells may be quoted), or runs of
// blanks.
struct Layout {
  char separator = kBlank;
  bool blanks() const { return separator == kBlank; }
};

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
      if (!layout.blanks() || any) cells.push_back(Trim(cell));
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
  if (!layout.blanks() || any) cells.push_back(Trim(cell));
  return cells;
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
  return Trim(line).empty();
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

struct RowCells {
  std::string name, comments;
  std::array<std::string, 2> td;
  std::string missing;  // what the line lacks
};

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

}  // namespace

TdList ReadTdList(std::string_view fileText, const ConfigRecord& config,
                  const TripletGeometry& triplet, const TdListProgress& progress) {
  return ReadTdList(fileText, config, triplet, CoverageOf(triplet), progress);
}

TdList ReadTdList(std::string_view fileText, const ConfigRecord& config,
                  const TripletGeometry& triplet, const TripletCoverage& coverage,
                  const TdListProgress& progress) {
  TdList list;
  if (fileText.starts_with("\xEF\xBB\xBF")) fileText.remove_prefix(3);
  const std::vector<std::string_view> lines = Lines(fileText);
  Plan plan = PlanOf(lines, config);
  if (!plan.error.empty()) {
    list.error = Utf8ToCp437(plan.error);
    return list;
  }
  for (const std::string& n : plan.notes) list.notes.push_back(Utf8ToCp437(n));

  std::vector<int> cut;  // lines whose name or comment is longer than a page holds
  const std::string code = config.TripletCode();
  const std::string secondary[2] = {config.gri + config.secondary1, config.gri + config.secondary2};
  for (size_t i = plan.firstRow; i < lines.size(); ++i) {
    if (progress) progress(i + 1, lines.size() - (lines.back().empty() ? 1 : 0));
    if (Ignored(lines[i])) continue;
    const int line = static_cast<int>(i) + 1;
    const std::vector<std::string> cells = Cells(lines[i], plan.layout);
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); }))
      continue;  // a spreadsheet's empty row
    RowCells picked = Pick(cells, plan);
    auto refuse = [&](std::string reason) { list.refused.push_back({line, Utf8ToCp437(reason)}); };
    if (!picked.missing.empty()) {
      refuse("The line is not taken: " + picked.missing + ".");
      continue;
    }
    TdListRow row;
    row.line = line;
    std::string reasons;
    for (int k = 0; k < 2; ++k) {
      TdRepair r = RepairTd(picked.td[k], coverage.td[k]);
      if (!r.ok()) {
        if (!reasons.empty()) reasons += "; ";
        reasons += "TD" + std::to_string(k + 1) + " (" + secondary[k] + ") " + r.reason;
        continue;
      }
      row.td[k] = {Utf8ToCp437(Trim(picked.td[k])), r.text, r.repaired};
    }
    if (!reasons.empty()) {
      refuse(reasons + ".");
      continue;
    }
    row.page = NewPage(config);
    row.page.td1 = Value(row.td[0].text);
    row.page.td2 = Value(row.td[1].text);
    row.page.name = Utf8ToCp437(picked.name);
    row.page.comments = Utf8ToCp437(picked.comments);
    if (!SolveTypedTds(triplet, row.page)) {
      refuse("TD1 " + row.td[0].text + " and TD2 " + row.td[1].text + " give no position on " +
             code + ".");
      continue;
    }
    if (row.page.name.size() > kNameWidth || row.page.comments.size() > kCommentsWidth)
      cut.push_back(line);
    list.rows.push_back(std::move(row));
  }
  if (!cut.empty()) {
    std::string lines;
    for (size_t i = 0; i < cut.size() && i < kMaxListed; ++i)
      lines += (i ? ", " : "") + std::to_string(cut[i]);
    if (cut.size() > kMaxListed)
      lines += " and " + std::to_string(cut.size() - kMaxListed) + " more";
    list.notes.push_back("A page keeps the first " + std::to_string(kNameWidth) +
                         " characters of a name and " + std::to_string(kCommentsWidth) +
                         " of a comment: longer ones are cut (line" +
                         (cut.size() > 1 ? "s " : " ") + lines + ").");
  }
  return list;
}

std::string PreviewHeading() {
  return " Line  Name                  TD1        TD2        DDMM.mm  (D)DDMM.mm";
}

std::string PreviewLine(const TdListRow& row) {
  char line[96];
  const WaypointRecord& p = row.page;
  std::snprintf(line, sizeof line, "%5d  %-20.20s %s%c %s%c %s %s", row.line, p.name.c_str(),
                FormatFixed(p.td1, 5, 2).c_str(), row.td[0].repaired ? '*' : ' ',
                FormatFixed(p.td2, 5, 2).c_str(), row.td[1].repaired ? '*' : ' ',
                FormatFixed(p.latitudeDdmm, 5, 2).c_str(),
                FormatFixed(p.longitudeDdmm, 5, 2).c_str());
  return line;
}

std::string NoRoomFor(const TdList& list, int room) {
  if (static_cast<long long>(list.rows.size()) <= room) return "";
  return "The " + std::to_string(list.rows.size()) + " rows do not fit: the book has room for " +
         std::to_string(std::max(room, 0)) + " more pages (a book holds at most " +
         std::to_string(kMaxRecord - 1) + ").";
}

}  // namespace qf
