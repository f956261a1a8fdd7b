// The cells of the screen drawn on a curses terminal with its terminfo strings. curses sets the
// terminal up, reads the keys and hands the terminal over; the cells are drawn here, because
// curses puts the attributes back to normal after every update, which adds a dozen bytes or more
// to every typed character. The physical cursor and attributes are tracked so that a cell next to
// the last one drawn, in the same colours, costs only its character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace qf {

// How the terminal can show the sixteen PC colours.
enum class ColourMode : uint8_t {
  kMono,     // no colours: reverse video on light backgrounds, bold for bright text (underlined too
             // on a light background), dim for grey
  kEight,    // bright foregrounds by bold, bright backgrounds as their normal colour
  kSixteen,  // every colour as it is
};

// The curses look of a PC colour pair: curses colour numbers (-1 in kMono) and attributes.
struct CellLook {
  int fg = -1, bg = -1;
  bool bold = false, dim = false, reverse = false, underline = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};
CellLook LookOf(ColourMode mode, int fg, int bg);

// A terminfo string capability of the current curses screen's terminal, empty when it has none.
std::string Cap(const char* name);
// A parameterised capability filled in, empty when the terminal has none.
std::string Param(const std::string& cap, int a, int b = 0);

// Button-event mouse tracking, so that moves with the button held arrive as drags. curses itself
// asks only for presses and releases.
inline constexpr std::string_view kButtonEventsOn = "\033[?1002h";
inline constexpr std::string_view kButtonEventsOff = "\033[?1002l";

class CursesOutput {
 public:
  explicit CursesOutput(int outFd) : outFd_(outFd) {}

  // The capabilities of the current curses screen's terminal, and the colours it can show.
  void ReadCaps();
  ColourMode mode() const { return mode_; }

  // Sends the cells that changed since the last Draw, every cell after Forget, and places or
  // hides the cursor.
  void Draw(const Screen& screen);
  // Asks for a larger terminal, in place of the screen.
  void ShowEnlargeRequest();
  // Leaves the terminal as curses believes it to be, before curses takes it back; `mouse`: the
  // button-event reports are switched off too.
  void HandBack(bool mouse);
  // What the terminal shows is not known any more (curses drew, or another program had it): the
  // next Draw sends every cell.
  void Forget();

 private:
  struct Caps {
    std::string cup, sgr0, op, bold, dim, rev, smul, setaf, setab, civis, cnorm, clear;
    bool lastCellScrolls = false;  // writing the bottom right corner would scroll the screen
  };

  void Send();
  void ResetLook();
  void MoveTo(int row, int col);
  void SetLook(const CellLook& look);
  void PutCell(int row, int col, const Cell& cell);
  void ShowCursor(bool shown);
  // A blank terminal with nothing set, as after a clear.
  void ClearAll();

  int outFd_;
  ColourMode mode_ = ColourMode::kMono;
  Caps caps_;
  Screen last_;
  bool full_ = true;                // the next Draw sends every cell
  std::string pending_;             // bytes for the terminal, sent at the end of each update
  int atRow_ = 0, atCol_ = 0;       // the physical cursor, 1-based; 0 when not known
  std::optional<CellLook> atLook_;  // the attributes set now; nothing when not known
  int cursorShown_ = -1;
};

}  // namespace qf
