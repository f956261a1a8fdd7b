// Waypoints from other tools' files (GPX or CSV) appended to a book as pages, their TDs computed
// from their positions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coast/asf.h"
#include "exchange/td_offsets.h"
#include "loran/loran.h"
#include "platform/expected.h"
#include "state/book_file.h"

namespace qf {

struct ImportedWaypoint {
  int line = 0;
  std::string name;      // UTF-8, as the file has it
  double latitude = 0;   // decimal degrees, north positive
  double longitude = 0;  // decimal degrees, east positive, as the files count
  std::string comments;  // UTF-8
  std::string notes;     // UTF-8
  int structureType = 0;
};

struct FileProblem {
  int line = 0;
  std::string reason;
  std::string Message() const;  // "line 12: ..."
};

// The waypoints of a GPX or CSV file (told apart by the first character), or the line and the
// reason when the file is neither, or is damaged.
Expected<std::vector<ImportedWaypoint>, FileProblem> ReadWaypointFile(std::string_view bytes);

// Nothing when a position can be a page of a book on this triplet, else why not: its TDs must
// pass the range rule and solve back to it. Fills the TDs.
Expected<void> CheckCoverage(const TripletGeometry& g, double latitude, double longitudeWest,
                             double& td1, double& td2);

struct ImportSummary {
  int added = 0;
  std::vector<std::string> leftOut;  // "NAME (line 4): the reason", code page 437
  std::vector<std::string> twice;    // "NAME (line 4)": the book holds it already, not added
  std::vector<std::string> outside;  // "NAME (line 4): the reason": added all the same (forced)
};

// Appends every waypoint in coverage as a page of the open book (opened for writing with its
// notes), all or none: on a failure nothing is added and `added` is 0.
// With `asf`, each page's TDs are those a receiver reads there: the land-path delays added; the
// book's TD offsets (fitted under the same model) are added too, so that an export takes the
// page back to its waypoint. A waypoint whose page the book holds already (name and TDs, see
// page_duplicates.h) is left out unless `allowTwice`. With `force` a waypoint outside coverage
// is added too, its TDs those of its position, and named in `outside`.
BookError ImportWaypoints(Book& book, const TripletGeometry& g,
                          const std::vector<ImportedWaypoint>& waypoints, ImportSummary& summary,
                          coast::AsfEstimate* asf = nullptr, bool allowTwice = false,
                          const TdOffsets& offsets = {}, bool force = false);

}  // namespace qf
