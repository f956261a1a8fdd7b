// Windows: opening over saved cells, frames, text, controls and their drawing.
#include "platform/window.h"

#include <algorithm>

#include "platform/text_layout.h"
#include "platform/window_parts.h"

namespace qf {

namespace {

struct FrameChars {
  uint8_t topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight, joinLeft, joinRight;
};
// Code page 437 line drawing; the joins take a single horizontal line into the frame.
constexpr FrameChars kSingleFrame{218, 196, 191, 179, 192, 217, 195, 180};
constexpr FrameChars kDoubleFrame{201, 205, 187, 186, 200, 188, 199, 182};

constexpr uint8_t kArrowUp = 30, kArrowDown = 31, kArrowLeft = 17, kArrowRight = 16;
constexpr uint8_t kTrack = 176, kThumb = 219;

int Length(std::string_view text) {
  return static_cast<int>(text.size());
}

}  // namespace

int Window::ButtonState::TrackCells() const {
  return kind == kVScroll ? lastRow - row - 1 : lastCol - col - 1;
}

int Window::ButtonState::PositionAt(int cell) const {
  int cells = std::max(TrackCells(), 1);
  return 1 + (cell - 1) * positions / cells;
}

int Window::ButtonState::CellOf(int position) const {
  int cells = std::max(TrackCells(), 1);
  return 1 + (position - 1) * cells / std::max(positions, 1);
}

Window::Window(Ui& ui, int handle, WindowSpec layout)
    : ui_(ui), handle_(handle), layout_(std::move(layout)) {
  colours_ = layout_.colours.value_or(ui_.windowColours());
  // Handles are 1..kMaxWindows, so at most that many windows are open; a window with any other
  // handle stays closed, and drawing into it or waiting on it does nothing.
  if (handle_ < 1 || handle_ > kMaxWindows) return;
  ui_.CloseWindow(handle_);
  under_ = ui_.screen_.Save(Outer());
  open_ = true;
  ui_.Attach(this);
  DrawFrame();
  Clear();
}

Window::~Window() {
  Close();
}

Rect Window::Outer() const {
  Rect r = layout_.interior;
  if (layout_.frame != FrameStyle::kNone) --r.top, --r.left, ++r.bottom, ++r.right;
  return r;
}

// The saved cell of the lowest window above this one that covers a screen cell: what this
// window draws there belongs under that window, not on the screen.
Cell* Window::CoveringCell(int screenRow, int screenCol) {
  auto& stack = ui_.stack_;
  auto self = std::find(stack.begin(), stack.end(), this);
  if (self == stack.end()) return nullptr;
  for (auto it = self + 1; it != stack.end(); ++it) {
    SavedCells& saved = (*it)->under_;
    if (!saved.rect.Contains(screenRow, screenCol)) continue;
    size_t index = static_cast<size_t>((screenRow - saved.rect.top) * saved.rect.cols() +
                                       (screenCol - saved.rect.left));
    return index < saved.cells.size() ? &saved.cells[index] : nullptr;
  }
  return nullptr;
}

void Window::Close() {
  // Every cell goes back where it belongs: under the lowest window above that covers it, else
  // onto the screen.
  const Rect& r = under_.rect;
  size_t i = 0;
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col, ++i) {
      if (i >= under_.cells.size()) break;
      if (Cell* above = CoveringCell(row, col))
        *above = under_.cells[i];
      else
        ui_.screen_.Put(row, col, under_.cells[i]);
    }
  ui_.Detach(this);
  open_ = false;
  ui_.buttonsInUse_ -= static_cast<int>(buttons_.size());
  ui_.fieldsInUse_ -= static_cast<int>(fields_.size());
  pressed_ = kNoControl;
  Screen& screen = ui_.screen_;
  screen.SetCursor(screen.cursorRow(), screen.cursorCol(), false);
}

void Window::PutCell(int row, int col, uint8_t ch, int fg, int bg) {
  if (!open_) return;
  int r = layout_.interior.top + row - 1, c = layout_.interior.left + col - 1;
  if (!under_.rect.Contains(r, c)) return;
  if (Cell* covered = CoveringCell(r, c))
    *covered = Cell{ch, static_cast<uint8_t>(fg & 15), static_cast<uint8_t>(bg & 15)};
  else
    ui_.screen_.Put(r, c, ch, fg, bg);
}

void Window::PutInside(int row, int col, uint8_t ch, int fg, int bg) {
  if (row >= 1 && row <= rows() && col >= 1 && col <= cols()) PutCell(row, col, ch, fg, bg);
}

