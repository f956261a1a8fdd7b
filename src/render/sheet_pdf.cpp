#include "render/sheet_pdf.h"

#include <cairo-pdf.h>

#include <algorithm>

#include "render/cairo_output.h"

namespace qf::render {
namespace {

constexpr double kMargin = 36;     // half an inch all round
constexpr double kLinePitch = 12;  // six lines to the inch, as a printer feeds
constexpr double kMinPitch = 0.5;  // a sheet of thousands of lines still fits its page

void DrawSheet(cairo_t* cr, const Sheet& sheet, PaperSize page) {
  const double width = page.width - 2 * kMargin, height = page.height - 2 * kMargin;
  cairo_set_font_size(cr, 1);
  cairo_text_extents_t em;
  cairo_text_extents(cr, "M", &em);
  const double pitch = std::max(
      kMinPitch, std::min(kLinePitch, height / double(std::max<size_t>(sheet.lines.size(), 1))));
  // The font fills the line width, and never a line's height, so lines do not overlap.
  const double size = std::min(width / (sheet.columns * em.x_advance), pitch);
  cairo_set_font_size(cr, size);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  double baseline = kMargin + font.ascent;
  for (const std::u32string& line : sheet.lines) {
    // Each run of characters at its own column: readers that take the text back out keep
    // the columns from the positions.
    const size_t printed = size_t(PrintedWidth(line));
    for (size_t at = 0; at < printed;) {
      if (line[at] == U' ') {
        ++at;
        continue;
      }
      size_t end = line.find(U' ', at);
      if (end == std::u32string::npos || end > printed) end = printed;
      cairo_move_to(cr, kMargin + double(at) * size * em.x_advance, baseline);
      cairo_show_text(cr, ToUtf8(std::u32string_view(line).substr(at, end - at)).c_str());
      at = end;
    }
    baseline += pitch;
  }
}

}  // namespace

PaperSize SizeOf(Paper paper) {
  return paper == Paper::kA4 ? PaperSize{595.276, 841.89} : PaperSize{612, 792};
}

bool SheetsToPdf(const std::vector<Sheet>& sheets, Paper paper, std::string& pdf,
                 std::string& error) {
  std::string font_error;
  FontFace face = LoadMonospaceFont(font_error);
  if (!face) {
    error = font_error;
    return false;
  }
  pdf.clear();
  const PaperSize page = SizeOf(paper);
  Surface surface(
      cairo_pdf_surface_create_for_stream(AppendToString, &pdf, page.width, page.height));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "The Quillfin");
  Cairo cr(cairo_create(surface.get()));
  cairo_set_font_face(cr.get(), face.get());
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  for (const Sheet& sheet : sheets) {
    DrawSheet(cr.get(), sheet, page);
    cairo_show_page(cr.get());
  }
  if (sheets.empty()) cairo_show_page(cr.get());
  error = CairoError(surface.get(), cr.get());
  cr.reset();
  cairo_surface_finish(surface.get());
  if (error.empty()) error = CairoError(surface.get());
  return error.empty();
}

}  // namespace qf::render
