// The 80x25 text screen: code page 437 characters with a foreground and background colour each.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t fg = 7;  // 0..15
  uint8_t bg = 0;  // 0..15
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A rectangle of screen cells; rows and columns are 1-based and inclusive.
struct Rect {
  int top = 1, left = 1, bottom = 1, right = 1;
  int rows() const { return bottom - top + 1; }
  int cols() const { return right - left + 1; }
  bool Contains(int row, int col) const {
    return row >= top && row <= bottom && col >= left && col <= right;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Cells saved from a rectangle, to be put back later.
struct SavedCells {
  Rect rect;
  std::vector<Cell> cells;
};

class Screen {
 public:
  Screen();

  // Out-of-range positions are ignored on writes and read as a blank cell.
  const Cell& At(int row, int col) const;
  void Put(int row, int col, uint8_t ch, int fg, int bg);
  void Put(int row, int col, Cell cell);
  // Prints code page 437 text from (row, col) to the right, cut at column 80.
  void Print(int row, int col, std::string_view text, int fg, int bg);
  void Fill(const Rect& rect, uint8_t ch, int fg, int bg);
  void Clear(int fg, int bg) { Fill({1, 1, kScreenRows, kScreenCols}, ' ', fg, bg); }

  SavedCells Save(const Rect& rect) const;
  void Restore(const SavedCells& saved);

  // The characters of a row segment as code page 437 bytes.
  std::string Text(int row, int col, int length) const;
  std::string RowText(int row) const { return Text(row, 1, kScreenCols); }

  // Text cursor, shown by the terminal where an edit field has the focus.
  void SetCursor(int row, int col, bool visible);
  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  bool cursorVisible() const { return cursorVisible_; }

  friend bool operator==(const Screen&, const Screen&) = default;

 private:
  std::array<Cell, kScreenRows * kScreenCols> cells_;
  int cursorRow_ = 1, cursorCol_ = 1;
  bool cursorVisible_ = false;
};

}  // namespace qf
