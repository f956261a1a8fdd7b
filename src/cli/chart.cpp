// quillfin chart BOOK [-o chart.pdf|chart.svg|chart.png] [--page PAGE [--radius NM]]
// [--size WxH]: the book's pages on a Mercator chart with the TD lines of its triplet.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "cli/book_on_path.h"
#include "cli/cli.h"
#include "cli/files.h"
#include "cli/subcommands.h"
#include "platform/text.h"
#include "render/chart.h"

namespace qf::cli {
namespace {

namespace fs = std::filesystem;

struct ChartArguments {
  std::string book, output = "chart.pdf", size = "1100x850";
  int page = 0;
  double radius = 10;
  bool includeUncharted = false;
};

// "1100x850" into a width and a height.
bool ParseSize(const std::string& text, double& width, double& height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
    return false;
  width = w, height = h;
  return w >= 300 && h >= 200 && w <= 8000 && h <= 8000;
}

int Fail(const std::string& why, int status) {
  std::fprintf(stderr, "quillfin chart: %s\n", why.c_str());
  return status;
}

int RunChart(const ChartArguments& args) {
  const std::optional<render::ChartFormat> format = render::ChartFormatOf(args.output);
  if (!format) return Fail(args.output + ": the name must end in .pdf, .svg or .png", kExitUsage);
  render::ChartOptions options;
  if (!ParseSize(args.size, options.width, options.height))
    return Fail("--size " + args.size + ": give WIDTHxHEIGHT, from 300x200 to 8000x8000",
                kExitUsage);
  options.centrePage = args.page;
  options.radiusNm = args.radius;
  options.includeUncharted = args.includeUncharted;

  auto opened = BookOnPath::Open(args.book, Book::Access::kRead, Book::Notes::kNo);
  if (!opened) return Fail(opened.error().reason, kExitFailure);
  BookOnPath& source = **opened;
  auto book = render::ReadChartBook(source.book(), fs::path(args.book).filename().string());
  if (!book) return Fail(source.Explain(book.error()), kExitFailure);
  std::string warning;
  auto built = render::BuildChart(*book, options, warning);
  if (!built) return Fail(built.error().reason, kExitFailure);
  render::ChartModel& chart = *built;
  if (!warning.empty()) Fail(warning, kExitOk);
  if (chart.uncharted > 0)
    Fail(Counted(chart.uncharted, "page", "pages") +
             " flagged C (not to be charted) left out; --include-uncharted takes " +
             (chart.uncharted == 1 ? "it" : "them"),
         kExitOk);
  warning.clear();
  render::AddCoast(chart, warning);
  if (!warning.empty()) Fail(warning, kExitOk);
  auto bytes = render::DrawChart(chart, *format);
  if (!bytes) return Fail(bytes.error().reason, kExitFailure);
  if (Expected<void> written = WriteOutput(args.output, *bytes); !written)
    return Fail(written.error().reason, kExitFailure);
  // A page on land is most often a position typed wrong.
  for (const render::ChartSymbol& s : chart.symbols)
    if (s.onLand)
      std::printf("page %s lies on land: %.5f %c, %.5f %c\n", s.label.c_str(), std::fabs(s.lat),
                  s.lat < 0 ? 'S' : 'N', std::fabs(std::remainder(s.lon, 360.0)),
                  std::remainder(s.lon, 360.0) < 0 ? 'W' : 'E');
  return kExitOk;
}

}  // namespace

void AddChart(CLI::App& parent, int& status) {
  auto args = std::make_shared<ChartArguments>();
  CLI::App* sub = parent.add_subcommand(
      "chart", "Draw a chart of a book's pages by position, with the TD lines of its triplet.");
  AddBookArgument(*sub, args->book);
  AddOutOption(*sub, args->output,
               "The chart file; .pdf, .svg or .png says the format (default: chart.pdf)");
  CLI::Option* page = sub->add_option("--page", args->page, "Centres the chart on this page")
                          ->check(NumberBetween(1, 32767, true))
                          ->type_name("PAGE");
  sub->add_option("--radius", args->radius,
                  "With --page: nautical miles from the page to the nearer edges (default: 10)")
      ->check(NumberBetween(0.01, 3000, false))
      ->needs(page)
      ->type_name("NM");
  sub->add_flag("--include-uncharted", args->includeUncharted,
                "Also the pages flagged C (\"Don't chart this number\"), which are left out");
  sub->add_option("--size", args->size,
                  "Width and height in points for PDF and SVG, in pixels for PNG (default: "
                  "1100x850)")
      ->type_name("WxH");
  SetFooter(*sub, "", "quillfin chart QF50BOOK.DEM -o spot.png --page 12 --radius 3");
  sub->callback([args, &status] { status = RunChart(*args); });
}

}  // namespace qf::cli
