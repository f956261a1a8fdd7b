// The chart of a book: its pages by position on a Mercator chart with a graticule, a scale bar
// and the TD1 and TD2 lines of position of the book's triplet. BuildChart lays it out (pure
// geometry, in output points from the top left); DrawChart draws the layout with cairo.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expected.h"
#include "state/book_file.h"
#include "state/book_records.h"

namespace qf::render {

struct ChartBook {
  std::string name;  // shown in the title
  BookControlRecord control;
  struct Page {
    int number;
    WaypointRecord record;
  };
  std::vector<Page> pages;  // every page of the book, in page order
};

// Every page of an open book, shown in the title as `name`.
Expected<ChartBook, BookError> ReadChartBook(Book& book, std::string name);

struct ChartOptions {
  int centrePage = 0;    // 0: every page with a position
  double radiusNm = 10;  // with a centre page: nautical miles from it to the nearer edges
  double width = 1100;   // points (PDF, SVG) or pixels (PNG)
  double height = 850;
  bool includeUncharted = false;  // pages flagged C are left out unless this is set
};

struct Point {
  double x = 0, y = 0;
};

struct ChartSymbol {
  int page = 0;
  int type = 0;       // structure type 0..9
  std::string label;  // page number and name, UTF-8
  Point at;
  double lat = 0, lon = 0;  // degrees north and east
  bool onLand = false;      // by the chart's coastline
};

struct Contour {
  int td = 1;  // 1 or 2
  double level = 0;
  std::string label;
  std::vector<Point> line;
};

struct GridLine {
  bool meridian = false;  // a meridian is vertical, a parallel horizontal
  double at = 0;          // x of a meridian, y of a parallel
  std::string label;
};

struct ChartBox {
  double x = 0, y = 0, w = 0, h = 0;
};

struct ChartModel {
  double width = 0, height = 0;
  double left = 0, top = 0, right = 0, bottom = 0;  // the map frame
  std::string title;
  std::vector<GridLine> graticule;
  std::vector<Contour> contours;  // empty when the triplet is not in the chain table
  std::vector<ChartSymbol> symbols;
  int centrePage = 0;      // ringed, when the chart is centred on a page
  int uncharted = 0;       // pages flagged C that were left out
  std::vector<int> types;  // structure types shown, ascending, for the legend
  std::string td1Name, td2Name;
  double scaleNm = 0, scaleLength = 0;

  // Land as strips of the map frame, and the shoreline over it (AddCoast).
  std::vector<ChartBox> land;
  std::vector<std::vector<Point>> shoreline;

  // The projection: degrees north and east to output points.
  double centreX = 0, centreY = 0, pointsPerRadian = 1;
  Point Project(double latitude, double eastLongitude) const;
  void Unproject(Point p, double& latitude, double& eastLongitude) const;
};

// The layout, or the reason there is none (no page with a position, no such centre page). A
// triplet missing from the chain table leaves the chart without TD lines and says so in
// `warning`.
Expected<ChartModel> BuildChart(const ChartBook& book, const ChartOptions& options,
                                std::string& warning);

// Land and shoreline of the chart's area, from a coastline of the resolution that suits its
// span, and the pages that lie on land. Without coastline data the chart keeps its blank sea
// and `warning` says so.
void AddCoast(ChartModel& chart, std::string& warning);

enum class ChartFormat { kPdf, kSvg, kPng };
// The format an output file name asks for by its extension, any case.
std::optional<ChartFormat> ChartFormatOf(std::string_view path);

// The bytes of the chart's file, or the reason (no font, a cairo failure).
Expected<std::string> DrawChart(const ChartModel& chart, ChartFormat format);

struct ChartLabel {
  ChartBox box;  // the white ground under the text
  double baseline = 0;
  std::string text;
  int td = 0;  // 1 or 2 on a TD line, 0 beside a page
};
struct ChartLabels {
  std::vector<ChartLabel> labels;
  std::vector<ChartBox> furniture;  // the scale bar, the north arrow and the legend
  ChartBox title;                   // above the frame
};
// Where DrawChart puts the labels: inside the map frame, none over another label, a page
// symbol or the furniture. A label with no room is left out.
Expected<ChartLabels> LayOutLabels(const ChartModel& chart);

// Every page symbol is one filled path in this colour, and nothing else on the chart is.
inline constexpr double kSymbolRed = 0.8;

}  // namespace qf::render
