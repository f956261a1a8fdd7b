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
constexpr double kMinPitch = 0.5;  // the longest sheet still fits its page
static_assert(kLongestSheet * kMinPitch <= 792 - 2 * kMargin, "a long sheet runs off the page");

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
  if (sheet.lines.empty()) return;  // a blank sheet is only its page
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

struct SheetPdf::State {
  Write write;
  static constexpr size_t kBlock = 64 << 10;
  std::string pending;  // written by cairo, not yet handed on
  std::string failure;  // of the first write, or cairo's, that failed
  FontFace face;
  PaperSize page{};
  Surface surface;
  Cairo cr;
  GlyphTable table;
  int pages = 0;
  bool done = false;  // finished, or failed

  // cairo writes a few bytes at a time: they go on in blocks.
  static cairo_status_t Written(void* closure, const unsigned char* data, unsigned int length) {
    State& s = *static_cast<State*>(closure);
    s.pending.append(reinterpret_cast<const char*>(data), length);
    return s.pending.size() < kBlock || s.Flush() ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }
  bool Flush() {
    if (failure.empty() && !pending.empty()) {
      if (Expected<void> w = write(pending); !w) failure = w.error().reason;
    }
    pending.clear();
    return failure.empty();
  }

  // The write's reason before cairo's, which says only that writing failed.
  Expected<void> Status() {
    if (failure.empty()) failure = CairoError(surface.get(), cr.get());
    if (failure.empty()) return {};
    done = true;
    return Fail(failure);
  }
};

SheetPdf::SheetPdf(std::unique_ptr<State> state) : s_(std::move(state)) {}
SheetPdf::SheetPdf(SheetPdf&&) noexcept = default;
SheetPdf& SheetPdf::operator=(SheetPdf&&) noexcept = default;
SheetPdf::~SheetPdf() = default;

Expected<SheetPdf> SheetPdf::Open(Paper paper, Write write) {
  Expected<FontFace> face = LoadMonospaceFont();
  if (!face) return Unexpect(face.error());
  auto s = std::make_unique<State>();
  s->write = std::move(write);
  s->face = std::move(*face);
  s->page = SizeOf(paper);
  // cairo writes nothing before the first page is shown.
  s->surface.reset(
      cairo_pdf_surface_create_for_stream(State::Written, s.get(), s->page.width, s->page.height));
  cairo_pdf_surface_set_metadata(s->surface.get(), CAIRO_PDF_METADATA_CREATOR, "The Quillfin");
  s->cr.reset(cairo_create(s->surface.get()));
  cairo_set_font_face(s->cr.get(), s->face.get());
  cairo_set_source_rgb(s->cr.get(), 0, 0, 0);
  if (Expected<void> ok = s->Status(); !ok) return Unexpect(ok.error());
  return SheetPdf(std::move(s));
}

Expected<void> SheetPdf::Add(const Sheet& sheet) {
  if (s_->done) return Fail(s_->failure.empty() ? "the PDF was ended" : s_->failure);
  if (s_->pages == kMostPages) {
    s_->done = true;
    s_->failure = "the stream has more than 500,000 sheets, more than one PDF takes";
    return Fail(s_->failure);
  }
  DrawSheet(s_->cr.get(), sheet, s_->page, s_->table);
  cairo_show_page(s_->cr.get());
  ++s_->pages;
  return s_->Status();
}

Expected<void> SheetPdf::Finish() {
  if (s_->done) return Fail(s_->failure.empty() ? "the PDF was ended" : s_->failure);
  if (s_->pages == 0) cairo_show_page(s_->cr.get());
  Expected<void> drawn = s_->Status();
  s_->cr.reset();
  cairo_surface_finish(s_->surface.get());
  s_->Flush();
  s_->done = true;
  if (!drawn) return drawn;
  return s_->Status();
}

Expected<std::string> SheetsToPdf(const std::vector<Sheet>& sheets, Paper paper) {
  std::string pdf;
  Expected<SheetPdf> writer = SheetPdf::Open(paper, [&](std::string_view bytes) -> Expected<void> {
    pdf += bytes;
    return {};
  });
  if (!writer) return Unexpect(writer.error());
  for (const Sheet& sheet : sheets)
    if (Expected<void> added = writer->Add(sheet); !added) return Unexpect(added.error());
  if (Expected<void> finished = writer->Finish(); !finished) return Unexpect(finished.error());
  return pdf;
}

}  // namespace qf::render
