// GPX and CSV files from other tools: any bytes are read as waypoints or refused with a line and
// a reason, the waypoints read are places on the globe, and each is judged for a book's triplet.
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "exchange/csv.h"
#include "exchange/waypoint_import.h"
#include "fuzz/fuzz_input.h"
#include "loran/loran.h"
#include "platform/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qf;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  auto read = ReadWaypointFile(bytes);
  if (read) {
    const std::vector<ImportedWaypoint>& waypoints = *read;
    static TripletGeometry geometry = [] {
      TripletGeometry g;
      SetUpTriplet(g, 0, "7980WY");
      return g;
    }();
    for (const ImportedWaypoint& w : waypoints) {
      fuzz::Require(std::isfinite(w.latitude) && std::fabs(w.latitude) <= 90);
      fuzz::Require(std::isfinite(w.longitude) && std::fabs(w.longitude) <= 180);
      (void)Utf8ToCp437(w.name);
      (void)Utf8ToCp437(w.comments);
      double td1 = 0, td2 = 0;
      (void)CheckCoverage(geometry, w.latitude, -w.longitude, td1, td2);
    }
  } else {
    fuzz::Require(!read.error().reason.empty());
  }

  // Records written back as CSV read again as the same fields.
  if (auto records = ParseCsv(bytes))
    for (const CsvRecord& r : *records) {
      auto again = ParseCsv(CsvLine(r.fields));
      fuzz::Require(again.has_value() && again->size() == 1 && (*again)[0].fields == r.fields);
    }
  return 0;
}