void Window::DrawFrameCell(int row, int col) {
  if (layout_.frame == FrameStyle::kNone) return;
  const FrameChars& f = layout_.frame == FrameStyle::kDouble ? kDoubleFrame : kSingleFrame;
  int last = rows() + 1, right = cols() + 1;
  uint8_t ch = ' ';
  bool joined = std::find(separators_.begin(), separators_.end(), row) != separators_.end();
  if (row == 0)
    ch = col == 0 ? f.topLeft : col == right ? f.topRight : f.horizontal;
  else if (row == last)
    ch = col == 0 ? f.bottomLeft : col == right ? f.bottomRight : f.horizontal;
  else if (col == 0)
    ch = joined ? f.joinLeft : f.vertical;
  else if (col == right)
    ch = joined ? f.joinRight : f.vertical;
  else
    return;
  PutCell(row, col, ch, colours_.frameFore, colours_.frameBack);
  // The title sits on the top line, centred over the interior.
  int title = Length(layout_.title);
  int first = std::max((cols() - title) / 2 + 1, 1);
  if (row == 0 && col >= first && col < first + title && col <= cols())
    PutCell(0, col, static_cast<uint8_t>(layout_.title[static_cast<size_t>(col - first)]),
            colours_.frameFore, colours_.frameBack);
}

void Window::DrawFrame() {
  if (layout_.frame == FrameStyle::kNone) return;
  for (int col = 0; col <= cols() + 1; ++col) DrawFrameCell(0, col), DrawFrameCell(rows() + 1, col);
  for (int row = 1; row <= rows(); ++row) DrawFrameCell(row, 0), DrawFrameCell(row, cols() + 1);
}

// --- Text

void Window::Print(int row, int col, std::string_view text, int fg, int bg) {
  for (char ch : text) PutInside(row, col++, static_cast<uint8_t>(ch), fg, bg);
}

void Window::Print(int row, int col, std::string_view text) {
  Print(row, col, text, colours_.textFore, colours_.textBack);
}

void Window::PrintHighlight(int row, int col, std::string_view text) {
  Print(row, col, text, colours_.highlight, colours_.textBack);
}

void Window::PrintCentred(int row, std::string_view text) {
  Print(row, std::max((cols() - Length(text)) / 2 + 1, 1), text);
}

void Window::Blank(int row, int col, int count) {
  for (int i = 0; i < count; ++i)
    PutInside(row, col + i, ' ', colours_.textFore, colours_.textBack);
}

// Clearing takes text away, not the controls: they are drawn again.
void Window::ClearRow(int row) {
  Blank(row, 1, cols());
  DrawControls();
}

void Window::Clear() {
  for (int row = 1; row <= rows(); ++row) Blank(row, 1, cols());
  curRow_ = curCol_ = 1;
  DrawControls();
}

void Window::Locate(int row, int col) {
  curRow_ = row, curCol_ = col;
}

void Window::Write(std::string_view text) {
  Print(curRow_, curCol_, text);
  curCol_ += Length(text);
}

void Window::WriteLine(std::string_view text) {
  Write(text);
  ++curRow_, curCol_ = 1;
}

void Window::WriteWrapped(std::string_view text) {
  std::vector<std::string> lines = WrapText(text, cols() - curCol_ + 1, cols());
  for (const std::string& line : lines) {
    Print(curRow_, curCol_, line);
    ++curRow_, curCol_ = 1;
  }
}

void Window::WriteCentred(std::string_view text) {
  PrintCentred(curRow_, text);
  ++curRow_, curCol_ = 1;
}

void Window::Separator(int row) {
  if (std::find(separators_.begin(), separators_.end(), row) == separators_.end())
    separators_.push_back(row);
  for (int col = 1; col <= cols(); ++col)
    PutInside(row, col, kSingleFrame.horizontal, colours_.frameFore, colours_.frameBack);
  DrawFrameCell(row, 0);
  DrawFrameCell(row, cols() + 1);
}

void Window::Box(int top, int left, int bottom, int right) {
  const FrameChars& f = kSingleFrame;
  int fg = colours_.textFore, bg = colours_.textBack;
  for (int col = left + 1; col < right; ++col) {
    PutInside(top, col, f.horizontal, fg, bg);
    PutInside(bottom, col, f.horizontal, fg, bg);
  }
  for (int row = top + 1; row < bottom; ++row) {
    PutInside(row, left, f.vertical, fg, bg);
    PutInside(row, right, f.vertical, fg, bg);
  }
  PutInside(top, left, f.topLeft, fg, bg);
  PutInside(top, right, f.topRight, fg, bg);
  PutInside(bottom, left, f.bottomLeft, fg, bg);
  PutInside(bottom, right, f.bottomRight, fg, bg);
}

// --- Controls

Window::ButtonState* Window::FindButton(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second.get();
}

