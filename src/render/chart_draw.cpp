// Drawing a laid-out chart with cairo, on a PDF, SVG or image surface.
#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/cairo_output.h"
#include "render/chart.h"

namespace qf::render {
namespace {

constexpr double kSymbolRadius = 5, kRingRadius = kSymbolRadius * 2.2;
constexpr double kLabelSize = 9, kGridLabelSize = 9, kTitleSize = 12;

struct Colour {
  double r, g, b;
};
constexpr Colour kSea{0.94, 0.97, 1.0};
constexpr Colour kLand{0.93, 0.89, 0.78};
constexpr Colour kShore{0.45, 0.4, 0.3};
constexpr Colour kGrid{0.55, 0.6, 0.65};
constexpr Colour kTd[2] = {{0.1, 0.3, 0.8}, {0.7, 0.1, 0.6}};
constexpr Colour kSymbol{kSymbolRed, 0, 0};
constexpr Colour kKey{0.3, 0.3, 0.3};  // symbols of the legend, apart from the pages
constexpr Colour kInk{0, 0, 0};

void Use(cairo_t* cr, Colour c) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void Polygon(cairo_t* cr, Point at, std::initializer_list<Point> points) {
  bool first = true;
  for (Point p : points) {
    if (first)
      cairo_move_to(cr, at.x + p.x, at.y + p.y);
    else
      cairo_line_to(cr, at.x + p.x, at.y + p.y);
    first = false;
  }
  cairo_close_path(cr);
}

// One filled path per symbol, a shape for each structure type.
void Symbol(cairo_t* cr, int type, Point at, Colour colour) {
  const double r = kSymbolRadius, w = r * 0.35;
  cairo_new_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  switch (type) {
    case 1:  // depression: a ring
      cairo_arc(cr, at.x, at.y, r, 0, 2 * std::numbers::pi);
      cairo_new_sub_path(cr);
      cairo_arc(cr, at.x, at.y, r * 0.5, 0, 2 * std::numbers::pi);
      break;
    case 2:  // dropoff or ledge
      Polygon(cr, at, {{0, -r}, {r, r * 0.8}, {-r, r * 0.8}});
      break;
    case 3:  // mound or rocks
      Polygon(cr, at,
              {{-w, -r},
               {w, -r},
               {w, -w},
               {r, -w},
               {r, w},
               {w, w},
               {w, r},
               {-w, r},
               {-w, w},
               {-r, w},
               {-r, -w},
               {-w, -w}});
      break;
    case 4:  // undercut or cave
      cairo_rectangle(cr, at.x - r * 0.8, at.y - r * 0.8, r * 1.6, r * 1.6);
      break;
    case 5:  // pass or inlet
      Polygon(cr, at, {{0, -r}, {r, 0}, {0, r}, {-r, 0}});
      break;
    case 6: {  // landmark: a star
      cairo_move_to(cr, at.x, at.y - r);
      for (int k = 1; k < 10; ++k) {
        const double a = k * std::numbers::pi / 5, len = k % 2 ? r * 0.45 : r;
        cairo_line_to(cr, at.x + len * std::sin(a), at.y - len * std::cos(a));
      }
      cairo_close_path(cr);
      break;
    }
    case 7: {  // manmade obstruction: a cross turned on its corner
      const double d = w * std::numbers::sqrt2, e = r * 0.85;
      Polygon(cr, at,
              {{0, -d},
               {e - d, -e},
               {e, -e + d},
               {d, 0},
               {e, e - d},
               {e - d, e},
               {0, d},
               {-e + d, e},
               {-e, e - d},
               {-d, 0},
               {-e, -e + d},
               {-e + d, -e}});
      break;
    }
    case 8:  // navigation aid
      Polygon(cr, at, {{-r, -r * 0.8}, {r, -r * 0.8}, {0, r}});
      break;
    case 9:  // wreck: a hull and three masts
      cairo_rectangle(cr, at.x - r, at.y, 2 * r, r * 0.4);
      for (double x : {-0.6, -0.1, 0.4}) cairo_rectangle(cr, at.x + x * r, at.y - r, r * 0.2, r);
      break;
    default:  // no structure given
      cairo_arc(cr, at.x, at.y, r * 0.55, 0, 2 * std::numbers::pi);
      break;
  }
  Use(cr, colour);
  cairo_fill(cr);
}

double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

void Text(cairo_t* cr, double x, double y, const std::string& text) {
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// The label texts sit on a white ground a little wider than their letters.
constexpr double kAscent = 0.8, kGround = 1;

ChartBox LabelBox(cairo_t* cr, double x, double baseline, const std::string& text) {
  return {x - kGround, baseline - kLabelSize * kAscent, TextWidth(cr, text) + 2 * kGround,
          kLabelSize};
}

bool Overlap(const ChartBox& a, const ChartBox& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const ChartBox& b, const ChartModel& chart) {
  return b.x >= chart.left && b.x + b.w <= chart.right && b.y >= chart.top &&
         b.y + b.h <= chart.bottom;
}

// What stands on the chart so far, filed by cells of the chart so that a book of thousands of
// pages is labelled in a moment: a box is taken only where it overlaps nothing.
class LabelSpace {
 public:
  LabelSpace(double width, double height)
      : columns_(int(width / kCell) + 1),
        rows_(int(height / kCell) + 1),
        cells_(size_t(columns_ * rows_)) {}

  bool Free(const ChartBox& b) {
    return Visit(b, [&](std::vector<size_t>& cell) {
      return std::none_of(cell.begin(), cell.end(),
                          [&](size_t k) { return Overlap(boxes_[k], b); });
    });
  }
  void Add(const ChartBox& b) {
    Visit(b, [&](std::vector<size_t>& cell) {
      cell.push_back(boxes_.size());
      return true;
    });
    boxes_.push_back(b);
  }
  bool Take(const ChartBox& b) {
    if (!Free(b)) return false;
    Add(b);
    return true;
  }

 private:
  static constexpr double kCell = 32;
  static int Clamp(int v, int n) { return v < 0 ? 0 : v >= n ? n - 1 : v; }
  // Calls `f` on each cell under the box until it returns false.
  template <class F>
  bool Visit(const ChartBox& b, F f) {
    const int c0 = Clamp(int(b.x / kCell), columns_),
              c1 = Clamp(int((b.x + b.w) / kCell), columns_);
    const int r0 = Clamp(int(b.y / kCell), rows_), r1 = Clamp(int((b.y + b.h) / kCell), rows_);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        if (!f(cells_[size_t(r * columns_ + c)])) return false;
    return true;
  }
  int columns_, rows_;
  std::vector<std::vector<size_t>> cells_;
  std::vector<ChartBox> boxes_;
};

// The scale bar, bottom left, the north arrow, top right, and the legend, bottom right.
struct Furniture {
  double scaleX, scaleY, scaleH = 5;
  double northX, northY, northLength = 26;
  ChartBox legend;                                      // empty when the frame has no room for it
  std::vector<std::pair<int, std::string>> legendRows;  // symbol type (-1, -2: a TD line), text
  double titleSize = kTitleSize;  // smaller on a narrow chart, so the title stays on it
  ChartBox title;
};
constexpr double kLegendRow = 13;

Furniture FurnitureOf(cairo_t* cr, const ChartModel& chart) {
  Furniture f;
  f.scaleX = chart.left + 14, f.scaleY = chart.bottom - 22;
  f.northX = chart.right - 24, f.northY = chart.top + 16;
  if (!chart.contours.empty()) {
    f.legendRows.push_back({-1, chart.td1Name});
    f.legendRows.push_back({-2, chart.td2Name});
  }
  for (int t : chart.types)
    f.legendRows.push_back({t, t == 0 ? "Waypoint" : StructureLegendName(t)});
  cairo_set_font_size(cr, kLabelSize);
  double w = 0;
  for (const auto& r : f.legendRows) w = std::max(w, TextWidth(cr, r.second));
  const double boxW = w + 34, boxH = double(f.legendRows.size()) * kLegendRow + 8;
  // The legend keeps clear of the north arrow and leaves half the frame's width to the map.
  if (boxW <= (chart.right - chart.left) / 2 &&
      boxH + 16 <= chart.bottom - f.northY - f.northLength - 20)
    f.legend = {chart.right - boxW - 8, chart.bottom - boxH - 8, boxW, boxH};
  else
    f.legendRows.clear();

  cairo_set_font_size(cr, kTitleSize);
  const double room = chart.width - chart.left - 4, titleW = TextWidth(cr, chart.title);
  if (titleW > room) f.titleSize = kTitleSize * room / titleW;
  f.title = {chart.left, chart.top - 14 - f.titleSize * kAscent, titleW * f.titleSize / kTitleSize,
             f.titleSize};
  return f;
}

std::string ScaleText(const ChartModel& chart) {
  char text[48];
  std::snprintf(text, sizeof text, "%g NM", chart.scaleNm);
  return text;
}

std::vector<ChartBox> FurnitureBoxes(cairo_t* cr, const ChartModel& chart, const Furniture& f) {
  cairo_set_font_size(cr, kLabelSize);
  const double textW = TextWidth(cr, ScaleText(chart));
  return {
      {f.scaleX - 4, f.scaleY - 4, chart.scaleLength + textW / 2 + 8, f.scaleH + kLabelSize + 8},
      {f.northX - 10, f.northY - 4, 20, f.northLength + 20},
      f.legend};  // an empty legend overlaps nothing
}

// Page labels first, each tried right, left, above and below its symbol; then a label on each
// TD line at the first of a few places along it with room.
std::vector<ChartLabel> PlaceLabels(cairo_t* cr, const ChartModel& chart, const Furniture& f) {
  LabelSpace space(chart.width, chart.height);
  for (const ChartBox& b : FurnitureBoxes(cr, chart, f)) space.Add(b);
  for (const ChartSymbol& s : chart.symbols) {
    const double r = s.page == chart.centrePage ? kRingRadius : kSymbolRadius;
    space.Add({s.at.x - r, s.at.y - r, 2 * r, 2 * r});
  }
  std::vector<ChartLabel> labels;
  cairo_set_font_size(cr, kLabelSize);
  for (const ChartSymbol& s : chart.symbols) {
    const double r = (s.page == chart.centrePage ? kRingRadius : kSymbolRadius) + 2;
    const double w = TextWidth(cr, s.label), middle = s.at.y + kLabelSize * 0.35;
    const Point tries[] = {{s.at.x + r, middle},
                           {s.at.x - r - w, middle},
                           {s.at.x - w / 2, s.at.y - r - 2},
                           {s.at.x - w / 2, s.at.y + r + kLabelSize * kAscent}};
    for (Point p : tries) {
      const ChartBox box = LabelBox(cr, p.x, p.y, s.label);
      if (Inside(box, chart) && space.Take(box)) {
        labels.push_back({box, p.y, s.label, 0});
        break;
      }
    }
  }
  for (const Contour& c : chart.contours) {
    if (c.line.size() < 8) continue;  // a scrap in a corner
    // TD1 labels from a third of the way along, TD2 from two thirds, so the two sets stand apart.
    const double along[2][5] = {{1 / 3.0, 1 / 2.0, 1 / 6.0, 2 / 3.0, 5 / 6.0},
                                {2 / 3.0, 1 / 2.0, 5 / 6.0, 1 / 3.0, 1 / 6.0}};
    const double w = TextWidth(cr, c.label);
    for (double t : along[c.td - 1]) {
      const Point at = c.line[size_t(double(c.line.size() - 1) * t)];
      const double baseline = at.y + kLabelSize * 0.35;
      const ChartBox box = LabelBox(cr, at.x - w / 2, baseline, c.label);
      if (Inside(box, chart) && space.Take(box)) {
        labels.push_back({box, baseline, c.label, c.td});
        break;
      }
    }
  }
  return labels;
}

void DrawCoast(cairo_t* cr, const ChartModel& chart) {
  cairo_save(cr);
  cairo_rectangle(cr, chart.left, chart.top, chart.right - chart.left, chart.bottom - chart.top);
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (const ChartBox& b : chart.land) cairo_rectangle(cr, b.x, b.y, b.w, b.h);
  Use(cr, kLand);
  cairo_fill(cr);
  for (const std::vector<Point>& line : chart.shoreline) {
    cairo_move_to(cr, line.front().x, line.front().y);
    for (const Point& p : line) cairo_line_to(cr, p.x, p.y);
  }
  Use(cr, kShore);
  cairo_set_line_width(cr, 0.7);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DrawGraticule(cairo_t* cr, const ChartModel& chart) {
  Use(cr, kGrid);
  cairo_set_line_width(cr, 0.5);
  for (const GridLine& g : chart.graticule) {
    if (g.meridian) {
      cairo_move_to(cr, g.at, chart.top);
      cairo_line_to(cr, g.at, chart.bottom);
    } else {
      cairo_move_to(cr, chart.left, g.at);
      cairo_line_to(cr, chart.right, g.at);
    }
  }
  cairo_stroke(cr);
  Use(cr, kInk);
  cairo_set_font_size(cr, kGridLabelSize);
  for (const GridLine& g : chart.graticule) {
    const double w = TextWidth(cr, g.label);
    if (g.meridian)
      Text(cr, g.at - w / 2, chart.bottom + kGridLabelSize + 4, g.label);
    else
      Text(cr, chart.left - w - 4, g.at + kGridLabelSize * 0.35, g.label);
  }
}

void DrawContours(cairo_t* cr, const ChartModel& chart) {
  cairo_set_line_width(cr, 0.8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const Contour& c : chart.contours) {
    Use(cr, kTd[c.td - 1]);
    for (size_t k = 0; k < c.line.size(); ++k)
      (k == 0 ? cairo_move_to : cairo_line_to)(cr, c.line[k].x, c.line[k].y);
    cairo_stroke(cr);
  }
}

void DrawPages(cairo_t* cr, const ChartModel& chart) {
  for (const ChartSymbol& s : chart.symbols) {
    Symbol(cr, s.type, s.at, kSymbol);
    if (s.page == chart.centrePage) {
      cairo_arc(cr, s.at.x, s.at.y, kRingRadius, 0, 2 * std::numbers::pi);
      Use(cr, kInk);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
  }
}

void DrawLabels(cairo_t* cr, const std::vector<ChartLabel>& labels) {
  cairo_set_font_size(cr, kLabelSize);
  for (const ChartLabel& l : labels) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_rectangle(cr, l.box.x, l.box.y, l.box.w, l.box.h);
    cairo_fill(cr);
    Use(cr, l.td == 0 ? kInk : kTd[l.td - 1]);
    Text(cr, l.box.x + kGround, l.baseline, l.text);
  }
}

void DrawScaleAndNorth(cairo_t* cr, const ChartModel& chart, const Furniture& f) {
  // Scale bar: four alternate blocks.
  const double x0 = f.scaleX, y0 = f.scaleY, h = f.scaleH;
  const double part = chart.scaleLength / 4;
  cairo_set_line_width(cr, 0.8);
  for (int k = 0; k < 4; ++k) {
    cairo_rectangle(cr, x0 + k * part, y0, part, h);
    if (k % 2 == 0) {
      Use(cr, kInk);
      cairo_fill_preserve(cr);
    }
    Use(cr, kInk);
    cairo_stroke(cr);
  }
  const std::string text = ScaleText(chart);
  cairo_set_font_size(cr, kLabelSize);
  Text(cr, x0, y0 + h + kLabelSize + 2, "0");
  Text(cr, x0 + chart.scaleLength - TextWidth(cr, text) / 2, y0 + h + kLabelSize + 2, text);

  // North arrow: Mercator keeps north straight up.
  const double nx = f.northX, ny = f.northY, len = f.northLength;
  cairo_move_to(cr, nx, ny);
  cairo_line_to(cr, nx + 7, ny + len);
  cairo_line_to(cr, nx, ny + len * 0.75);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_move_to(cr, nx, ny);
  cairo_line_to(cr, nx - 7, ny + len);
  cairo_line_to(cr, nx, ny + len * 0.75);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_set_font_size(cr, 12);
  Text(cr, nx - TextWidth(cr, "N") / 2, ny + len + 13, "N");
}

void DrawLegend(cairo_t* cr, const Furniture& f) {
  const ChartBox& box = f.legend;
  if (f.legendRows.empty()) return;
  cairo_set_font_size(cr, kLabelSize);
  cairo_rectangle(cr, box.x, box.y, box.w, box.h);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_fill_preserve(cr);
  Use(cr, kInk);
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
  double y = box.y + 4 + kLegendRow / 2;
  for (const auto& [type, text] : f.legendRows) {
    if (type < 0) {
      Use(cr, kTd[-type - 1]);
      cairo_set_line_width(cr, 1.2);
      cairo_move_to(cr, box.x + 6, y);
      cairo_line_to(cr, box.x + 22, y);
      cairo_stroke(cr);
    } else {
      Symbol(cr, type, {box.x + 14, y}, kKey);
    }
    Use(cr, kInk);
    Text(cr, box.x + 28, y + kLabelSize * 0.35, text);
    y += kLegendRow;
  }
}

void Draw(cairo_t* cr, const ChartModel& chart, cairo_font_face_t* font) {
  cairo_set_font_face(cr, font);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_rectangle(cr, chart.left, chart.top, chart.right - chart.left, chart.bottom - chart.top);
  Use(cr, kSea);
  cairo_fill(cr);
  DrawCoast(cr, chart);
  DrawGraticule(cr, chart);

  const Furniture furniture = FurnitureOf(cr, chart);
  const std::vector<ChartLabel> labels = PlaceLabels(cr, chart, furniture);
  cairo_save(cr);
  cairo_rectangle(cr, chart.left, chart.top, chart.right - chart.left, chart.bottom - chart.top);
  cairo_clip(cr);
  DrawContours(cr, chart);
  DrawPages(cr, chart);
  DrawLabels(cr, labels);
  cairo_restore(cr);

  cairo_rectangle(cr, chart.left, chart.top, chart.right - chart.left, chart.bottom - chart.top);
  Use(cr, kInk);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  DrawScaleAndNorth(cr, chart, furniture);
  DrawLegend(cr, furniture);
  cairo_set_font_size(cr, furniture.titleSize);
  Use(cr, kInk);
  Text(cr, chart.left, chart.top - 14, chart.title);
}

}  // namespace

Expected<ChartLabels> LayOutLabels(const ChartModel& chart) {
  Expected<FontFace> font = LoadMonospaceFont();
  if (!font) return Unexpect(font.error());
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  Cairo cr(cairo_create(surface.get()));
  cairo_set_font_face(cr.get(), font->get());
  const Furniture furniture = FurnitureOf(cr.get(), chart);
  ChartLabels out;
  out.furniture = FurnitureBoxes(cr.get(), chart, furniture);
  out.labels = PlaceLabels(cr.get(), chart, furniture);
  out.title = furniture.title;
  if (std::string error = CairoError(surface.get(), cr.get()); !error.empty())
    return Fail(std::move(error));
  return out;
}

Expected<std::string> DrawChart(const ChartModel& chart, ChartFormat format) {
  Expected<FontFace> font = LoadMonospaceFont();
  if (!font) return Unexpect(font.error());
  std::string bytes, error;
  Surface surface;
  switch (format) {
    case ChartFormat::kPdf:
      surface.reset(
          cairo_pdf_surface_create_for_stream(AppendToString, &bytes, chart.width, chart.height));
      cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "The Quillfin");
      break;
    case ChartFormat::kSvg:
      surface.reset(
          cairo_svg_surface_create_for_stream(AppendToString, &bytes, chart.width, chart.height));
      break;
    case ChartFormat::kPng:
      surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(std::lround(chart.width)),
                                               int(std::lround(chart.height))));
      break;
  }
  {
    Cairo cr(cairo_create(surface.get()));
    Draw(cr.get(), chart, font->get());
    error = CairoError(surface.get(), cr.get());
  }
  if (error.empty() && format == ChartFormat::kPng) {
    const cairo_status_t status =
        cairo_surface_write_to_png_stream(surface.get(), AppendToString, &bytes);
    if (status != CAIRO_STATUS_SUCCESS) error = cairo_status_to_string(status);
  }
  cairo_surface_finish(surface.get());
  if (error.empty()) error = CairoError(surface.get());
  if (!error.empty()) return Fail(std::move(error));
  return bytes;
}

}  // namespace qf::render
