// TD lists from spreadsheets and notebooks: any bytes are read as rows or refused with a line
// and a reason, and every row taken is a page of the book's triplet inside its coverage.
#include <cstdint>
#include <string_view>

#include "exchange/td_list.h"
#include "fuzz/fuzz_input.h"
#include "loran/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qf;
  static const ConfigRecord config = [] {
    ConfigRecord c;
    c.gri = "7980";
    c.secondary1 = "W";
    c.secondary2 = "Y";
    return c;
  }();
  static const TripletGeometry geometry = [] {
    TripletGeometry g;
    SetUpTriplet(g, 0, "7980WY");
    return g;
  }();
  static const TripletCoverage coverage = CoverageOf(geometry);

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TdList list = ReadTdList(bytes, config, geometry, coverage);
  if (!list.error.empty()) {
    fuzz::Require(list.rows.empty() && list.refused.empty());
    return 0;
  }
  int last = 0;
  for (const TdListRow& row : list.rows) {
    fuzz::Require(row.line > last);
    last = row.line;
    for (int k = 0; k < 2; ++k) {
      fuzz::Require(coverage.td[k].Contains(NumberValue(row.td[k].text).value_or(-1)));
      fuzz::Require(row.td[k].repaired || row.td[k].text == row.td[k].typed);
    }
    fuzz::Require(row.page.latitude != 0 && row.page.triplet == "7980WY");
    fuzz::Require(!PreviewLine(row).empty());
  }
  for (const TdListRefusal& r : list.refused) fuzz::Require(r.line >= 1 && !r.reason.empty());
  return 0;
}
