// Line breaking shared by the window's wrapped printing and the alert boxes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qf {

// Breaks `text` at blanks so that no word crosses the right edge: the first line has
// `firstWidth` columns, every later one `width`. The blanks at a break are dropped, blanks at the
// start of the text are kept, and a word longer than a whole line is cut at the edge. Always at
// least one line (an empty one for an empty text).
std::vector<std::string> WrapText(std::string_view text, int firstWidth, int width);

}  // namespace qf
