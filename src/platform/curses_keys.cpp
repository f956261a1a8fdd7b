#include "platform/curses_keys.h"

#include <string>

#include "platform/key_decoder.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace qf {

std::optional<Event> EventOfKeyCode(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Event::F(code - KEY_F0);
  switch (code) {
    case KEY_UP:
      return Event::Of(Key::kUp);
    case KEY_DOWN:
      return Event::Of(Key::kDown);
    case KEY_LEFT:
      return Event::Of(Key::kLeft);
    case KEY_RIGHT:
      return Event::Of(Key::kRight);
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return Event::Of(Key::kHome);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return Event::Of(Key::kEnd);
    case KEY_PPAGE:
    case KEY_A3:
      return Event::Of(Key::kPageUp);
    case KEY_NPAGE:
    case KEY_C3:
      return Event::Of(Key::kPageDown);
    case KEY_IC:
      return Event::Of(Key::kInsert);
    case KEY_DC:
      return Event::Of(Key::kDelete);
    case KEY_BACKSPACE:
      return Event::Of(Key::kBackspace);
    case KEY_ENTER:
      return Event::Of(Key::kEnter);
    case KEY_BTAB:
      return Event::Of(Key::kBackTab);
    default:
      return std::nullopt;
  }
}

void ForgetUnknownKeyCodes() {
  auto forget = [](const std::string& seq, bool always) {
    int code = key_defined(seq.c_str());
    if (code >= KEY_MIN && (always || (code != KEY_MOUSE && !EventOfKeyCode(code))))
      define_key(seq.c_str(), 0);
  };
  for (const KeySequence& k : KeySequences()) forget("\033" + std::string(k.bytes), false);
  for (char c = 1; c < 32; ++c)
    if (c != 27) forget(std::string(1, c), true);
  forget("\x7F", true);
}

}  // namespace qf
