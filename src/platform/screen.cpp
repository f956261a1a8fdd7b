#include "platform/screen.h"

#include <algorithm>

namespace qf {

namespace {
bool OnScreen(int row, int col) {
  return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
}
int Index(int row, int col) {
  return (row - 1) * kScreenCols + (col - 1);
}
const Cell kBlank{};
}  // namespace

Screen::Screen() {
  cells_.fill(Cell{});
}

const Cell& Screen::At(int row, int col) const {
  return OnScreen(row, col) ? cells_[Index(row, col)] : kBlank;
}

void Screen::Put(int row, int col, uint8_t ch, int fg, int bg) {
  Put(row, col, Cell{ch, static_cast<uint8_t>(fg & 15), static_cast<uint8_t>(bg & 15)});
}

void Screen::Put(int row, int col, Cell cell) {
  if (OnScreen(row, col)) cells_[Index(row, col)] = cell;
}

void Screen::Print(int row, int col, std::string_view text, int fg, int bg) {
  for (char c : text) Put(row, col++, static_cast<uint8_t>(c), fg, bg);
}

void Screen::Fill(const Rect& rect, uint8_t ch, int fg, int bg) {
  for (int r = rect.top; r <= rect.bottom; ++r)
    for (int c = rect.left; c <= rect.right; ++c) Put(r, c, ch, fg, bg);
}

SavedCells Screen::Save(const Rect& rect) const {
  SavedCells saved{rect, {}};
  saved.cells.reserve(static_cast<size_t>(std::max(0, rect.rows() * rect.cols())));
  for (int r = rect.top; r <= rect.bottom; ++r)
    for (int c = rect.left; c <= rect.right; ++c) saved.cells.push_back(At(r, c));
  return saved;
}

void Screen::Restore(const SavedCells& saved) {
  size_t i = 0;
  for (int r = saved.rect.top; r <= saved.rect.bottom; ++r)
    for (int c = saved.rect.left; c <= saved.rect.right; ++c)
      if (i < saved.cells.size()) Put(r, c, saved.cells[i++]);
}

std::string Screen::Text(int row, int col, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) out.push_back(static_cast<char>(At(row, col + i).ch));
  return out;
}

void Screen::SetCursor(int row, int col, bool visible) {
  cursorRow_ = row;
  cursorCol_ = col;
  cursorVisible_ = visible;
}

}  // namespace qf
