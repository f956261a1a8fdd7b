// Drawing a laid-out chart with cairo, on a PDF, SVG or image surface.
#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cmath>
#include <numbers>

#include "render/cairo_output.h"
#include "render/chart.h"

namespace qf::render {
namespace {

constexpr double kSymbolRadius = 5;
constexpr double kLabelSize = 9, kGridLabelSize = 9, kTitleSize = 12;

struct Colour {
  double r, g, b;
};
constexpr Colour kSea{0.94, 0.97, 1.0};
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

// Text on a white ground, for labels over lines.
void Boxed(cairo_t* cr, double x, double y, const std::string& text, Colour colour) {
  const double w = TextWidth(cr, text);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_rectangle(cr, x - 1, y - kLabelSize * 0.8, w + 2, kLabelSize);
  cairo_fill(cr);
  Use(cr, colour);
  Text(cr, x, y, text);
}

// Where labels already stand, in cells of a few points, so that a crowded chart keeps its
// labels readable: a label that would overlap another is left out.
class LabelSpace {
 public:
  LabelSpace(double width, double height)
      : columns_(int(width / kCell) + 1),
        rows_(int(height / kCell) + 1),
        taken_(size_t(columns_ * rows_), false) {}

  bool Take(double x, double y, double w, double h) {
    const int c0 = Clamp(int(x / kCell), columns_), c1 = Clamp(int((x + w) / kCell), columns_);
    const int r0 = Clamp(int(y / kCell), rows_), r1 = Clamp(int((y + h) / kCell), rows_);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        if (taken_[size_t(r * columns_ + c)]) return false;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) taken_[size_t(r * columns_ + c)] = true;
    return true;
  }

