// The menu bar on screen row 1, its pull-down menus and the menu-aware key reader.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/event.h"
#include "platform/screen.h"

namespace qf {

class Ui;

inline constexpr int kMaxMenus = 10;
inline constexpr int kMaxMenuItems = 20;

// Item states.
inline constexpr int kItemDisabled = 0;
inline constexpr int kItemEnabled = 1;
inline constexpr int kItemChecked = 2;

struct MenuColours {
  int fore = 0, back = 7;
  int accessKey = 15;
  int disabled = 8;
  int cursorFore = 7, cursorBack = 0;
  int cursorAccessKey = 15;
};

struct MenuChoice {
  int menu = 0, item = 0;
  friend bool operator==(const MenuChoice&, const MenuChoice&) = default;
};

class MenuBar {
 public:
  explicit MenuBar(Ui& ui);

  // Removes every title and item.
  void Reset();
  // accessPos: 1-based position of the access letter in the text, 0 for none. Trailing blanks of
  // texts are not drawn. An item text "-" is a separator line.
  void SetTitle(int menu, std::string_view text, int accessPos = 1);
  void SetItem(int menu, int item, std::string_view text, int accessPos, int state);
  void SetState(int menu, int item, int state);
  // Items of one group (a number other than 0) are enabled and disabled together.
  void SetGroup(int menu, int item, int group);
  void SetGroupState(int group, int state);
  int State(int menu, int item) const;  // -1 for an undefined item
  // A quick key: Event::F(n) or Event::Ctrl(letter). It chooses the item from ReadKey while the
  // item is enabled.
  void SetQuickKey(int menu, int item, Event key);
  void SetColours(const MenuColours& colours) { colours_ = colours; }
  const MenuColours& colours() const { return colours_; }

  // Places the titles on row 1 from column 2, two blanks apart.
  void Layout();
  // Draws the titles on row 1 (the rest of the row is left as it is).
  void Draw();
  // Screen column of a title's first character (0 when the menu is not defined).
  int TitleColumn(int menu) const;

  // The menu-aware key reader: takes events until one leads to a choice or leads nowhere.
  // Alt+letter opens the menu with that access letter; a lone Escape highlights the access
  // letters and a letter then opens its menu (Left and Right move along the bar, Enter or Down
  // opens, Escape again or any other key cancels). In an open menu Up and Down move, passing
  // over separators and disabled items, Left and Right go to the next menu, Enter or an item's
  // access letter chooses, Escape closes. A mouse press on a title opens it; dragging moves
  // through the items (and to other titles); releasing on an enabled item chooses it, releasing
  // on the title leaves the menu open for keys or a click, and a click elsewhere or on the open
  // title closes it. A quick key chooses its enabled item, also while a menu is in use.
  // Disabled items cannot be chosen. The end of input returns nothing at once. Returns the
  // choice, or nothing; either way the screen (bar, cells under a pull-down, text cursor) is
  // as it was.
  std::optional<MenuChoice> ReadKey();
  // The same, starting from an event already read.
  std::optional<MenuChoice> Handle(const Event& first);

 private:
  struct Item {
    bool defined = false;
    std::string text;
    int access = 0;
    int state = kItemEnabled;
    Event quick{};
    int group = 0;
  };
  struct Menu {
    bool defined = false;
    std::string title;
    int access = 0;
    int column = 0;
    std::array<Item, kMaxMenuItems + 1> items{};  // 1-based
  };
  std::optional<MenuChoice> RunBar();
  std::optional<MenuChoice> RunPullDown(int menu, bool byMouse);
  std::optional<MenuChoice> QuickKeyChoice(const Event& e) const;
  int MenuForAccess(uint8_t letter) const;
  int ItemForAccess(int menu, uint8_t letter) const;
  int TitleAt(int row, int col) const;  // the menu whose title (with its margin) holds the cell
  int NextMenu(int menu, int step) const;
  int NextEnabled(int menu, int item, int step) const;  // 0 when no item can be chosen
  bool Choosable(int menu, int item) const;
  MenuColours CursorColours() const;
  void DrawTitles(int highlighted, bool showAccess);
  void DrawText(int row, int col, std::string_view text, int access, int fg, int accessFg, int bg);
  Rect PullDownRect(int menu) const;
  int ItemAt(int menu, int row, int col) const;  // 0 outside the items of the open pull-down
  void DrawPullDown(int menu, int cursor);

  Ui& ui_;
  std::array<Menu, kMaxMenus + 1> menus_{};  // 1-based
  MenuColours colours_;
};

}  // namespace qf
