#include "render/sheet_pdf.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "render/cairo_output.h"

namespace qf::render {
namespace {

constexpr double kMargin = 36;     // half an inch all round
constexpr double kLinePitch = 12;  // six lines to the inch, as a printer feeds
constexpr double kMinPitch = 0.5;  // a sheet of thousands of lines still fits its page

// Glyph numbers of the characters drawn so far; the same at every size of the font.
class GlyphTable {
 public:
  unsigned long Of(cairo_scaled_font_t* font, char32_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    const std::string utf8 = ToUtf8(std::u32string_view(&c, 1));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    unsigned long index = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), int(utf8.size()), &glyphs, &count,
                                         nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1)
      index = glyphs[0].index;
    cairo_glyph_free(glyphs);
    return glyphs_[c] = index;
  }

 private:
  std::unordered_map<char32_t, unsigned long> glyphs_;
};

void DrawSheet(cairo_t* cr, const Sheet& sheet, PaperSize page, GlyphTable& table) {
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
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
  const double advance = size * em.x_advance;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
  double baseline = kMargin + font.ascent;
  for (const std::u32string& line : sheet.lines) {
    // Every character at its own column, blanks left out: readers that take the text back
    // out keep the columns from the positions. The text goes along for copying and search.
    glyphs.clear();
    clusters.clear();
    utf8.clear();
    const size_t printed = size_t(PrintedWidth(line));
    for (size_t col = 0; col < printed; ++col) {
      const char32_t c = line[col];
      if (c == U' ' || c == U'\u00A0') continue;
      const std::string bytes = ToUtf8(std::u32string_view(&c, 1));
      utf8 += bytes;
      glyphs.push_back({table.Of(scaled, c), kMargin + double(col) * advance, baseline});
      clusters.push_back({int(bytes.size()), 1});
    }
    if (!glyphs.empty())
      cairo_show_text_glyphs(cr, utf8.data(), int(utf8.size()), glyphs.data(), int(glyphs.size()),
                             clusters.data(), int(clusters.size()), cairo_text_cluster_flags_t(0));
    baseline += pitch;
  }
}

}  // namespace

PaperSize SizeOf(Paper paper) {
  return paper == Paper::kA4 ? PaperSize{595.276, 841.89} : PaperSize{612, 792};
}

bool SheetsToPdf(const std::vector<Sheet>& sheets, Paper paper, std::string& pdf,
                 std::string& error) {
  Expected<FontFace> face = LoadMonospaceFont();
  if (!face) {
    error = face.error().reason;
    return false;
  }
  pdf.clear();
  const PaperSize page = SizeOf(paper);
  Surface surface(
      cairo_pdf_surface_create_for_stream(AppendToString, &pdf, page.width, page.height));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "The Quillfin");
  Cairo cr(cairo_create(surface.get()));
  cairo_set_font_face(cr.get(), face->get());
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  GlyphTable table;
  for (const Sheet& sheet : sheets) {
    DrawSheet(cr.get(), sheet, page, table);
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
