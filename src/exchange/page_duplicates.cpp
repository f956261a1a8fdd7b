#include "exchange/page_duplicates.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/text.h"

namespace qf {
namespace {

constexpr size_t kNameWidth = 20;  // of a page: a longer name is stored cut
constexpr double kSameTd = 0.005;  // TDs equal to 0.01

class SeenPages {
 public:
  // True when a page of the same name and TDs was seen; the page is seen from now on.
  bool Saw(const WaypointRecord& page) {
    std::vector<std::pair<double, double>>& tds =
        byName_[UpperCase(TrimText(std::string_view(page.name).substr(0, kNameWidth)))];
    for (const auto& [td1, td2] : tds)
      if (std::fabs(td1 - page.td1) < kSameTd && std::fabs(td2 - page.td2) < kSameTd) return true;
    tds.emplace_back(page.td1, page.td2);
    return false;
  }

 private:
  std::unordered_map<std::string, std::vector<std::pair<double, double>>> byName_;
};

}  // namespace

BookError PagesThereAlready(Book& book, std::span<const WaypointRecord> pages,
                            std::vector<bool>& twice) {
  twice.assign(pages.size(), false);
  std::vector<WaypointRecord> inBook(static_cast<size_t>(std::max(book.pageCount(), 0)));
  if (BookError e = book.ReadPages(PageToRecord(1), inBook); !e.ok()) return e;
  SeenPages seen;
  for (const WaypointRecord& p : inBook) seen.Saw(p);
  for (size_t i = 0; i < pages.size(); ++i) twice[i] = seen.Saw(pages[i]);
  return {};
}

BookError SetAsideRowsThereAlready(Book& book, TdList& list) {
  std::vector<WaypointRecord> pages;
  for (const TdListRow& row : list.rows) pages.push_back(row.page);
  std::vector<bool> twice;
  if (BookError e = PagesThereAlready(book, pages, twice); !e.ok()) return e;
  std::vector<TdListRow> rows;
  for (size_t i = 0; i < list.rows.size(); ++i)
    (twice[i] ? list.twice : rows).push_back(std::move(list.rows[i]));
  list.rows = std::move(rows);
  return {};
}

}  // namespace qf
