// quillfin import: GPX or CSV waypoints appended to a book as pages, without the screen.
#include <cstdio>
#include <filesystem>

#include "cli/book_on_path.h"
#include "cli/cli.h"
#include "cli/land_path_option.h"
#include "cli/subcommands.h"
#include "exchange/waypoint_import.h"
#include "platform/cp437.h"
#include "platform/host_file.h"

namespace qf::cli {
namespace {

struct ImportArgs {
  std::string file, book;
  bool allowTwice = false, force = false;
  LandPathArguments landPath;
};

int RunImport(const ImportArgs& a) {
  Expected<std::string> bytes = ReadWholeFile(a.file);
  if (!bytes) {
    std::fprintf(stderr, "quillfin import: %s cannot be read: %s\n", a.file.c_str(),
                 bytes.error().reason.c_str());
    return kExitFailure;
  }
  auto waypoints = ReadWaypointFile(*bytes);
  if (!waypoints) {
    std::fprintf(stderr, "quillfin import: %s refused, %s; the book is unchanged\n", a.file.c_str(),
                 waypoints.error().Message().c_str());
    return kExitFailure;
  }
  Expected<std::unique_ptr<coast::AsfEstimate>> landPath = OpenLandPath(a.landPath);
  if (!landPath) {
    std::fprintf(stderr, "quillfin import: %s\n", landPath.error().reason.c_str());
    return kExitUsage;
  }
  std::unique_ptr<coast::AsfEstimate> asf = std::move(*landPath);
  auto opened = BookOnPath::Open(a.book, Book::Access::kWrite);
  if (!opened) {
    std::fprintf(stderr, "quillfin import: %s\n", opened.error().reason.c_str());
    return kExitFailure;
  }
  BookOnPath* book = opened->get();
  const BookSession& session = book->session();
  const OffsetsFile offsets = ReadTdOffsets(session.dos, OffsetsFileName(session.config));
  if (offsets.kind == OffsetsFile::kDamaged) {
    std::fprintf(stderr, "quillfin import: the TD offsets beside %s are damaged\n", a.book.c_str());
    return kExitFailure;
  }
  if (!RefuseOtherModel("import", offsets, asf.get())) return kExitFailure;
  ImportSummary summary;
  BookError e = ImportWaypoints(book->book(), session.triplet, *waypoints, summary, asf.get(),
                                a.allowTwice, offsets.offsets, a.force);
  if (e.ok()) e = book->book().Close();
  std::printf("%d of %zu waypoints added to %s", summary.added, waypoints->size(), a.book.c_str());
  if (!summary.twice.empty())
    std::printf(", %zu in the book already (--allow-duplicates adds them)", summary.twice.size());
  std::printf("\n");
  if (summary.added > 0 && offsets.offsets.any())
    std::printf("their TDs hold the book's TD offsets %s us, as its receiver reads them\n",
                OffsetsText(offsets.offsets).c_str());
  for (const std::string& left : summary.leftOut)
    std::printf("left out: %s\n", Cp437ToUtf8(left).c_str());
  for (const std::string& outside : summary.outside)
    std::printf("added all the same: %s\n", Cp437ToUtf8(outside).c_str());
  for (const std::string& twice : summary.twice)
    std::printf("in the book already: %s\n", Cp437ToUtf8(twice).c_str());
  if (!e.ok()) {
    std::fprintf(stderr, "quillfin import: %s Nothing was imported; the book is as it was.\n",
                 book->Explain(e).c_str());
    return kExitFailure;
  }
  return summary.leftOut.empty() ? kExitOk : kExitFailure;
}

}  // namespace

void AddImport(CLI::App& parent, int& status) {
  auto args = std::make_shared<ImportArgs>();
  CLI::App* cmd = parent.add_subcommand(
      "import", "Append the waypoints of a GPX or CSV file to a book as pages.");
  AddFileArgument(*cmd, args->file, "The GPX or CSV waypoint file")->required();
  AddBookArgument(*cmd, args->book);
  cmd->add_flag("--allow-duplicates", args->allowTwice,
                "Add a waypoint even when a page of the book has its name and TDs");
  cmd->add_flag("--force", args->force,
                "Add waypoints outside the triplet's coverage too (1000 nm from each station), "
                "their TDs computed all the same and each named");
  AddLandPathOptions(*cmd, args->landPath);
  SetFooter(*cmd,
            "A waypoint whose name and TDs (to 0.01) a page of the book has already is not "
            "added twice. A CSV file names its columns in a header line: lat and lon (decimal "
            "degrees, east "
            "positive), and name, comment, notes and type when it has them.",
            "quillfin import spots.gpx QF50BOOK.DEM");
  cmd->callback([args, &status] { status = RunImport(*args); });
}

}  // namespace qf::cli
