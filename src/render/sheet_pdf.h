// Printed sheets as a PDF: one page per sheet, in portrait, the sheet's columns fitted to the
// page width in a monospaced font.
#pragma once

#include <string>
#include <vector>

#include "render/printer_stream.h"

namespace qf::render {

enum class Paper { kLetter, kA4 };

struct PaperSize {
  double width, height;  // points
};
PaperSize SizeOf(Paper paper);

// The PDF bytes in `pdf`; false with the reason in `error`. No sheets give one blank page, so
// that the file is still a document every reader opens.
bool SheetsToPdf(const std::vector<Sheet>& sheets, Paper paper, std::string& pdf,
                 std::string& error);

}  // namespace qf::render
