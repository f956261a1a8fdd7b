// The window's event loop: keys for the focused edit field, mouse work on the controls, and
// everything else reported to the dialog.
#include <algorithm>

#include "platform/window.h"
#include "platform/window_parts.h"

namespace qf {

namespace {

DialogEvent Report(DialogEvent::Kind kind, int id, const Event& input) {
  DialogEvent d;
  d.kind = kind, d.id = id, d.input = input;
  return d;
}

bool IsMenuKey(const Event& e) {
  return e.key == Key::kAlt || e.key == Key::kCtrl || e.key == Key::kFunction;
}

}  // namespace

DialogEvent Window::NextEvent() {
  for (;;) {
    if (!open_) return Report(DialogEvent::kKey, 0, Event::Of(Key::kEscape));
    ShowCursor();
    Event e = ui_.WaitEvent();
    if (e.key == Key::kHangup) return Report(DialogEvent::kKey, 0, Event::Of(Key::kEscape));
    if (e.IsMouse()) {
      if (std::optional<DialogEvent> d = MouseEvent(e)) return *d;
      continue;
    }
    if (IsMenuKey(e)) return Report(DialogEvent::kMenu, 0, e);
    if (e.key == Key::kNone || e.key == Key::kResize) continue;
    if (FieldState* f = FocusedField(); f && EditField(*f, e)) continue;
    if (e.IsChar(' ') && focus_.kind == Control::kButton) {
      ButtonState* b = FindButton(focus_.id);
      if (b && (b->kind == ButtonState::kCheck || b->kind == ButtonState::kOption)) {
        SetChecked(b->id, b->kind == ButtonState::kOption || !b->checked);
        return Report(DialogEvent::kButton, b->id, e);
      }
    }
    return Report(DialogEvent::kKey, 0, e);
  }
}

bool Window::EditField(FieldState& f, const Event& e) {
  int length = static_cast<int>(f.text.size());
  auto at = static_cast<size_t>(f.pos);
  switch (e.key) {
    case Key::kChar:
      if (e.ch < ' ' || e.ch == 127) return true;  // control bytes never enter a field
      if (insert_ || f.pos == length) {
        if (length >= f.maxLength) {
          ui_.Beep();
          return true;
        }
        f.text.insert(at, 1, static_cast<char>(e.ch));
      } else {
        f.text[at] = static_cast<char>(e.ch);
      }
      ++f.pos;
      break;
    case Key::kBackspace:
      if (f.pos == 0) return true;
      f.text.erase(at - 1, 1);
      --f.pos;
      break;
    case Key::kDelete:
      if (f.pos < length) f.text.erase(at, 1);
      break;
    case Key::kInsert:
      insert_ = !insert_;
      return true;
    case Key::kLeft:
      f.pos = std::max(f.pos - 1, 0);
      break;
    case Key::kRight:
      f.pos = std::min(f.pos + 1, length);
      break;
    case Key::kHome:
      f.pos = 0;
      break;
    case Key::kEnd:
      f.pos = length;
      break;
    default:
      return false;
  }
  KeepInView(f);
  DrawField(f);
  return true;
}

// Keeps the insertion point inside the shown part of the field, showing as much text as fits.
void Window::KeepInView(FieldState& f) {
  int length = static_cast<int>(f.text.size());
  f.offset = std::min(f.offset, std::max(0, length + 1 - f.width));
  if (f.pos < f.offset) f.offset = f.pos;
  if (f.pos >= f.offset + f.width) f.offset = f.pos - f.width + 1;
}

std::optional<DialogEvent> Window::MouseEvent(const Event& e) {
  int r = e.row - layout_.interior.top + 1, c = e.col - layout_.interior.left + 1;
  Control pressed = pressed_;
  if (e.key != Key::kMouseDrag) pressed_ = kNoControl;
  if (!Outer().Contains(e.row, e.col)) {
    // Outside a window that does not hold the input to itself, the menu bar may be wanted.
    if (e.key == Key::kMouseDown && !layout_.modal && e.row == 1)
      return Report(DialogEvent::kMenu, 0, e);
    return std::nullopt;
  }
  auto isScroll = [](const ButtonState& b) {
    return b.kind == ButtonState::kVScroll || b.kind == ButtonState::kHScroll;
  };
  auto trackCell = [&](const ButtonState& b) {
    return b.kind == ButtonState::kVScroll ? r - b.row : c - b.col;
  };

  if (e.key == Key::kMouseDrag) {
    // Dragging along the track after pressing on it moves the thumb.
    ButtonState* b = pressed.kind == Control::kButton ? FindButton(pressed.id) : nullptr;
    if (!b || !isScroll(*b) || !b->Hit(r, c)) return std::nullopt;
    int cell = trackCell(*b);
    if (cell < 1 || cell > b->TrackCells() || b->PositionAt(cell) == b->thumb) return std::nullopt;
    SetThumb(b->id, b->PositionAt(cell));
    DialogEvent d = Report(DialogEvent::kScrollTrack, b->id, e);
    d.position = b->thumb;
    return d;
  }

  if (e.key == Key::kMouseUp) {
    // A button is pressed by a press and a release on it.
    ButtonState* b = pressed.kind == Control::kButton ? FindButton(pressed.id) : nullptr;
    if (!b || !b->Hit(r, c) || isScroll(*b) || b->kind == ButtonState::kArea) return std::nullopt;
    if (b->kind != ButtonState::kCommand)
      SetChecked(b->id, b->kind == ButtonState::kOption || !b->checked);
    return Report(DialogEvent::kButton, b->id, e);
  }

  // A press: scroll bars first (they may lie on the frame), then fields, buttons and areas.
  for (auto& [id, b] : buttons_) {
    if (!isScroll(*b) || !b->Hit(r, c)) continue;
    pressed_ = Button(id);
    int cell = trackCell(*b);
    if (cell <= 0) return Report(DialogEvent::kScrollUp, id, e);
    if (cell > b->TrackCells()) return Report(DialogEvent::kScrollDown, id, e);
    SetThumb(id, b->PositionAt(cell));
    DialogEvent d = Report(DialogEvent::kScrollTrack, id, e);
    d.position = b->thumb;
    return d;
  }
  for (auto& [id, f] : fields_) {
    if (r != f->row || c < f->col || c >= f->col + f->width) continue;
    f->pos = std::min(f->offset + c - f->col, static_cast<int>(f->text.size()));
    KeepInView(*f);
    DrawField(*f);
    SetFocus(Field(id));
    return Report(DialogEvent::kField, id, e);
  }
  for (auto& [id, b] : buttons_) {
    if (b->kind == ButtonState::kArea || isScroll(*b) || !b->Hit(r, c)) continue;
    pressed_ = Button(id);
    return std::nullopt;
  }
  for (auto& [id, b] : buttons_) {
    if (b->kind != ButtonState::kArea || !b->Hit(r, c)) continue;
    DialogEvent d = Report(DialogEvent::kArea, id, e);
    d.row = r, d.col = c;
    return d;
  }
  return std::nullopt;
}

}  // namespace qf
