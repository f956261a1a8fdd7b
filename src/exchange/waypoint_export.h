// A book's pages as waypoints for other tools: each page positioned (exactly from its TDs, or as
// stored), then written as GPX 1.1 or as CSV.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "coast/asf.h"
#include "exchange/td_offsets.h"
#include "loran/loran.h"
#include "state/book_file.h"
#include "state/book_records.h"

namespace qf {

struct BookSession;

enum class ExportFormat : uint8_t { kGpx, kCsv };
enum class PositionChoice : uint8_t { kExact, kStored };

// How an exported position was found.
enum class Found : uint8_t {
  kExact,            // the stored TDs solved on the ellipsoid
  kCalibrated,       // the same after the book's TD offsets were taken off
  kCoast,            // the stored TDs solved with the land-path delays taken off
  kCoastCalibrated,  // the same, then the book's TD offsets
  kStored,           // as the book holds it
  kStoredUnsolved,   // as the book holds it: the TDs did not solve
  kStoredOutside,    // as the book holds it: the TDs solve, or it lies, outside the coverage
};
std::string_view FoundText(Found found);

struct ExportedPage {
  int page = 0;
  WaypointRecord record;
  std::string notes;     // code page 437, trimmed
  double latitude = 0;   // decimal degrees, north positive
  double longitude = 0;  // decimal degrees, west positive like the book's
  Found found = Found::kStored;
  // Of a solved position: another crossing in the coverage shares its TDs, and this one is the
  // further from the master; or the lines of position only come close; or it lies outside the
  // triplet's coverage (taken only when forced).
  bool shared = false, far = false, closest = false, outside = false;
  // No further than this from the stored position (0 when there is none): the sphere's bound,
  // which is cheap; ShiftMetres gives the distance itself.
  double shiftBoundMetres = 0;
};

// How far a page's exported position lies from its stored one; 0 when it has none.
double ShiftMetres(const ExportedPage& page);

// FoundText with the crossing a solved position was taken from, where that needs saying.
std::string HowFound(const ExportedPage& page);

// The page's exported position, or false when it has none (no TDs that solve, no stored
// position).
// With `asf`, exact positions take the land-path delays off the TDs before the offsets. A
// solution outside the triplet's coverage is no position unless `force`.
bool PositionPage(const TripletGeometry& g, PositionChoice choice, const TdOffsets& offsets,
                  ExportedPage& page, coast::AsfEstimate* asf = nullptr, bool force = false);

struct ExportOptions {
  ExportFormat format = ExportFormat::kGpx;
  PositionChoice positions = PositionChoice::kExact;
  TdOffsets offsets;                  // applied to exact positions only
  coast::AsfEstimate* asf = nullptr;  // the land-path delays, on exact positions
  bool force = false;                 // take solutions outside the triplet's coverage too, marked
  bool includeUncharted = false;      // pages flagged C are left out unless this is set
  bool rawCells = false;              // CSV cells without the spreadsheet guard: see CsvText
};

struct ExportSummary {
  int written = 0;
  std::vector<int> leftOut;  // pages without any position
  int uncharted = 0;         // pages flagged C, left out
  int unsolved = 0;          // pages exported with their stored position for want of a solution
  // Pages whose TDs solve, or whose stored position lies, outside the coverage (solved when
  // forced).
  std::vector<int> outside;
  double largestShiftMetres = 0;
};

using ExportProgress = std::function<void(int page, int pages)>;
// Takes the file's text piece by piece, in order; false stops the export (the write failed).
using ExportSink = std::function<bool(std::string_view text)>;

// Reads every page of the open book (with its notes) a block at a time, positions the block's
// pages on every core and hands their text to `sink`, so that the memory used does not grow
// with the book.
BookError ExportBook(Book& book, const TripletGeometry& g, const ExportOptions& options,
                     ExportSummary& summary, const ExportSink& sink,
                     const ExportProgress& progress = {});

// The CSV columns, in their order: the header line.
const std::vector<std::string>& CsvHeader();

// True when `path` is one of the current book's own files (the book, its notes, its TD offsets):
// an export written there would destroy the book it was read from.
bool IsFileOfTheBook(const BookSession& session, const std::filesystem::path& path);

// One page's waypoint, or its CSV line (`rawCells`: see CsvText).
void AppendGpxWaypoint(std::string& out, const ExportedPage& page);
void AppendCsvLine(std::string& out, const ExportedPage& page, bool rawCells = false);
// A whole file of the pages.
std::string GpxText(const std::vector<ExportedPage>& pages);
// `rawCells`: cells as they are, without the guard a spreadsheet needs (GuardCell).
std::string CsvText(const std::vector<ExportedPage>& pages, bool rawCells = false);

}  // namespace qf
