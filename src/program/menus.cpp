#include "program/menus.h"
#include "state/desktop.h"

#include <string>

#include "platform/alert.h"
#include "platform/menu.h"
#include "state/book_file.h"
#include "state/context.h"

namespace qf {
namespace {

struct ItemDef {
  int menu, item;  // item 0: the menu's title
  const char* text;
  int access;  // 1-based position of the access letter, 0 for none
  Event quickKey = {};
};

// Run item 9 is not defined: the pull-down shows only the items listed.
const ItemDef kMenuTree[] = {
    {kRunMenu, 0, "Run", 1},
    {kRunMenu, 1, "Edit a Waypoint      F1", 1, Event::F(1)},
    {kRunMenu, 2, "Add a Waypoint       F2", 1, Event::F(2)},
    {kRunMenu, 3, "Delete a Waypoint    F3", 1, Event::F(3)},
    {kRunMenu, 4, "Vicinity Info        F4", 1, Event::F(4)},
    {kRunMenu, 5, "Calculator           F5", 1, Event::F(5)},
    {kRunMenu, 6, "-", 0},
    {kRunMenu, 7, "Float Plan           F6", 1, Event::F(6)},
    {kRunMenu, 8, "Waypoint Register    F7", 1, Event::F(7)},
    {kRunMenu, 10, "-", 0},
    {kRunMenu, kRunShellItem, "Shell to DOS        F10", 1, Event::F(10)},
    {kRunMenu, kRunExitItem, "Exit to DOS      Ctrl-X", 2, Event::Ctrl('X')},
    {kConfigMenu, 0, "Config    ", 1},
    {kConfigMenu, 1, "Ptr Port  ", 1},
    {kConfigMenu, kConfigColourItem, "Color     ", 1},
    {kConfigMenu, kConfigMonochromeItem, "Monochrome", 1},
    {kConfigMenu, 4, "Data Drive", 6},
    {kConfigMenu, 5, "Data File ", 6},
    {kConfigMenu, 6, "User Info ", 1},
    {kConfigMenu, kConfigExpertItem, "Expert    ", 1},
    {kFilesMenu, 0, "Files", 1},
    {kFilesMenu, 1, "Convert", 1},
    {kFilesMenu, 2, "Export", 1},
    {kFilesMenu, 3, "Calibrate", 2},
    {kFilesMenu, 4, "Import", 1},
    {kFilesMenu, 5, "Import TDs", 8},
    {kHelpMenu, 0, "Help", 1},
    {kHelpMenu, 1, "About This Program", 12},
    {kHelpMenu, 2, "About The User Interface", 11},
    {kHelpMenu, 3, "-", 0},
    {kHelpMenu, 4, "Using the Mouse", 11},
    {kHelpMenu, 5, "Using Access Keys", 7},
    {kHelpMenu, 6, "Using Quick Keys", 7},
};

constexpr Rect kMissingBookAlert{9, 14, 15, 66};

void CheckDefaultBook(Context& ctx) {
  const std::string name = BookFileName(ctx.config);
  if (!CheckDataDrive(ctx)) {
    SetBookItemsEnabled(ctx.ui, false);
    return;
  }
  if (ctx.dos.Exists(name)) return;
  Alert(ctx.ui,
        " | The default data file " + name +
            " is not present| on the current drive and directory. You must select| another "
            "data file or make the above file available| to the program.",
        AlertStyle::kWrap, kMissingBookAlert, {"OK"});
  SetBookItemsEnabled(ctx.ui, false);
}

void PaintDesktop(Context& ctx) {
  const ColourScheme& c = ctx.colours;
  Screen& screen = ctx.ui.screen();
  screen.Clear(c.desktopFore, c.desktopBack);
  constexpr uint8_t kOmega = 234;
  for (int row = 2; row <= 24; row += 2)
    for (int col = 2; col <= 78; col += 4)
      screen.Put(row, col, kOmega, c.desktopFore, c.desktopBack);
  screen.Fill({1, 1, 1, kScreenCols}, ' ', c.menuFore, c.menuBack);
  ctx.ui.menu().Draw();
}

}  // namespace

void DefineMenus(Context& ctx) {
  MenuBar& menu = ctx.ui.menu();
  menu.Reset();
  for (const ItemDef& d : kMenuTree) {
    if (d.item == 0) {
      menu.SetTitle(d.menu, d.text, d.access);
      continue;
    }
    menu.SetItem(d.menu, d.item, d.text, d.access, kItemEnabled);
    if (d.quickKey.key != Key::kNone) menu.SetQuickKey(d.menu, d.item, d.quickKey);
  }
  menu.SetState(kConfigMenu, kConfigExpertItem,
                ctx.config.expertMode == 1 ? kItemEnabled : kItemChecked);
  const ColourScheme& c = ctx.colours;
  menu.SetColours({c.menuFore, c.menuBack, c.menuAccessKey, c.menuDisabled, c.menuCursorFore,
                   c.menuCursorBack, c.menuCursorAccessKey});
  CheckDefaultBook(ctx);
  menu.Layout();
}

void ApplyColourScheme(Context& ctx, Palette palette) {
  Ui& ui = ctx.ui;
  ui.ShowMouse(false);
  bool mono = palette == Palette::kMonochrome;
  ctx.colours = mono ? kMonochromePalette : kColourPalette;
  ctx.config.monochrome = mono ? -1 : 0;
  const ColourScheme& c = ctx.colours;
  ui.SetWindowColours(WindowColoursOf(c));
  ui.SetFieldColours(FieldColoursOf(c));
  DefineMenus(ctx);
  ui.menu().SetState(kConfigMenu, kConfigColourItem, mono ? kItemEnabled : kItemChecked);
  ui.menu().SetState(kConfigMenu, kConfigMonochromeItem, mono ? kItemChecked : kItemEnabled);
  PaintDesktop(ctx);
  ui.ShowMouse(true);
}

}  // namespace qf
