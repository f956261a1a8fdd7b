#include "exchange/td_list.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "exchange/td_cells.h"
#include "exchange/td_repair.h"
#include "exchange/td_shorthand.h"
#include "loran/formats.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "state/new_page.h"

namespace qf {
namespace {

using td_list::Cells;
using td_list::CellValue;
using td_list::Ignored;
using td_list::kMaxListed;
using td_list::Lines;
using td_list::Pick;
using td_list::Plan;
using td_list::PlanOf;
using td_list::RowCells;
using td_list::TrimBlanks;

constexpr size_t kNameWidth = 20, kCommentsWidth = 30;  // of a page

}  // namespace

TdList ReadTdList(std::string_view fileText, const ConfigRecord& config,
                  const TripletGeometry& triplet, const TdListProgress& progress,
                  const TdListOptions& options) {
  return ReadTdList(fileText, config, triplet, CoverageOf(triplet), progress, options);
}

TdList ReadTdList(std::string_view fileText, const ConfigRecord& config,
                  const TripletGeometry& triplet, const TripletCoverage& coverage,
                  const TdListProgress& progress, const TdListOptions& options) {
  TdList list;
  if (fileText.starts_with("\xEF\xBB\xBF")) fileText.remove_prefix(3);
  const std::vector<std::string_view> lines = Lines(fileText);
  Plan plan = PlanOf(lines, config);
  if (!plan.error.empty()) {
    list.error = Utf8ToCp437(plan.error);
    return list;
  }
  for (const std::string& n : plan.notes) list.notes.push_back(Utf8ToCp437(n));

  // First every line's cells and TDs, so that a shorthand TD can be completed from the values
  // of its whole column; then the pages, in the order of the lines.
  struct Read {
    size_t index;
    RowCells picked;
    std::array<TdRepair, 2> td;
  };
  std::vector<Read> read;
  std::array<ShorthandColumn, 2> columns = {ShorthandColumn(coverage.td[0], options.leading[0]),
                                            ShorthandColumn(coverage.td[1], options.leading[1])};
  for (size_t i = plan.firstRow; i < lines.size(); ++i) {
    if (Ignored(lines[i])) continue;
    const std::vector<std::string> cells = Cells(lines[i], plan.layout);
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); }))
      continue;  // a spreadsheet's empty row
    Read r{i, Pick(cells, plan), {}};
    if (r.picked.missing.empty())
      for (int k = 0; k < 2; ++k) r.td[k] = columns[k].First(r.picked.td[k]);
    read.push_back(std::move(r));
  }

  std::vector<int> cut;  // lines whose name or comment is longer than a page holds
  const std::string code = config.TripletCode();
  const std::string secondary[2] = {config.gri + config.secondary1, config.gri + config.secondary2};
  for (const Read& read_line : read) {
    const size_t i = read_line.index;
    const RowCells& picked = read_line.picked;
    if (progress) progress(i + 1, lines.size() - (lines.back().empty() ? 1 : 0));
    const int line = static_cast<int>(i) + 1;
    auto refuse = [&](std::string reason) { list.refused.push_back({line, Utf8ToCp437(reason)}); };
    if (!picked.missing.empty()) {
      refuse("The line is not taken: " + picked.missing + ".");
      continue;
    }
    TdListRow row;
    row.line = line;
    std::string reasons;
    for (int k = 0; k < 2; ++k) {
      TdRepair r = columns[k].Second(picked.td[k], read_line.td[k]);
      if (!r.ok()) {
        if (!reasons.empty()) reasons += "; ";
        reasons += "TD" + std::to_string(k + 1) + " (" + secondary[k] + ") " + r.reason;
        continue;
      }
      row.td[k] = {Utf8ToCp437(TrimBlanks(picked.td[k])), r.text, r.repaired};
    }
    if (!reasons.empty()) {
      refuse(reasons + ".");
      continue;
    }
    row.page = NewPage(config);
    row.page.td1 = CellValue(row.td[0].text);
    row.page.td2 = CellValue(row.td[1].text);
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
