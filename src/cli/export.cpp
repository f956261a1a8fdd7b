// quillfin export: a book's pages as GPX or CSV waypoints, without the screen.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "cli/book_on_path.h"
#include "cli/cli.h"
#include "cli/files.h"
#include "cli/land_path_option.h"
#include "cli/subcommands.h"
#include "exchange/calibration.h"
#include "exchange/waypoint_export.h"
#include "platform/text.h"

namespace qf::cli {
namespace {

struct ExportArgs {
  std::string format, positions = "exact", offsets, book, out;
  bool force = false;
  bool includeUncharted = false;
  bool rawCells = false;
  LandPathArguments landPath;
};

bool ParseOffsets(const std::string& text, TdOffsets& offsets) {
  std::istringstream in(text);
  char comma = 0;
  return bool(in >> offsets.td1 >> comma >> offsets.td2) && comma == ',' && (in >> std::ws).eof();
}

int RunExport(const ExportArgs& a) {
  ExportOptions options;
  const bool csvName = a.out.size() >= 4 && (a.out.compare(a.out.size() - 4, 4, ".csv") == 0 ||
                                             a.out.compare(a.out.size() - 4, 4, ".CSV") == 0);
  options.format =
      a.format == "csv" || (a.format.empty() && csvName) ? ExportFormat::kCsv : ExportFormat::kGpx;
  options.positions = a.positions == "stored" ? PositionChoice::kStored : PositionChoice::kExact;
  options.force = a.force;
  options.includeUncharted = a.includeUncharted;
  options.rawCells = a.rawCells;
  if (!a.offsets.empty() && !ParseOffsets(a.offsets, options.offsets)) {
    std::fprintf(stderr, "quillfin export: --td-offset wants two numbers, as in 1.2,-0.4\n");
    return kExitUsage;
  }
  Expected<std::unique_ptr<coast::AsfEstimate>> landPath = OpenLandPath(a.landPath);
  if (!landPath) {
    std::fprintf(stderr, "quillfin export: %s\n", landPath.error().reason.c_str());
    return kExitUsage;
  }
  std::unique_ptr<coast::AsfEstimate> asf = std::move(*landPath);
  options.asf = asf.get();
  auto opened = BookOnPath::Open(a.book, Book::Access::kRead);
  if (!opened) {
    std::fprintf(stderr, "quillfin export: %s\n", opened.error().reason.c_str());
    return kExitFailure;
  }
  BookOnPath* book = opened->get();
  const BookSession& session = book->session();
  if (!a.out.empty() && IsFileOfTheBook(session, a.out)) {
    std::fprintf(stderr,
                 "quillfin export: %s belongs to the book itself; write the waypoints to another "
                 "file\n",
                 a.out.c_str());
    return kExitFailure;
  }
  const bool exact = options.positions == PositionChoice::kExact;
  OffsetsFile file;  // what the expected error is judged by
  if (!a.offsets.empty()) file.kind = OffsetsFile::kSet, file.model = ModelOf(asf.get());
  if (a.offsets.empty() && exact) {
    file = ReadTdOffsets(session.dos, OffsetsFileName(session.config));
    if (file.kind == OffsetsFile::kDamaged) {
      std::fprintf(stderr, "quillfin export: the TD offsets beside %s are damaged\n",
                   a.book.c_str());
      return kExitFailure;
    }
    if (!RefuseOtherModel("export", file, asf.get())) return kExitFailure;
    options.offsets = file.offsets;
  }
  // The file is written as the pages are read, under a scratch name until it is whole.
  Expected<HostOutput> out = OpenOutput(a.out);
  if (!out) {
    std::fprintf(stderr, "quillfin export: %s\n", out.error().reason.c_str());
    return kExitFailure;
  }
  Expected<void> written;
  auto write = [&](std::string_view piece) { return bool(written = out->Write(piece)); };
  ExportSummary summary;
  if (BookError e = ExportBook(book->book(), session.triplet, options, summary, write); !e.ok()) {
    std::fprintf(stderr, "quillfin export: %s\n", book->Explain(e).c_str());
    return kExitFailure;
  }
  if (written) written = out->Commit();
  if (!written) {
    std::fprintf(stderr, "quillfin export: %s\n", written.error().reason.c_str());
    return kExitFailure;
  }
  if (exact) {
    std::fprintf(stderr,
                 "%d pages written, %sTD offsets %s; largest move from a stored position "
                 "%.1f m\n",
                 summary.written, asf ? "land-path delays from the coast, " : "",
                 OffsetsText(options.offsets).c_str(), summary.largestShiftMetres);
    std::string expected = "Positions on WGS 84. " + ExpectedErrorText(file, asf != nullptr);
    std::replace(expected.begin(), expected.end(), '|', ' ');
    std::fprintf(stderr, "%s\n", expected.c_str());
  } else
    std::fprintf(stderr, "%d pages written with their stored positions\n", summary.written);
  if (summary.unsolved > 0)
    std::fprintf(stderr, "%d pages kept their stored position: their TDs do not solve\n",
                 summary.unsolved);
  for (int page : summary.outside)
    std::fprintf(stderr,
                 a.force ? "page %d: it or its TDs' solution lies outside the coverage of the "
                           "triplet; exported as solved, marked so\n"
                         : "page %d: it or its TDs' solution lies outside the coverage of the "
                           "triplet; kept at its stored position (--force takes the solution)\n",
                 page);
  for (int page : summary.leftOut)
    std::fprintf(stderr, "page %d left out: it has no position\n", page);
  if (summary.uncharted > 0)
    std::fprintf(stderr,
                 "%s flagged C (not to be charted) left out; --include-uncharted takes %s\n",
                 Counted(summary.uncharted, "page", "pages").c_str(),
                 summary.uncharted == 1 ? "it" : "them");
  return summary.outside.empty() || a.force ? kExitOk : kExitFailure;
}

}  // namespace

void AddExport(CLI::App& parent, int& status) {
  auto args = std::make_shared<ExportArgs>();
  CLI::App* cmd = parent.add_subcommand(
      "export", "Write a book's pages as GPX or CSV waypoints for a GPS or charting program.");
  AddBookArgument(*cmd, args->book);
  AddOutOption(*cmd, args->out, "The waypoint file to write (default: standard output)");
  cmd->add_option("--format", args->format,
                  "The file's format (default: csv for an OUT ending in .csv, else gpx)")
      ->check(CLI::IsMember({"gpx", "csv"}))
      ->type_name("gpx|csv");
  cmd->add_option("--positions", args->positions,
                  "exact: each page's TDs solved on the ellipsoid (default); stored: the "
                  "positions as the book holds them")
      ->check(CLI::IsMember({"exact", "stored"}))
      ->type_name("exact|stored");
  cmd->add_option("--td-offset", args->offsets,
                  "TD offsets A,B in microseconds taken off the TDs before solving (default: the "
                  "book's own, from a calibration)")
      ->type_name("A,B");
  cmd->add_flag("--force", args->force,
                "Take solutions outside the triplet's coverage too (1000 nm from each station), "
                "marked so");
  AddLandPathOptions(*cmd, args->landPath);
  cmd->add_flag("--raw-cells", args->rawCells,
                "CSV: write cells that begin with = + - @ as they are, without the apostrophe that "
                "keeps a spreadsheet from taking them for formulas");
  cmd->add_flag("--include-uncharted", args->includeUncharted,
                "Also the pages flagged C (\"Don't chart this number\"), which are left out");
  SetFooter(*cmd, "", "quillfin export QF50BOOK.DEM -o spots.gpx");
  cmd->callback([args, &status] { status = RunExport(*args); });
}

}  // namespace qf::cli
