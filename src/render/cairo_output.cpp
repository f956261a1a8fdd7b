#include "render/cairo_output.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

namespace qf::render {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

}  // namespace

Expected<FontFace> LoadMonospaceFont() {
  if (!FcInit()) {
    return Fail("fontconfig could not be initialised");
  }
  Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>(kFontFamily)));
  if (!wanted) {
    return Fail("fontconfig could not parse the font name");
  }
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
  FcChar8* family = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
      std::strcmp(reinterpret_cast<const char*>(family), kFontFamily) != 0) {
    // fontconfig falls back to any font; one without the box characters would misprint.
    return Fail(std::string("the font ") + kFontFamily +
                " is not installed (Debian package fonts-dejavu-core)");
  }
  FontFace face(cairo_ft_font_face_create_for_pattern(match.get()));
  if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) {
    return Fail(std::string("cairo cannot use the font ") + kFontFamily + ": " +
                cairo_status_to_string(cairo_font_face_status(face.get())));
  }
  return face;
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string CairoError(cairo_surface_t* surface, cairo_t* context) {
  cairo_status_t status = context ? cairo_status(context) : CAIRO_STATUS_SUCCESS;
  if (status == CAIRO_STATUS_SUCCESS && surface) status = cairo_surface_status(surface);
  return status == CAIRO_STATUS_SUCCESS ? std::string() : cairo_status_to_string(status);
}

}  // namespace qf::render

// fontconfig keeps what it read of its configuration files until the process ends; under the
// leak checker of the sanitizer builds that is no leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
