#include "program/menus.h"
#include "state/desktop.h"

#include <string>

#include "platform/alert.h"
#include "platform/menu.h"
#include "program/menu_table.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/context.h"

namespace qf {
namespace {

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
  for (const MenuRow& row : MenuTable()) {
    if (row.item == 0) {
      menu.SetTitle(row.menu, row.text, row.access);
      continue;
    }
    menu.SetItem(row.menu, row.item, row.text, row.access, kItemEnabled);
    if (row.quickKey.key != Key::kNone) menu.SetQuickKey(row.menu, row.item, row.quickKey);
    if (row.needs == Needs::kBook) menu.SetGroup(row.menu, row.item, kBookItemGroup);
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
