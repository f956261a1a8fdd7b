// The chart of a book: its layout on the TD lines, and the three files cairo writes, read back
// by pugixml, libpng (through cairo) and pdfinfo.
#include "render/chart.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <set>
#include <string>

#include "cli/book_on_path.h"
#include "cli/run_cli.h"
#include "loran/loran.h"
#include "state/book_fixture.h"

namespace qf::render {
namespace {

class ChartTest : public BookTest {
 protected:
  // A page at a packed position (degrees + minutes/100, west positive).
  static WaypointRecord At(std::string name, double latitude, double longitude, int type = 0) {
    WaypointRecord p = Page(std::move(name));
    p.latitude = latitude;
    p.longitude = longitude;
    p.structureType = int16_t(type);
    return p;
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // The pages of the book written with them, as the chart reads them.
  ChartBook Read(const std::vector<WaypointRecord>& pages) {
    WriteBook(pages);
    Book opened(ctx);
    EXPECT_TRUE(opened.OpenBook(Book::Access::kRead).ok());
    auto b = ReadChartBook(opened, BookFile());
    EXPECT_TRUE(b.has_value());
    return b ? *b : ChartBook{};
  }
  ChartModel Build(const std::vector<WaypointRecord>& pages, ChartOptions options = {}) {
    std::string warning;
    auto chart = BuildChart(Read(pages), options, warning);
    EXPECT_TRUE(chart.has_value()) << chart.error().reason;
    EXPECT_EQ(warning, "");
    return chart ? *chart : ChartModel{};
  }
  std::string Failure(const std::vector<WaypointRecord>& pages, ChartOptions options = {}) {
    std::string warning;
    auto chart = BuildChart(Read(pages), options, warning);
    return chart ? "" : chart.error().reason;
  }
  // The sample book as the chart reads it.
  static ChartBook SampleBook() {
    auto opened = cli::BookOnPath::Open(std::string(QF_SOURCE_DIR) + "/data/QF50BOOK.DEM",
                                        Book::Access::kRead, Book::Notes::kNo);
    EXPECT_TRUE(opened.has_value());
    if (!opened) return {};
    auto b = ReadChartBook((*opened)->book(), "QF50BOOK.DEM");
    EXPECT_TRUE(b.has_value());
    return b ? *b : ChartBook{};
  }
};

bool Crosses(Point a, Point b, Point c, Point d) {
  auto side = [](Point p, Point q, Point r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

bool LineCrosses(const Contour& c, Point a, Point b) {
  for (size_t k = 1; k < c.line.size(); ++k)
    if (Crosses(c.line[k - 1], c.line[k], a, b)) return true;
  return false;
}

TEST_F(ChartTest, OnePageSitsInTheMiddleOfAFullChart) {
  ChartModel chart = Build({At("LONE REEF", 27.30, 83.00, 9)});
  ASSERT_EQ(chart.symbols.size(), 1u);
  EXPECT_EQ(chart.symbols[0].label, "1 LONE REEF");
  EXPECT_EQ(chart.symbols[0].type, 9);
  EXPECT_NEAR(chart.symbols[0].at.x, (chart.left + chart.right) / 2, 0.5);
  EXPECT_NEAR(chart.symbols[0].at.y, (chart.top + chart.bottom) / 2, 0.5);
  EXPECT_EQ(chart.types, std::vector<int>{9});

  int meridians = 0, parallels = 0;
  bool labelled = false;
  for (const GridLine& g : chart.graticule) {
    (g.meridian ? meridians : parallels)++;
    labelled = labelled || g.label == "27\u00b030'N" || g.label == "83\u00b000'W";
  }
  EXPECT_GE(meridians, 2);
  EXPECT_GE(parallels, 2);
  EXPECT_TRUE(labelled) << "a line through the page's own minute, labelled";
  EXPECT_GT(chart.scaleNm, 0);
  EXPECT_LE(chart.scaleLength, (chart.right - chart.left) / 4);
  bool td[3] = {};
  for (const Contour& c : chart.contours) td[c.td] = true;
  EXPECT_TRUE(td[1] && td[2]) << "TD1 and TD2 lines";
}

TEST_F(ChartTest, AContourPassesBetweenPagesExactlyWhenItsValueLiesBetweenTheirs) {
  const WaypointRecord a = At("WEST", 27.30, 83.02), b = At("EAST", 27.31, 82.58);
  ChartModel chart = Build({a, b});
  ASSERT_EQ(chart.symbols.size(), 2u);
  TripletGeometry g;
  ASSERT_EQ(SetUpTriplet(g, 0, "7980WY"), TripletStatus::kOk);
  double tdA[2], tdB[2];
  PositionToTd(g, a.latitude, a.longitude, tdA[0], tdA[1]);
  PositionToTd(g, b.latitude, b.longitude, tdB[0], tdB[1]);
  int between[3] = {};
  for (const Contour& c : chart.contours) {
    const double lo = std::min(tdA[c.td - 1], tdB[c.td - 1]);
    const double hi = std::max(tdA[c.td - 1], tdB[c.td - 1]);
    const bool inside = c.level > lo && c.level < hi;
    between[c.td] += inside;
    EXPECT_EQ(LineCrosses(c, chart.symbols[0].at, chart.symbols[1].at), inside)
        << "TD" << c.td << " " << c.label << " between " << lo << " and " << hi;
  }
  EXPECT_GT(between[1], 0) << "the pages straddle a TD1 line";
  EXPECT_GT(between[2], 0) << "and a TD2 line";
}

// Pages either side of the equator and of the 180th meridian: one chart across both, whose
// lines on them carry no hemisphere.
TEST_F(ChartTest, TheEquatorAndTheDatelineAreLabelledWithoutHemisphere) {
  ChartModel chart = Build({At("NORTH EAST", 0.05, -179.55), At("SOUTH WEST", -0.05, 179.55)});
  ASSERT_EQ(chart.symbols.size(), 2u);
  EXPECT_LT(chart.symbols[0].at.x, chart.symbols[1].at.x) << "east of the 180th on the left";
  std::set<std::string> labels;
  for (const GridLine& g : chart.graticule) labels.insert(g.label);
  EXPECT_TRUE(labels.count("0\u00b000'")) << "the equator";
  EXPECT_TRUE(labels.count("180\u00b000'")) << "the 180th meridian";
  for (const char* wrong : {"0\u00b000'N", "0\u00b000'S", "180\u00b000'E", "180\u00b000'W"})
    EXPECT_FALSE(labels.count(wrong)) << wrong;
}

TEST_F(ChartTest, ACentrePageAndItsRadius) {
  const std::vector<WaypointRecord> pages = {At("NEAR", 27.30, 83.00, 2), At("NO FIX", 0, 0),
                                             At("CLOSE", 27.32, 83.01, 5), At("FAR", 28.30, 83.00)};
  ChartOptions options;
  options.centrePage = 1;
  options.radiusNm = 5;
  ChartModel chart = Build(pages, options);
  ASSERT_EQ(chart.symbols.size(), 2u)
      << "the page 60 NM off and the one without a position stay off";
  EXPECT_EQ(chart.symbols[0].page, 1);
  EXPECT_EQ(chart.symbols[1].page, 3);
  EXPECT_EQ(chart.types, (std::vector<int>{2, 5}));
  // Five miles to the nearer edges: the frame is ten miles high, a minute of latitude a mile.
  double north, south, lon;
  chart.Unproject({chart.left, chart.top}, north, lon);
  chart.Unproject({chart.left, chart.bottom}, south, lon);
  EXPECT_NEAR((north - south) * 60, 10, 0.01);

  options.centrePage = 2;
  EXPECT_EQ(Failure(pages, options), "QF50BOOK.TST: page 2 has no position");
  options.centrePage = 5;
  EXPECT_EQ(Failure(pages, options), "QF50BOOK.TST: there is no page 5 (the book has 4 pages)");
}

TEST_F(ChartTest, BooksWithNothingToChartAreRefused) {
  EXPECT_EQ(Failure({At("A", 0, 0), At("B", 0, 0)}),
            "QF50BOOK.TST: no page has a position, so there is nothing to chart");
  EXPECT_EQ(Failure({}), "QF50BOOK.TST: no page has a position, so there is nothing to chart");
  // Files that are no book, or none at all, are refused by name.
  WriteBytes("QF50BOOK.BAD", std::vector<uint8_t>(128, 'x'));
  const struct {
    std::string path, reason;
  } refused[] = {
      {Path("QF50BOOK.BAD"), "is not a Quillfin data book"},
      {Path("QF50BOOK.ZZZ"), Path("QF50BOOK.ZZZ") + " does not exist"},
      {dir.string(), "is not named like a book"},
  };
  for (const auto& t : refused) {
    cli::Outcome r = cli::RunWith({"chart", t.path.c_str(), "-o", Path("r.pdf").c_str()});
    EXPECT_EQ(r.status, cli::kExitFailure) << t.path;
    EXPECT_NE(r.err.find(t.reason), std::string::npos) << r.err;
  }
  EXPECT_FALSE(FileExists("r.pdf"));

  // On the command line: the reason, and no file.
  const std::string book = Path(BookFile()), out = Path("c.pdf");
  cli::Outcome r = cli::RunWith({"chart", book.c_str(), "-o", out.c_str()});
  EXPECT_EQ(r.status, cli::kExitFailure);
  EXPECT_NE(r.err.find("nothing to chart"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Flag C in Flag1 or Flag2 (any case) means "Don't chart this number"; Flag3 means nothing.
TEST_F(ChartTest, PagesFlaggedCAreLeftOutUnlessAsked) {
  WaypointRecord a = At("OPEN", 27.3, 82.4), b = At("SECRET", 27.35, 82.45),
                 c = At("MINE", 27.4, 82.5), d = At("THIRD FLAG", 27.45, 82.55);
  b.flags = "C    ";
  c.flags = " c   ";
  d.flags = "  C  ";
  auto pages = [](const ChartModel& m) {
    std::set<int> shown;
    for (const ChartSymbol& s : m.symbols) shown.insert(s.page);
    return shown;
  };
  ChartModel chart = Build({a, b, c, d});
  EXPECT_EQ(pages(chart), (std::set<int>{1, 4}));
  EXPECT_EQ(chart.uncharted, 2);
  chart = Build({a, b, c, d}, {.includeUncharted = true});
  EXPECT_EQ(pages(chart), (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(chart.uncharted, 0);
  EXPECT_EQ(Failure({b, c}),
            "QF50BOOK.TST: every page with a position is flagged C (not to be charted); "
            "--include-uncharted takes them");

  // The command line says how many it left out, and takes them when asked.
  WriteBook({a, b, c, d});
  const std::string book = Path(BookFile()), out = Path("c.svg");
  cli::Outcome r = cli::RunWith({"chart", book.c_str(), "-o", out.c_str()});
  EXPECT_EQ(r.status, cli::kExitOk) << r.err;
  EXPECT_NE(r.err.find("2 pages flagged C (not to be charted) left out"), std::string::npos)
      << r.err;
  r = cli::RunWith({"chart", book.c_str(), "-o", out.c_str(), "--include-uncharted"});
  EXPECT_EQ(r.status, cli::kExitOk) << r.err;
  EXPECT_EQ(r.err.find("flagged C"), std::string::npos) << r.err;
}

bool Overlap(const ChartBox& a, const ChartBox& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The sample book has pages a few miles apart in a chart of 150: each page keeps its label,
// beside it rather than dropped, and no label covers another, the scale bar or the legend.
TEST_F(ChartTest, EveryPageOfTheSampleBookIsLabelledAndNoLabelCoversAnother) {
  const ChartBook b = SampleBook();
  std::string warning;
  for (const int centre : {0, 8}) {
    SCOPED_TRACE(centre);
    auto built = BuildChart(b, {.centrePage = centre, .radiusNm = 3}, warning);
    ASSERT_TRUE(built.has_value()) << built.error().reason;
    const ChartModel& chart = *built;
    auto laid = LayOutLabels(chart);
    ASSERT_TRUE(laid.has_value()) << laid.error().reason;
    const ChartLabels& placed = *laid;
    std::set<std::string> pages, lines;
    for (const ChartLabel& l : placed.labels) {
      (l.td == 0 ? pages : lines).insert(l.text);
      EXPECT_TRUE(l.box.x >= chart.left && l.box.x + l.box.w <= chart.right &&
                  l.box.y >= chart.top && l.box.y + l.box.h <= chart.bottom)
          << l.text;
      for (const ChartBox& f : placed.furniture) EXPECT_FALSE(Overlap(l.box, f)) << l.text;
      for (const ChartLabel& m : placed.labels)
        EXPECT_TRUE(&m == &l || !Overlap(l.box, m.box)) << l.text << " and " << m.text;
      for (const ChartSymbol& s : chart.symbols)
        EXPECT_FALSE(Overlap(l.box, {s.at.x - 4, s.at.y - 4, 8, 8})) << l.text << " on " << s.label;
    }
    for (const ChartSymbol& s : chart.symbols) EXPECT_TRUE(pages.count(s.label)) << s.label;
    EXPECT_GE(lines.size(), 8u) << "TD lines labelled";
  }
}

// At the smallest size the title is set smaller to stay on the chart, and a legend taller than
// the frame has room for is left out rather than drawn off the top.
TEST_F(ChartTest, ASmallChartKeepsItsTitleAndLegendOnThePage) {
  const ChartBook b = SampleBook();
  std::string warning;
  for (const auto& [width, height] : {std::pair{300.0, 200.0}, {1100.0, 850.0}}) {
    SCOPED_TRACE(width);
    auto built = BuildChart(b, {.width = width, .height = height}, warning);
    ASSERT_TRUE(built.has_value()) << built.error().reason;
    const ChartModel& chart = *built;
    auto laid = LayOutLabels(chart);
    ASSERT_TRUE(laid.has_value()) << laid.error().reason;
    const ChartLabels& placed = *laid;
    EXPECT_GE(placed.title.x, 0);
    EXPECT_LE(placed.title.x + placed.title.w, width);
    EXPECT_GE(placed.title.y, 0);
    for (const ChartBox& f : placed.furniture)
      if (f.w > 0) {
        EXPECT_TRUE(f.x >= chart.left && f.x + f.w <= chart.right && f.y >= chart.top &&
                    f.y + f.h <= chart.bottom)
            << f.x << "," << f.y << " " << f.w << "x" << f.h;
      }
    EXPECT_EQ(placed.furniture.back().w > 0, width > 1000) << "the legend";
  }
}

TEST_F(ChartTest, SvgPngAndPdfAsTheirReadersSeeThem) {
  WriteBook({At("ONE", 27.30, 83.00, 1), At("TWO", 27.34, 82.55, 6), At("THREE", 27.20, 82.50),
             At("FOUR", 27.25, 83.05, 9)});
  const std::string book = Path(BookFile());

  const std::string svg = Path("chart.svg");
  cli::Outcome r = cli::RunWith({"chart", book.c_str(), "-o", svg.c_str()});
  ASSERT_EQ(r.status, cli::kExitOk) << r.err;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(svg.c_str())) << "valid XML";
  EXPECT_STREQ(doc.document_element().name(), "svg");
  EXPECT_STREQ(doc.document_element().attribute("width").value(), "1100pt");
  // kSymbolRed is the fill of the page symbols and of nothing else.
  int symbols = 0;
  for (pugi::xpath_node n : doc.select_nodes("//*[local-name()='path']"))
    symbols += std::string(n.node().attribute("style").value()).find("fill:rgb(80%,0%,0%)") !=
               std::string::npos;
  EXPECT_EQ(symbols, 4) << "one symbol per page";

  const std::string png = Path("chart.PNG");
  r = cli::RunWith({"chart", book.c_str(), "-o", png.c_str(), "--size", "640x480"});
  ASSERT_EQ(r.status, cli::kExitOk) << r.err;
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), 640);
  EXPECT_EQ(cairo_image_surface_get_height(image), 480);
  cairo_surface_destroy(image);

  const std::string pdf = Path("chart.pdf");
  r = cli::RunWith({"chart", book.c_str(), "-o", pdf.c_str(), "--page", "2", "--radius", "3"});
  ASSERT_EQ(r.status, cli::kExitOk) << r.err;
  FILE* info = ::popen(("pdfinfo '" + pdf + "'").c_str(), "r");
  std::string text(4096, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), info));
  EXPECT_EQ(::pclose(info), 0) << text;
  EXPECT_NE(text.find("Pages:           1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Page size:       1100 x 850 pts"), std::string::npos) << text;

  struct Wrong {
    std::vector<const char*> args;
    const char* says;
  };
  const Wrong wrongs[] = {
      {{"-o", "chart.jpg"}, "must end in .pdf, .svg or .png"},
      {{"--radius", "3"}, "--radius"},
      {{"--size", "10x10"}, "--size 10x10"},
  };
  for (const Wrong& w : wrongs) {
    std::vector<const char*> args = {"chart", book.c_str()};
    args.insert(args.end(), w.args.begin(), w.args.end());
    r = cli::RunWith(args);
    EXPECT_EQ(r.status, cli::kExitUsage) << w.says;
    EXPECT_NE(r.err.find(w.says), std::string::npos) << r.err;
  }
}

// The coast as a machine with only the coarse resolutions sees it, whatever else is installed,
// so that every machine draws the same chart.
class CoastChartTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    const std::string from = "/usr/share/gmt-gshhg/";
    std::filesystem::create_directories(dir / "coast");
    for (const char* r : {"c", "l", "i"}) {
      const std::string name = std::string("binned_GSHHS_") + r + ".nc";
      std::filesystem::create_symlink(from + name, dir / "coast" / name);
    }
    ::setenv("QUILLFIN_GSHHG_DIR", (dir / "coast").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QUILLFIN_GSHHG_DIR");
    ChartTest::TearDown();
  }
};

TEST_F(CoastChartTest, TheSampleBookShowsTheFloridaCoast) {
  const std::string png = Path("sample.png");
  cli::Outcome r = cli::RunWith(
      {"chart", (std::string(QF_SOURCE_DIR) + "/data/QF50BOOK.DEM").c_str(), "-o", png.c_str()});
  ASSERT_EQ(r.status, cli::kExitOk) << r.err;
  EXPECT_EQ(r.err.find("coast"), std::string::npos) << r.err;
  // The same layout as the file's, to find the pixels of two places.
  std::string warning;
  auto built = BuildChart(SampleBook(), {}, warning);
  ASSERT_TRUE(built.has_value()) << built.error().reason;
  const ChartModel& chart = *built;
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(image);
  auto rgb = [&](double lat, double lon) {
    const Point p = chart.Project(lat, lon);
    const unsigned char* row =
        cairo_image_surface_get_data(image) + int(p.y) * cairo_image_surface_get_stride(image);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[int(p.x)];
    return std::array<int, 3>{int(pixel >> 16 & 255), int(pixel >> 8 & 255), int(pixel & 255)};
  };
  // The land and sea colours, give or take the rounding to 8 bits.
  auto is = [](std::array<int, 3> c, double r, double g, double b) {
    return std::abs(c[0] - r * 255) < 1.5 && std::abs(c[1] - g * 255) < 1.5 &&
           std::abs(c[2] - b * 255) < 1.5;
  };
  EXPECT_TRUE(is(rgb(27.45, -82.15), 0.93, 0.89, 0.78)) << "east of Sarasota, inland";
  EXPECT_TRUE(is(rgb(26.80, -83.40), 0.94, 0.97, 1.0)) << "the Gulf off Boca Grande";
  cairo_surface_destroy(image);
}

TEST_F(CoastChartTest, APageOnLandIsListed) {
  WriteBook({At("REEF", 27.30, 83.00), At("TYPO", 27.3000, 82.1000), At("BAY", 27.4000, 82.3600)});
  const std::string book = Path(BookFile());
  cli::Outcome r = cli::RunWith({"chart", book.c_str(), "-o", Path("c.svg").c_str()});
  ASSERT_EQ(r.status, cli::kExitOk) << r.err;
  EXPECT_EQ(r.out, "page 2 TYPO lies on land: 27.50000 N, 82.16667 W\n");

  // Without coastline data the chart is drawn on blank sea, and says so.
  std::filesystem::remove_all(dir / "coast");
  std::filesystem::create_directories(dir / "coast");
  r = cli::RunWith({"chart", book.c_str(), "-o", Path("d.svg").c_str()});
  EXPECT_EQ(r.status, cli::kExitOk) << r.err;
  EXPECT_NE(r.err.find("no coastline data in " + (dir / "coast").string()), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("the chart has no coast"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(std::filesystem::exists(Path("d.svg")));
}

}  // namespace
}  // namespace qf::render