void Window::AddControl(std::unique_ptr<ButtonState> b) {
  if (!open_) return;
  auto it = buttons_.find(b->id);
  if (it != buttons_.end()) {
    EraseButton(*it->second);
    it->second = std::move(b);
  } else {
    if (ui_.buttonsInUse_ >= kMaxButtons) return;  // past the toolkit's limit: not added
    ++ui_.buttonsInUse_;
    it = buttons_.emplace(b->id, std::move(b)).first;
  }
  DrawButton(*it->second);
}

std::unique_ptr<Window::ButtonState> Window::LabelControl(int kind, int id, int row, int col,
                                                          std::string_view label) {
  auto b = std::make_unique<ButtonState>();
  // "< label >", "[X] label" and "(*) label" are all four cells wider than the label.
  *b = {static_cast<ButtonState::Kind>(kind),
        id,
        row,
        col,
        row,
        col + Length(label) + 3,
        std::string(label)};
  return b;
}

void Window::AddButton(int id, int row, int col, std::string_view label, bool isDefault) {
  auto b = LabelControl(ButtonState::kCommand, id, row, col, label);
  b->isDefault = isDefault;
  AddControl(std::move(b));
}

void Window::AddCheckBox(int id, int row, int col, std::string_view label, bool checked) {
  auto b = LabelControl(ButtonState::kCheck, id, row, col, label);
  b->checked = checked;
  AddControl(std::move(b));
}

void Window::AddOption(int id, int row, int col, std::string_view label, int group, bool selected) {
  auto b = LabelControl(ButtonState::kOption, id, row, col, label);
  b->group = group;
  AddControl(std::move(b));
  if (selected) SetChecked(id, true);
}

bool Window::Checked(int id) const {
  const ButtonState* b = FindButton(id);
  return b && b->checked;
}

void Window::SetChecked(int id, bool checked) {
  ButtonState* b = FindButton(id);
  if (!b) return;
  if (b->kind == ButtonState::kOption && checked)
    for (auto& [otherId, other] : buttons_)
      if (other->kind == ButtonState::kOption && other->group == b->group && other->checked) {
        other->checked = false;
        DrawButton(*other);
      }
  b->checked = checked;
  DrawButton(*b);
}

void Window::AddArea(int id, int top, int left, int bottom, int right) {
  auto b = std::make_unique<ButtonState>();
  *b = {ButtonState::kArea, id, top, left, bottom, right, {}};
  AddControl(std::move(b));
}

void Window::AddVScrollBar(int id, int col, int topRow, int bottomRow, int positions) {
  auto b = std::make_unique<ButtonState>();
  *b = {ButtonState::kVScroll, id, topRow, col, bottomRow, col, {}};
  b->positions = std::max(positions, 1);
  AddControl(std::move(b));
}

void Window::AddHScrollBar(int id, int row, int leftCol, int rightCol, int positions) {
  auto b = std::make_unique<ButtonState>();
  *b = {ButtonState::kHScroll, id, row, leftCol, row, rightCol, {}};
  b->positions = std::max(positions, 1);
  AddControl(std::move(b));
}

void Window::SetThumb(int id, int position) {
  ButtonState* b = FindButton(id);
  if (!b || (b->kind != ButtonState::kVScroll && b->kind != ButtonState::kHScroll)) return;
  b->thumb = std::clamp(position, 1, b->positions);
  DrawButton(*b);
}

int Window::Thumb(int id) const {
  const ButtonState* b = FindButton(id);
  return b ? b->thumb : 0;
}

void Window::RemoveButton(int id) {
  auto it = buttons_.find(id);
  if (it == buttons_.end()) return;
  if (open_) {
    EraseButton(*it->second);
    --ui_.buttonsInUse_;
  }
  if (focus_ == Button(id)) focus_ = kNoControl;
  buttons_.erase(it);
}

void Window::DrawButton(const ButtonState& b) {
  bool focused = focus_ == Button(b.id);
  int fg = colours_.textFore, bg = colours_.textBack;
  switch (b.kind) {
    case ButtonState::kCommand: {
      if (b.isDefault) fg = colours_.highlight;
      if (focused)
        bg = colours_.textFore, fg = b.isDefault ? colours_.highlight : colours_.textBack;
      Print(b.row, b.col, "< " + b.label + " >", fg, bg);
      return;
    }
    case ButtonState::kCheck:
    case ButtonState::kOption: {
      if (focused) std::swap(fg, bg);
      bool check = b.kind == ButtonState::kCheck;
      std::string mark = check ? (b.checked ? "[X] " : "[ ] ") : (b.checked ? "(*) " : "( ) ");
      Print(b.row, b.col, mark + b.label, fg, bg);
      return;
    }
    case ButtonState::kArea:
      return;
    case ButtonState::kVScroll:
    case ButtonState::kHScroll: {
      bool vertical = b.kind == ButtonState::kVScroll;
      fg = colours_.frameFore, bg = colours_.frameBack;
      int cells = b.TrackCells(), thumb = b.CellOf(b.thumb);
      auto put = [&](int i, uint8_t ch) {
        vertical ? PutCell(b.row + i, b.col, ch, fg, bg) : PutCell(b.row, b.col + i, ch, fg, bg);
      };
      put(0, vertical ? kArrowUp : kArrowLeft);
      for (int i = 1; i <= cells; ++i) put(i, i == thumb ? kThumb : kTrack);
      put(cells + 1, vertical ? kArrowDown : kArrowRight);
      return;
    }
  }
}