 private:
  static constexpr double kCell = 4;
  static int Clamp(int v, int n) { return v < 0 ? 0 : v >= n ? n - 1 : v; }
  int columns_, rows_;
  std::vector<bool> taken_;
};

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

void DrawContours(cairo_t* cr, const ChartModel& chart, LabelSpace& space) {
  cairo_set_line_width(cr, 0.8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const Contour& c : chart.contours) {
    Use(cr, kTd[c.td - 1]);
    for (size_t k = 0; k < c.line.size(); ++k)
      (k == 0 ? cairo_move_to : cairo_line_to)(cr, c.line[k].x, c.line[k].y);
    cairo_stroke(cr);
  }
  cairo_set_font_size(cr, kLabelSize);
  for (const Contour& c : chart.contours) {
    if (c.line.size() < 8) continue;  // a scrap in a corner
    // Labels at a third of the way along, TD2 at two thirds, so the two sets stand apart.
    const Point at = c.line[c.line.size() * size_t(c.td) / 3];
    const double w = TextWidth(cr, c.label);
    const double x = at.x - w / 2, y = at.y + kLabelSize * 0.35;
    if (x < chart.left || x + w > chart.right || y - kLabelSize < chart.top || y > chart.bottom)
      continue;
    if (space.Take(x, y - kLabelSize, w, kLabelSize)) Boxed(cr, x, y, c.label, kTd[c.td - 1]);
  }
}

void DrawPages(cairo_t* cr, const ChartModel& chart, LabelSpace& space) {
  for (const ChartSymbol& s : chart.symbols) {
    Symbol(cr, s.type, s.at, kSymbol);
    if (s.page == chart.centrePage) {
      cairo_arc(cr, s.at.x, s.at.y, kSymbolRadius * 2.2, 0, 2 * std::numbers::pi);
      Use(cr, kInk);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
  }
  cairo_set_font_size(cr, kLabelSize);
  for (const ChartSymbol& s : chart.symbols) {
    const double x = s.at.x + kSymbolRadius + 2, y = s.at.y + kLabelSize * 0.35;
    const double w = TextWidth(cr, s.label);
    if (x + w > chart.right) continue;
    if (space.Take(x, y - kLabelSize, w, kLabelSize)) Boxed(cr, x, y, s.label, kInk);
  }
}

void DrawScaleAndNorth(cairo_t* cr, const ChartModel& chart) {
  // Scale bar: four alternate blocks, bottom left.
  const double x0 = chart.left + 14, y0 = chart.bottom - 22, h = 5;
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
  char text[48];
  std::snprintf(text, sizeof text, "%g NM", chart.scaleNm);
  cairo_set_font_size(cr, kLabelSize);
  Text(cr, x0, y0 + h + kLabelSize + 2, "0");
  Text(cr, x0 + chart.scaleLength - TextWidth(cr, text) / 2, y0 + h + kLabelSize + 2, text);

  // North arrow, top right: Mercator keeps north straight up.
  const double nx = chart.right - 24, ny = chart.top + 16, len = 26;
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

void DrawLegend(cairo_t* cr, const ChartModel& chart) {
  std::vector<std::pair<int, std::string>> rows;  // symbol type (-1, -2: a TD line) and text
  if (!chart.contours.empty()) {
    rows.push_back({-1, chart.td1Name});
    rows.push_back({-2, chart.td2Name});
  }
  for (int t : chart.types) rows.push_back({t, t == 0 ? "Waypoint" : StructureLegendName(t)});
  cairo_set_font_size(cr, kLabelSize);
  double w = 0;
  for (const auto& r : rows) w = std::max(w, TextWidth(cr, r.second));
  const double rowH = 13, boxW = w + 34, boxH = rows.size() * rowH + 8;
  const double x0 = chart.right - boxW - 8, y0 = chart.bottom - boxH - 8;
  cairo_rectangle(cr, x0, y0, boxW, boxH);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_fill_preserve(cr);
  Use(cr, kInk);
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
  double y = y0 + 4 + rowH / 2;
  for (const auto& [type, text] : rows) {
    if (type < 0) {
      Use(cr, kTd[-type - 1]);
      cairo_set_line_width(cr, 1.2);
      cairo_move_to(cr, x0 + 6, y);
      cairo_line_to(cr, x0 + 22, y);
      cairo_stroke(cr);
    } else {
      Symbol(cr, type, {x0 + 14, y}, kKey);
    }
    Use(cr, kInk);
    Text(cr, x0 + 28, y + kLabelSize * 0.35, text);
    y += rowH;
  }
}

void Draw(cairo_t* cr, const ChartModel& chart, cairo_font_face_t* font) {
  cairo_set_font_face(cr, font);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_rectangle(cr, chart.left, chart.top, chart.right - chart.left, chart.bottom - chart.top);
  Use(cr, kSea);
  cairo_fill(cr);
  DrawGraticule(cr, chart);

  LabelSpace space(chart.width, chart.height);
  cairo_save(cr);
  cairo_rectangle(cr, chart.left, chart.top, chart.right - chart.left, chart.bottom - chart.top);
  cairo_clip(cr);
  DrawContours(cr, chart, space);
  DrawPages(cr, chart, space);
  cairo_restore(cr);

  cairo_rectangle(cr, chart.left, chart.top, chart.right - chart.left, chart.bottom - chart.top);
  Use(cr, kInk);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  DrawScaleAndNorth(cr, chart);
  DrawLegend(cr, chart);
  cairo_set_font_size(cr, kTitleSize);
  Use(cr, kInk);
  Text(cr, chart.left, chart.top - 14, chart.title);
}

}  // namespace

bool DrawChart(const ChartModel& chart, ChartFormat format, std::string& bytes,
               std::string& error) {
  FontFace font = LoadMonospaceFont(error);
  if (!font) return false;
  bytes.clear();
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
    Draw(cr.get(), chart, font.get());
    error = CairoError(surface.get(), cr.get());
  }
  if (error.empty() && format == ChartFormat::kPng) {
    const cairo_status_t status =
        cairo_surface_write_to_png_stream(surface.get(), AppendToString, &bytes);
    if (status != CAIRO_STATUS_SUCCESS) error = cairo_status_to_string(status);
  }
  cairo_surface_finish(surface.get());
  if (error.empty()) error = CairoError(surface.get());
  return error.empty();
}

}  // namespace qf::render
