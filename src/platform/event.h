// Input events delivered by a terminal: keys, typed characters and mouse work.
#pragma once

#include <cstdint>
#include <string>

namespace qf {

enum class Key : uint8_t {
  kNone,
  kChar,  // a typed character; Event::ch holds its code page 437 byte
  kEnter,
  kEscape,
  kTab,
  kBackTab,  // Shift+Tab
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kBackspace,
  kDelete,
  kInsert,
  kFunction,  // F1..F10; Event::ch holds 1..10
  kCtrl,      // Ctrl+letter; Event::ch holds the upper-case letter
  kAlt,       // Alt+letter; Event::ch holds the upper-case letter
  kMouseDown,
  kMouseDrag,
  kMouseUp,
  kResize,  // the terminal changed size; the screen has been shown again
  kHangup,  // input has ended (terminal closed, or a test script ran out)
};

struct Event {
  Key key = Key::kNone;
  uint8_t ch = 0;
  int row = 0, col = 0;  // screen position of a mouse event, 1-based

  static Event Of(Key key) { return Event{key, 0, 0, 0}; }
  static Event Char(uint8_t ch) { return Event{Key::kChar, ch, 0, 0}; }
  static Event F(int n) { return Event{Key::kFunction, static_cast<uint8_t>(n), 0, 0}; }
  static Event Ctrl(char letter);
  static Event Alt(char letter);
  static Event Mouse(Key kind, int row, int col) { return Event{kind, 0, row, col}; }

  bool Is(Key k) const { return key == k; }
  bool IsChar(uint8_t c) const { return key == Key::kChar && ch == c; }
  bool IsMouse() const {
    return key == Key::kMouseDown || key == Key::kMouseDrag || key == Key::kMouseUp;
  }
  friend bool operator==(const Event&, const Event&) = default;
};

// A short readable name, for test failure messages ("Enter", "F3", "Ctrl+X", "'a'").
std::string Describe(const Event& event);

}  // namespace qf
