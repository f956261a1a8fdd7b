#include "platform/menu.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"
#include "platform/ui.h"

namespace qf {

namespace {

constexpr uint8_t kCheckMark = 251;
constexpr uint8_t kHorizontal = 196, kVertical = 179;
constexpr uint8_t kTopLeft = 218, kTopRight = 191, kBottomLeft = 192, kBottomRight = 217;
constexpr uint8_t kTeeLeft = 195, kTeeRight = 180;
constexpr int kBarRow = 1;

std::string_view WithoutTrailingBlanks(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

uint8_t Upper(uint8_t c) {
  return static_cast<uint8_t>(UpperAscii(static_cast<char>(c)));
}

bool IsSeparator(std::string_view text) {
  return text == "-";
}

// The access letter of a text, upper-cased, or 0 when it has none.
uint8_t AccessLetter(std::string_view text, int access) {
  if (access < 1 || access > static_cast<int>(text.size())) return 0;
  return Upper(static_cast<uint8_t>(text[access - 1]));
}

bool ValidMenu(int menu) {
  return menu >= 1 && menu <= kMaxMenus;
}
bool ValidItem(int item) {
  return item >= 1 && item <= kMaxMenuItems;
}

}  // namespace

MenuBar::MenuBar(Ui& ui) : ui_(ui) {}

void MenuBar::Reset() {
  menus_ = {};
}

void MenuBar::SetTitle(int menu, std::string_view text, int accessPos) {
  if (!ValidMenu(menu)) return;
  Menu& m = menus_[menu];
  m.defined = true;
  m.title = WithoutTrailingBlanks(text);
  m.access = accessPos;
  Layout();
}

void MenuBar::SetItem(int menu, int item, std::string_view text, int accessPos, int state) {
  if (!ValidMenu(menu) || !ValidItem(item)) return;
  menus_[menu].items[item] =
      Item{true, std::string(WithoutTrailingBlanks(text)), accessPos, state, {}, 0};
}

void MenuBar::SetState(int menu, int item, int state) {
  if (ValidMenu(menu) && ValidItem(item)) menus_[menu].items[item].state = state;
}

void MenuBar::SetGroup(int menu, int item, int group) {
  if (ValidMenu(menu) && ValidItem(item)) menus_[menu].items[item].group = group;
}

void MenuBar::SetGroupState(int group, int state) {
  for (Menu& m : menus_)
    for (Item& i : m.items)
      if (group != 0 && i.group == group) i.state = state;
}

int MenuBar::State(int menu, int item) const {
  if (!ValidMenu(menu) || !ValidItem(item) || !menus_[menu].items[item].defined) return -1;
  return menus_[menu].items[item].state;
}

void MenuBar::SetQuickKey(int menu, int item, Event key) {
  if (ValidMenu(menu) && ValidItem(item)) menus_[menu].items[item].quick = key;
}

void MenuBar::Layout() {
  int col = 2;
  for (Menu& m : menus_) {
    m.column = m.defined ? col : 0;
    if (m.defined) col += static_cast<int>(m.title.size()) + 2;
  }
}

void MenuBar::Draw() {
  DrawTitles(0, false);
}

int MenuBar::TitleColumn(int menu) const {
  return ValidMenu(menu) ? menus_[menu].column : 0;
}

std::optional<MenuChoice> MenuBar::ReadKey() {
  return Handle(ui_.WaitEvent());
}

std::optional<MenuChoice> MenuBar::Handle(const Event& first) {
  if (std::optional<MenuChoice> quick = QuickKeyChoice(first)) return quick;

  int menu = 0;
  if (first.Is(Key::kAlt)) menu = MenuForAccess(first.ch);
  if (first.Is(Key::kMouseDown)) menu = TitleAt(first.row, first.col);
  if (menu == 0 && !first.Is(Key::kEscape)) return std::nullopt;

  // Whatever the menus draw on the bar and below it is put back before returning.
  Screen& screen = ui_.screen();
  SavedCells bar = screen.Save({kBarRow, 1, kBarRow, kScreenCols});
  const int cursorRow = screen.cursorRow(), cursorCol = screen.cursorCol();
  const bool cursorVisible = screen.cursorVisible();
  screen.SetCursor(cursorRow, cursorCol, false);

  std::optional<MenuChoice> choice =
      menu != 0 ? RunPullDown(menu, first.Is(Key::kMouseDown)) : RunBar();

  screen.Restore(bar);
  screen.SetCursor(cursorRow, cursorCol, cursorVisible);
  return choice;
}

// After a lone Escape: the bar shows its access letters and a title cursor.
std::optional<MenuChoice> MenuBar::RunBar() {
  int current = NextMenu(0, +1);
  if (current == 0) return std::nullopt;
  for (;;) {
    DrawTitles(current, true);
    Event e = ui_.WaitEvent();
    if (std::optional<MenuChoice> quick = QuickKeyChoice(e)) return quick;
    switch (e.key) {
      case Key::kLeft:
      case Key::kRight:
        current = NextMenu(current, e.Is(Key::kLeft) ? -1 : +1);
        break;
      case Key::kEnter:
      case Key::kDown:
        return RunPullDown(current, false);
      case Key::kChar:
      case Key::kAlt:
        if (int menu = MenuForAccess(e.ch)) return RunPullDown(menu, false);
        return std::nullopt;
      case Key::kMouseDown:
        if (int menu = TitleAt(e.row, e.col)) return RunPullDown(menu, true);
        return std::nullopt;
      case Key::kMouseDrag:
      case Key::kMouseUp:
        break;  // the rest of a click that came before
      default:
        return std::nullopt;
    }
  }
}

// One pull-down open at a time. `dragging` is true while a mouse button pressed on the bar or in
// the pull-down is held: its release chooses, or leaves the menu open for keys.
std::optional<MenuChoice> MenuBar::RunPullDown(int menu, bool byMouse) {
  Screen& screen = ui_.screen();
  SavedCells under;
  bool dragging = byMouse;
  int cursor = 0;
  auto open = [&](int m, bool fromMouse) {
    screen.Restore(under);
    menu = m;
    under = screen.Save(PullDownRect(menu));
    cursor = fromMouse ? 0 : NextEnabled(menu, 0, +1);
    DrawTitles(menu, true);
  };
  open(menu, byMouse);

  std::optional<MenuChoice> choice;
  for (bool done = false; !done;) {
    DrawPullDown(menu, cursor);
    Event e = ui_.WaitEvent();
    if ((choice = QuickKeyChoice(e))) break;
    const int title = TitleAt(e.row, e.col);
    const int item = ItemAt(menu, e.row, e.col);
    const bool inBox = PullDownRect(menu).Contains(e.row, e.col);
    switch (e.key) {
      case Key::kUp:
      case Key::kDown:
        cursor = NextEnabled(menu, cursor, e.Is(Key::kUp) ? -1 : +1);
        break;
      case Key::kHome:
        cursor = NextEnabled(menu, 0, +1);
        break;
      case Key::kEnd:
        cursor = NextEnabled(menu, kMaxMenuItems + 1, -1);
        break;
      case Key::kLeft:
      case Key::kRight:
        open(NextMenu(menu, e.Is(Key::kLeft) ? -1 : +1), false);
        break;
      case Key::kEnter:
        if (cursor != 0) choice = MenuChoice{menu, cursor};
        done = choice.has_value();
        break;
      case Key::kChar:
        if (int chosen = ItemForAccess(menu, e.ch); Choosable(menu, chosen)) {
          choice = MenuChoice{menu, chosen};
          done = true;
        }
        break;
      case Key::kAlt:
        if (int other = MenuForAccess(e.ch)) open(other, false);
        break;
      case Key::kMouseDown:
        if (title == menu && !dragging) {
          done = true;  // a click on the open title closes it
        } else if (title != 0) {
          open(title, true);
          dragging = true;
        } else if (inBox) {
          dragging = true;
          cursor = Choosable(menu, item) ? item : 0;
        } else {
          done = true;  // a click elsewhere
        }
        break;
      case Key::kMouseDrag:
        if (!dragging) break;
        if (title != 0 && title != menu) open(title, true);
        cursor = Choosable(menu, item) ? item : 0;
        break;
      case Key::kMouseUp:
        if (!dragging) break;
        dragging = false;
        if (Choosable(menu, item)) {
          choice = MenuChoice{menu, item};
          done = true;
        } else if (title != 0) {
          if (title != menu) open(title, false);
          cursor = NextEnabled(menu, 0, +1);
        } else {
          done = !inBox;  // released on a separator, a disabled item or the frame: stay open
        }
        break;
      case Key::kEscape:
      case Key::kHangup:
        done = true;
        break;
      default:
        break;
    }
  }
  screen.Restore(under);
  return choice;
}

std::optional<MenuChoice> MenuBar::QuickKeyChoice(const Event& e) const {
  if (!e.Is(Key::kFunction) && !e.Is(Key::kCtrl)) return std::nullopt;
  for (int m = 1; m <= kMaxMenus; ++m) {
    if (!menus_[m].defined) continue;
    for (int i = 1; i <= kMaxMenuItems; ++i) {
      const Item& item = menus_[m].items[i];
      if (item.quick.key == e.key && item.quick.ch == e.ch && Choosable(m, i))
        return MenuChoice{m, i};
    }
  }
  return std::nullopt;
}

int MenuBar::MenuForAccess(uint8_t letter) const {
  if (letter == 0) return 0;
  for (int m = 1; m <= kMaxMenus; ++m) {
    const Menu& menu = menus_[m];
    if (menu.defined && AccessLetter(menu.title, menu.access) == Upper(letter)) return m;
  }
  return 0;
}

int MenuBar::ItemForAccess(int menu, uint8_t letter) const {
  if (letter == 0) return 0;
  for (int i = 1; i <= kMaxMenuItems; ++i) {
    const Item& item = menus_[menu].items[i];
    if (Choosable(menu, i) && AccessLetter(item.text, item.access) == Upper(letter)) return i;
  }
  return 0;
}

int MenuBar::TitleAt(int row, int col) const {
  if (row != kBarRow) return 0;
  for (int m = 1; m <= kMaxMenus; ++m) {
    const Menu& menu = menus_[m];
    if (menu.defined && col >= menu.column - 1 &&
        col <= menu.column + static_cast<int>(menu.title.size()))
      return m;
  }
  return 0;
}

// The defined menu `step` places after `menu` on the bar, wrapping around; 0 when none is.
int MenuBar::NextMenu(int menu, int step) const {
  for (int n = 1, m = menu; n <= kMaxMenus; ++n) {
    m = (m + step + kMaxMenus - 1) % kMaxMenus + 1;
    if (menus_[m].defined) return m;
  }
  return 0;
}

// The next item that can be chosen from `item` in the direction of `step`, wrapping around.
// Separators and disabled items are passed over.
int MenuBar::NextEnabled(int menu, int item, int step) const {
  for (int n = 1, i = std::clamp(item, 0, kMaxMenuItems + 1); n <= kMaxMenuItems + 1; ++n) {
    i += step;
    if (i < 1) i = kMaxMenuItems;
    if (i > kMaxMenuItems) i = 1;
    if (Choosable(menu, i)) return i;
  }
  return 0;
}

bool MenuBar::Choosable(int menu, int item) const {
  if (!ValidMenu(menu) || !ValidItem(item)) return false;
  const Item& i = menus_[menu].items[item];
  return i.defined && i.state != kItemDisabled && !IsSeparator(i.text);
}

void MenuBar::DrawText(int row, int col, std::string_view text, int access, int fg, int accessFg,
                       int bg) {
  Screen& screen = ui_.screen();
  for (int i = 0; i < static_cast<int>(text.size()); ++i)
    screen.Put(row, col + i, static_cast<uint8_t>(text[i]), i + 1 == access ? accessFg : fg, bg);
}

// The menu cursor's colours. A palette may give it the same colours as the plain menu, which
// would hide it; it is then shown in reverse.
MenuColours MenuBar::CursorColours() const {
  MenuColours c = colours_;
  if (c.cursorFore == c.fore && c.cursorBack == c.back) std::swap(c.cursorFore, c.cursorBack);
  return c;
}

void MenuBar::DrawTitles(int highlighted, bool showAccess) {
  const MenuColours c = CursorColours();
  for (int m = 1; m <= kMaxMenus; ++m) {
    const Menu& menu = menus_[m];
    if (!menu.defined) continue;
    const bool lit = m == highlighted;
    const int fg = lit ? c.cursorFore : c.fore, bg = lit ? c.cursorBack : c.back;
    const int accessFg = !showAccess ? fg : lit ? c.cursorAccessKey : c.accessKey;
    const int width = static_cast<int>(menu.title.size());
    ui_.screen().Put(kBarRow, menu.column - 1, ' ', fg, bg);
    DrawText(kBarRow, menu.column, menu.title, menu.access, fg, accessFg, bg);
    ui_.screen().Put(kBarRow, menu.column + width, ' ', fg, bg);
  }
}

// The pull-down with its frame: below its title, one column for the check mark, the texts and a
// blank; moved left where it would pass the right edge. Empty when the menu has no items.
Rect MenuBar::PullDownRect(int menu) const {
  int rows = 0, width = 0;
  for (const Item& item : menus_[menu].items) {
    if (!item.defined) continue;
    ++rows;
    if (!IsSeparator(item.text)) width = std::max(width, static_cast<int>(item.text.size()));
  }
  if (rows == 0) return {kBarRow + 1, 1, kBarRow, 0};
  const int outer = std::min(width + 4, kScreenCols);
  const int left = std::clamp(menus_[menu].column - 1, 1, kScreenCols - outer + 1);
  return {kBarRow + 1, left, kBarRow + rows + 2, left + outer - 1};
}

int MenuBar::ItemAt(int menu, int row, int col) const {
  const Rect box = PullDownRect(menu);
  if (row <= box.top || row >= box.bottom || col <= box.left || col >= box.right) return 0;
  for (int i = 1, r = box.top + 1; i <= kMaxMenuItems; ++i) {
    if (!menus_[menu].items[i].defined) continue;
    if (r++ == row) return i;
  }
  return 0;
}

void MenuBar::DrawPullDown(int menu, int cursor) {
  const Rect box = PullDownRect(menu);
  if (box.rows() <= 0) return;
  Screen& screen = ui_.screen();
  const MenuColours c = CursorColours();
  const int inner = box.cols() - 2;
  auto line = [&](int row, uint8_t left, uint8_t fill, uint8_t right) {
    screen.Put(row, box.left, left, c.fore, c.back);
    screen.Fill({row, box.left + 1, row, box.right - 1}, fill, c.fore, c.back);
    screen.Put(row, box.right, right, c.fore, c.back);
  };
  line(box.top, kTopLeft, kHorizontal, kTopRight);
  line(box.bottom, kBottomLeft, kHorizontal, kBottomRight);
  for (int i = 1, row = box.top + 1; i <= kMaxMenuItems; ++i) {
    const Item& item = menus_[menu].items[i];
    if (!item.defined) continue;
    if (IsSeparator(item.text)) {
      line(row++, kTeeLeft, kHorizontal, kTeeRight);
      continue;
    }
    const bool lit = i == cursor;
    const int bg = lit ? c.cursorBack : c.back;
    const int fg = item.state == kItemDisabled ? c.disabled : lit ? c.cursorFore : c.fore;
    const int accessFg = item.state == kItemDisabled ? fg : lit ? c.cursorAccessKey : c.accessKey;
    screen.Put(row, box.left, kVertical, c.fore, c.back);
    screen.Fill({row, box.left + 1, row, box.right - 1}, ' ', fg, bg);
    screen.Put(row, box.right, kVertical, c.fore, c.back);
    if (item.state == kItemChecked) screen.Put(row, box.left + 1, kCheckMark, fg, bg);
    const std::string_view text =
        std::string_view(item.text).substr(0, static_cast<size_t>(std::max(0, inner - 2)));
    DrawText(row, box.left + 2, text, item.access, fg, accessFg, bg);
    ++row;
  }
}

}  // namespace qf
