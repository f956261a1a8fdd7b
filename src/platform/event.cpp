#include "platform/event.h"

#include <cctype>

namespace qf {

Event Event::Ctrl(char letter) {
  return Event{Key::kCtrl, static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(letter))),
               0, 0};
}

Event Event::Alt(char letter) {
  return Event{Key::kAlt, static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(letter))), 0,
               0};
}

std::string Describe(const Event& e) {
  auto at = [&] { return "(" + std::to_string(e.row) + "," + std::to_string(e.col) + ")"; };
  switch (e.key) {
    case Key::kNone:
      return "None";
    case Key::kChar:
      return std::string("'") + static_cast<char>(e.ch) + "'";
    case Key::kEnter:
      return "Enter";
    case Key::kEscape:
      return "Esc";
    case Key::kTab:
      return "Tab";
    case Key::kBackTab:
      return "Shift+Tab";
    case Key::kUp:
      return "Up";
    case Key::kDown:
      return "Down";
    case Key::kLeft:
      return "Left";
    case Key::kRight:
      return "Right";
    case Key::kHome:
      return "Home";
    case Key::kEnd:
      return "End";
    case Key::kPageUp:
      return "PgUp";
    case Key::kPageDown:
      return "PgDn";
    case Key::kBackspace:
      return "Backspace";
    case Key::kDelete:
      return "Delete";
    case Key::kInsert:
      return "Insert";
    case Key::kFunction:
      return "F" + std::to_string(e.ch);
    case Key::kCtrl:
      return std::string("Ctrl+") + static_cast<char>(e.ch);
    case Key::kAlt:
      return std::string("Alt+") + static_cast<char>(e.ch);
    case Key::kMouseDown:
      return "MouseDown" + at();
    case Key::kMouseDrag:
      return "MouseDrag" + at();
    case Key::kMouseUp:
      return "MouseUp" + at();
    case Key::kResize:
      return "Resize";
    case Key::kHangup:
      return "Hangup";
  }
  return "?";
}

}  // namespace qf