// What lay under a control before it was drawn: blank interior, or the frame it sat on.
void Window::EraseButton(const ButtonState& b) {
  if (b.kind == ButtonState::kArea) return;
  for (int row = b.row; row <= b.lastRow; ++row)
    for (int col = b.col; col <= b.lastCol; ++col) {
      if (row >= 1 && row <= rows() && col >= 1 && col <= cols())
        Blank(row, col, 1);
      else
        DrawFrameCell(row, col);
    }
}

void Window::DrawControls() {
  for (auto& [id, b] : buttons_) DrawButton(*b);
  for (auto& [id, f] : fields_) DrawField(*f);
}

void Window::AddField(int id, int row, int col, int width, int maxLength, std::string_view text,
                      std::optional<FieldColours> colours) {
  if (!open_) return;
  auto f = std::make_unique<FieldState>();
  f->id = id, f->row = row, f->col = col;
  f->width = std::max(width, 1), f->maxLength = std::max(maxLength, 0);
  f->colours = colours.value_or(ui_.fieldColours());
  auto it = fields_.find(id);
  if (it != fields_.end()) {
    Blank(it->second->row, it->second->col, it->second->width);
    it->second = std::move(f);
  } else {
    if (ui_.fieldsInUse_ >= kMaxFields) return;  // past the toolkit's limit: not added
    ++ui_.fieldsInUse_;
    it = fields_.emplace(id, std::move(f)).first;
  }
  SetFieldText(id, text);
}

std::string Window::FieldText(int id) const {
  auto it = fields_.find(id);
  return it == fields_.end() ? std::string() : it->second->text;
}

void Window::SetFieldText(int id, std::string_view text) {
  auto it = fields_.find(id);
  if (it == fields_.end()) return;
  FieldState& f = *it->second;
  f.text = std::string(text.substr(0, static_cast<size_t>(f.maxLength)));
  // The beginning is shown; the insertion point waits at the end, in view once focused.
  f.pos = static_cast<int>(f.text.size());
  f.offset = 0;
  if (focus_ == Field(id)) KeepInView(f);
  DrawField(f);
}

void Window::RemoveField(int id) {
  auto it = fields_.find(id);
  if (it == fields_.end()) return;
  if (open_) {
    Blank(it->second->row, it->second->col, it->second->width);
    --ui_.fieldsInUse_;
  }
  if (focus_ == Field(id)) focus_ = kNoControl;
  fields_.erase(it);
}

void Window::DrawField(const FieldState& f) {
  for (int i = 0; i < f.width; ++i) {
    size_t at = static_cast<size_t>(f.offset + i);
    uint8_t ch = at < f.text.size() ? static_cast<uint8_t>(f.text[at]) : ' ';
    PutInside(f.row, f.col + i, ch, f.colours.fore, f.colours.back);
  }
}

Window::FieldState* Window::FocusedField() const {
  if (focus_.kind != Control::kField) return nullptr;
  auto it = fields_.find(focus_.id);
  return it == fields_.end() ? nullptr : it->second.get();
}

void Window::SetFocus(Control control) {
  Control old = focus_;
  focus_ = control;
  if (FieldState* f = FocusedField()) {
    KeepInView(*f);
    DrawField(*f);
  }
  if (old.kind == Control::kButton)
    if (ButtonState* b = FindButton(old.id)) DrawButton(*b);
  if (control.kind == Control::kButton)
    if (ButtonState* b = FindButton(control.id)) DrawButton(*b);
  ShowCursor();
}

void Window::ShowCursor() {
  Screen& screen = ui_.screen_;
  const FieldState* f = open_ ? FocusedField() : nullptr;
  if (!f) {
    screen.SetCursor(screen.cursorRow(), screen.cursorCol(), false);
    return;
  }
  int col = f->col + f->pos - f->offset;
  screen.SetCursor(layout_.interior.top + f->row - 1, layout_.interior.left + col - 1, true);
}

}  // namespace qf
