// A small demonstration of the platform layer in a real terminal: desktop, menu bar, a window
// with a box, an edit field and buttons. The end-to-end test drives it.
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "platform/alert.h"
#include "platform/curses_terminal.h"
#include "platform/menu.h"
#include "platform/window.h"

namespace {

using namespace qf;

enum DemoMenu : int { kFile = 1, kHelp = 2 };
enum FileItem : int { kOpen = 1, kSave = 2, kFileRule = 3, kExit = 4 };
enum HelpItem : int { kKeys = 1, kAbout = 2 };
enum Buttons : int { kOk = 1, kQuit = 2 };
constexpr int kNameField = 1;

constexpr uint8_t kOmega = 234;
constexpr char kDegree[] = "\xF8";

constexpr Control kFocusOrder[] = {Field(kNameField), Button(kOk), Button(kQuit)};

void PaintDesktop(Ui& ui) {
  Screen& s = ui.screen();
  s.Clear(15, 1);
  for (int r = 2; r <= 24; r += 2)
    for (int c = 2; c <= 78; c += 4) s.Put(r, c, kOmega, 15, 1);
}

void DefineMenus(Ui& ui) {
  MenuBar& menu = ui.menu();
  menu.Reset();
  menu.SetTitle(kFile, "File");
  menu.SetItem(kFile, kOpen, "Open...", 1, kItemEnabled);
  menu.SetItem(kFile, kSave, "Save", 1, kItemDisabled);
  menu.SetItem(kFile, kFileRule, "-", 0, kItemEnabled);
  menu.SetItem(kFile, kExit, "Exit      Ctrl-X", 2, kItemEnabled);
  menu.SetQuickKey(kFile, kExit, Event::Ctrl('X'));
  menu.SetTitle(kHelp, "Help");
  menu.SetItem(kHelp, kKeys, "Keys", 1, kItemEnabled);
  menu.SetItem(kHelp, kAbout, "About", 1, kItemEnabled);
  menu.Layout();
  ui.screen().Fill({1, 1, 1, kScreenCols}, ' ', menu.colours().fore, menu.colours().back);
  menu.Draw();
}

// Where the demonstration's alert boxes open: inside the window's frame.
constexpr Rect kAlertBox{10, 21, 16, 58};

// Carries out a menu choice; true when it ends the demonstration.
bool Choose(Ui& ui, MenuChoice choice) {
  if (choice == MenuChoice{kFile, kExit}) return true;
  if (choice == MenuChoice{kFile, kOpen})
    Alert(ui, "There is nothing to open in the demonstration.", AlertStyle::kCentred, kAlertBox);
  else if (choice == MenuChoice{kHelp, kKeys})
    Alert(ui,
          "Alt+letter or Esc, letter: open a menu|Esc, digit: F1..F10|"
          "Tab, Shift+Tab: next, previous|Ctrl-X: exit",
          AlertStyle::kLeft, kAlertBox);
  else if (choice == MenuChoice{kHelp, kAbout})
    Alert(ui, "The Quillfin|platform demonstration", AlertStyle::kCentred, kAlertBox);
  return false;
}

void MoveFocus(Window& w, int step) {
  constexpr int n = static_cast<int>(std::size(kFocusOrder));
  int at = 0;
  for (int i = 0; i < n; ++i)
    if (kFocusOrder[i] == w.focus()) at = i;
  w.SetFocus(kFocusOrder[(at + step + n) % n]);
}

int Run(Ui& ui) {
  ui.SetWindowColours({0, 7, 0, 7, 15});
  ui.SetFieldColours({15, 3});
  PaintDesktop(ui);
  DefineMenus(ui);

  // Not modal, so that a click on the menu bar reaches the menus.
  Window w(ui, 1, WindowSpec{Rect{6, 16, 18, 63}, FrameStyle::kSingle, "Waypoint", false, {}});
  w.Box(1, 2, 5, 47);
  w.Print(2, 4, "TD1  14243.18        TD2  44811.26");
  w.Print(3, 4, std::string("Lat  27") + kDegree + "58.00' N   Lon  82" + kDegree + "30.00' W");
  w.Print(4, 4, "Chain 7980, secondaries W and Y");
  w.Print(7, 3, "Name:");
  w.AddField(kNameField, 7, 9, 25, 20, "Gulf reef");
  w.AddButton(kOk, 10, 10, "OK", true);
  w.AddButton(kQuit, 10, 31, "Exit");
  w.SetFocus(Field(kNameField));

  for (;;) {
    DialogEvent e = w.NextEvent();
    if (ui.hungUp()) return 0;
    if (e.kind == DialogEvent::kMenu || e.IsKey(Key::kEscape)) {
      // A lone Esc stands for Alt: the menu reader takes it and the letter after it.
      if (std::optional<MenuChoice> choice = ui.menu().Handle(e.input))
        if (Choose(ui, *choice)) return 0;
      continue;
    }
    int pressed = 0;
    if (e.kind == DialogEvent::kButton) pressed = e.id;
    if (e.IsKey(Key::kEnter)) {
      if (w.focus() == Field(kNameField))
        w.SetFocus(Button(kOk));
      else if (w.focus().kind == Control::kButton)
        pressed = w.focus().id;
    }
    if (e.IsKey(Key::kTab)) MoveFocus(w, 1);
    if (e.IsKey(Key::kBackTab)) MoveFocus(w, -1);
    if (pressed == kQuit) return 0;
    if (pressed == kOk)
      Alert(ui, "Name: " + w.FieldText(kNameField), AlertStyle::kCentred, kAlertBox);
  }
}

}  // namespace

int main() {
  auto terminal = CursesTerminal::Open(CursesOptions{});
  if (!terminal) {
    std::fprintf(stderr, "quillfin_demo: %s\n", terminal.error().reason.c_str());
    return 1;
  }
  Ui ui(**terminal);
  return Run(ui);
}
