// What the PDF writer and the chart share on cairo: owned handles, the font of every sheet and
// chart label, and surfaces that write into memory.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "platform/expected.h"

namespace qf::render {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct FontDeleter {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Cairo = std::unique_ptr<cairo_t, ContextDeleter>;
using FontFace = std::unique_ptr<cairo_font_face_t, FontDeleter>;

inline constexpr char kFontFamily[] = "DejaVu Sans Mono";

// The monospaced font with the line and box characters, found through fontconfig; it fails when
// it is not installed (another family would lack those characters).
Expected<FontFace> LoadMonospaceFont();

// A cairo write function appending to the std::string given as its closure.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length);

// "" when the surface (or the context) is sound, else cairo's reason.
std::string CairoError(cairo_surface_t* surface, cairo_t* context = nullptr);

}  // namespace qf::render
