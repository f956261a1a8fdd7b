// The state of a window's controls, shared by the drawing and the event code of Window.
#pragma once

#include <string>

#include "platform/window.h"

namespace qf {

// Command buttons, check boxes, option buttons, click areas and scroll bars share the numbering
// and the limit of buttons. Each covers the cells from (row, col) to (lastRow, lastCol).
struct Window::ButtonState {
  enum Kind : uint8_t { kCommand, kCheck, kOption, kArea, kVScroll, kHScroll };
  Kind kind = kCommand;
  int id = 0;
  int row = 0, col = 0, lastRow = 0, lastCol = 0;
  std::string label;
  bool isDefault = false, checked = false;
  int group = 0;
  int positions = 1, thumb = 1;  // scroll bars

  bool Hit(int r, int c) const { return r >= row && r <= lastRow && c >= col && c <= lastCol; }
  // The track lies between the two arrows; its cells are numbered from 1.
  int TrackCells() const;
  int PositionAt(int cell) const;
  int CellOf(int position) const;
};

struct Window::FieldState {
  int id = 0;
  int row = 0, col = 0, width = 1, maxLength = 0;
  FieldColours colours;
  std::string text;
  int pos = 0;     // insertion point, 0..text.size()
  int offset = 0;  // first character shown
};

}  // namespace qf
