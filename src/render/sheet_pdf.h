// Printed sheets as a PDF: one page per sheet, in portrait, the sheet's columns fitted to the
// page width in a monospaced font.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expected.h"
#include "render/printer_stream.h"

namespace qf::render {

enum class Paper { kLetter, kA4 };

struct PaperSize {
  double width, height;  // points
};
PaperSize SizeOf(Paper paper);

// Every page costs the PDF writer some 50 bytes of its page list until the document ends; this
// many keep it well under 64 MB. A printout of a full book's register is 713 sheets.
inline constexpr int kMostPages = 500000;  // as Add says it

// A PDF made a sheet at a time, each page handed to `write` as it is drawn, so that a document
// of any length takes the memory of one page and the page list. Move-only.
class SheetPdf {
 public:
  using Write = std::function<Expected<void>(std::string_view)>;

  // The writer, or the reason it cannot be had (the font is missing).
  static Expected<SheetPdf> Open(Paper paper, Write write);
  SheetPdf(SheetPdf&&) noexcept;
  SheetPdf& operator=(SheetPdf&&) noexcept;
  ~SheetPdf();

  // The sheet as the next page; or the reason, `write`'s own when it failed, or past kMostPages.
  // After a failure nothing more is written.
  Expected<void> Add(const Sheet& sheet);
  // The end of the document. No sheets give one blank page, so that the file is still a
  // document every reader opens.
  Expected<void> Finish();

 private:
  struct State;
  explicit SheetPdf(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

// The PDF of `sheets`, in memory.
Expected<std::string> SheetsToPdf(const std::vector<Sheet>& sheets, Paper paper);

}  // namespace qf::render
