#include "platform/text_layout.h"

#include <algorithm>

namespace qf {

std::vector<std::string> WrapText(std::string_view text, int firstWidth, int width) {
  width = std::max(width, 1);
  std::vector<std::string> lines;
  std::string line;
  size_t avail = static_cast<size_t>(std::clamp(firstWidth, 0, width));
  size_t blanks = 0;  // blanks seen since the last word, not yet placed
  auto breakLine = [&] {
    lines.push_back(std::move(line));
    line.clear();
    avail = static_cast<size_t>(width);
    blanks = 0;
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++blanks, ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    i = end;
    // A full-width line with nothing on it yet takes any word; the word is cut below.
    bool freshLine = line.empty() && blanks == 0 && avail == static_cast<size_t>(width);
    if (line.size() + blanks + word.size() > avail && !freshLine) {
      // The word goes to the next line, unless it is too long even there and this line still
      // has room: then it is cut here rather than leaving a short line behind.
      bool fitsAlone = word.size() <= static_cast<size_t>(width);
      if (fitsAlone || line.size() + blanks >= avail) breakLine();
    }
    line.append(blanks, ' ');
    blanks = 0;
    while (line.size() + word.size() > avail) {
      size_t room = avail - std::min(avail, line.size());
      line.append(word.substr(0, room));
      word.remove_prefix(room);
      breakLine();
    }
    line.append(word);
  }
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace qf
