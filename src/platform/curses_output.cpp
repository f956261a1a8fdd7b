#include "platform/curses_output.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/terminal_signals.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace qf {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, white) to curses order.
constexpr int kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Terminfo strings of slow terminals carry delays ("$<5>") that curses would turn into padding;
// the bytes are written here directly, and today's terminals need no padding, so they go.
std::string WithoutDelays(std::string s) {
  for (size_t at = s.find("$<"); at != std::string::npos; at = s.find("$<", at)) {
    size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    s.erase(at, end - at + 1);
  }
  return s;
}

int TermRows() {
  return getmaxy(stdscr);
}
int TermCols() {
  return getmaxx(stdscr);
}

}  // namespace

std::string Cap(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return WithoutDelays(s);
}

std::string Param(const std::string& cap, int a, int b) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a, b);
  return s ? s : "";
}

CellLook LookOf(ColourMode mode, int fg, int bg) {
  fg &= 15;
  bg &= 15;
  CellLook look;
  switch (mode) {
    case ColourMode::kSixteen:
      look.fg = kCursesColour[fg & 7] + (fg & 8);
      look.bg = kCursesColour[bg & 7] + (bg & 8);
      break;
    case ColourMode::kEight:
      look.fg = kCursesColour[fg & 7];
      look.bg = kCursesColour[bg & 7];
      look.bold = fg >= 8;
      break;
    case ColourMode::kMono:
      // Backgrounds with green in them (green, cyan, brown, white and their bright forms) are the
      // light ones. Bright text on them is underlined too, so that an edit field, an access letter
      // or a highlighted row still stands out where a whole window is reversed.
      look.reverse = (bg & 2) != 0;
      look.bold = fg > 8;
      look.dim = fg == 8;
      look.underline = look.reverse && look.bold;
      break;
  }
  return look;
}

void CursesOutput::ReadCaps() {
  caps_.cup = Cap("cup");
  caps_.sgr0 = Cap("sgr0");
  caps_.op = Cap("op");
  caps_.bold = Cap("bold");
  caps_.dim = Cap("dim");
  caps_.rev = Cap("rev");
  caps_.smul = Cap("smul");
  caps_.setaf = Cap("setaf");
  caps_.setab = Cap("setab");
  caps_.civis = Cap("civis");
  caps_.cnorm = Cap("cnorm");
  caps_.clear = Cap("clear");
  caps_.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  int colours = tigetnum("colors");
  if (!caps_.setaf.empty() && !caps_.setab.empty()) {
    if (colours >= 16)
      mode_ = ColourMode::kSixteen;
    else if (colours >= 8)
      mode_ = ColourMode::kEight;
  }
}

void CursesOutput::Send() {
  WriteAll(outFd_, pending_);
  pending_.clear();
}

void CursesOutput::ResetLook() {
  pending_ += caps_.sgr0;
  pending_ += caps_.op;
  atLook_ = CellLook{};
}

void CursesOutput::MoveTo(int row, int col) {
  if (row == atRow_ && col == atCol_) return;
  pending_ += Param(caps_.cup, row - 1, col - 1);
  atRow_ = row;
  atCol_ = col;
}

void CursesOutput::SetLook(const CellLook& look) {
  if (atLook_ && *atLook_ == look) return;
  if (!atLook_ || (atLook_->bold && !look.bold) || (atLook_->dim && !look.dim) ||
      (atLook_->reverse && !look.reverse) || (atLook_->underline && !look.underline))
    ResetLook();
  if (look.bold && !atLook_->bold) pending_ += caps_.bold;
  if (look.dim && !atLook_->dim) pending_ += caps_.dim;
  if (look.reverse && !atLook_->reverse) pending_ += caps_.rev;
  if (look.underline && !atLook_->underline) pending_ += caps_.smul;
  if (look.fg >= 0 && look.fg != atLook_->fg) pending_ += Param(caps_.setaf, look.fg);
  if (look.bg >= 0 && look.bg != atLook_->bg) pending_ += Param(caps_.setab, look.bg);
  atLook_ = look;
}

void CursesOutput::PutCell(int row, int col, const Cell& cell) {
  if (row == TermRows() && col == TermCols() && caps_.lastCellScrolls) return;
  MoveTo(row, col);
  SetLook(LookOf(mode_, cell.fg, cell.bg));
  AppendUtf8(pending_, Cp437ToUnicode(cell.ch));
  // Past the last column the terminal may or may not have wrapped.
  atCol_ = col < TermCols() ? col + 1 : 0;
  if (atCol_ == 0) atRow_ = 0;
}

void CursesOutput::ShowCursor(bool shown) {
  if (cursorShown_ == static_cast<int>(shown)) return;
  pending_ += shown ? caps_.cnorm : caps_.civis;
  cursorShown_ = shown;
}

void CursesOutput::ClearAll() {
  ResetLook();
  pending_ += caps_.clear;
  atRow_ = atCol_ = 1;
}

void CursesOutput::HandBack(bool mouse) {
  ResetLook();
  ShowCursor(true);
  if (mouse) pending_ += kButtonEventsOff;
  pending_ += Param(caps_.cup, getcury(curscr), getcurx(curscr));
  Send();
  atRow_ = atCol_ = 0;
  atLook_.reset();
  cursorShown_ = -1;
}

void CursesOutput::Forget() {
  atRow_ = atCol_ = 0;
  atLook_.reset();
  cursorShown_ = -1;
  full_ = true;
}

void CursesOutput::ShowEnlargeRequest() {
  std::string text = "Enlarge the terminal to 80x25 (now " + std::to_string(TermCols()) + "x" +
                     std::to_string(TermRows()) + "). Ctrl+C quits.";
  ClearAll();
  pending_ += text.substr(0, static_cast<size_t>(TermCols()));
  atRow_ = atCol_ = 0;
  ShowCursor(false);
  Send();
}

void CursesOutput::Draw(const Screen& s) {
  if (full_) ClearAll();  // a larger terminal shows blanks right of and below the screen
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c)
      if (full_ || s.At(r, c) != last_.At(r, c)) PutCell(r, c, s.At(r, c));
  if (s.cursorVisible()) {
    MoveTo(std::clamp(s.cursorRow(), 1, kScreenRows), std::clamp(s.cursorCol(), 1, kScreenCols));
    ShowCursor(true);
  } else {
    ShowCursor(false);
    // A terminal that cannot hide its cursor shows it in the corner, not after the last cell
    // drawn.
    if (caps_.civis.empty()) MoveTo(kScreenRows, kScreenCols);
  }
  last_ = s;
  full_ = false;
  Send();
}

}  // namespace qf
