#include "platform/menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "keys.h"
#include "platform/headless_terminal.h"
#include "platform/ui.h"

namespace qf {
namespace {

constexpr MenuColours kColours{.fore = 0,
                               .back = 7,
                               .accessKey = 15,
                               .disabled = 8,
                               .cursorFore = 14,
                               .cursorBack = 1,
                               .cursorAccessKey = 12};

// Three menus in the shape of the program's own: trailing blanks, access letters past the first
// one, a separator, an undefined item number, a checked and a disabled item.
//   Run (2)      1 Edit F1, 2 Add F2, 3 -, (4 undefined), 5 Float F6, 6 Exit Ctrl-X ('x')
//   Config (7)   1 Color (checked), 2 Monochrome, 3 Data Drive ('D' sixth), 4 Expert (disabled, F9)
//   Tools (15)   title access 'o'; 1 About This Program ('P' twelfth)
class MenuBarTest : public ::testing::Test {
 protected:
  MenuBarTest() {
    MenuBar& m = ui.menu();
    m.SetTitle(1, "Run");
    m.SetItem(1, 1, "Edit a Waypoint      F1", 1, kItemEnabled);
    m.SetItem(1, 2, "Add a Waypoint       F2", 1, kItemEnabled);
    m.SetItem(1, 3, "-", 0, kItemEnabled);
    m.SetItem(1, 5, "Float Plan           F6", 1, kItemEnabled);
    m.SetItem(1, 6, "Exit to DOS      Ctrl-X", 2, kItemEnabled);
    m.SetQuickKey(1, 1, Event::F(1));
    m.SetQuickKey(1, 2, Event::F(2));
    m.SetQuickKey(1, 5, Event::F(6));
    m.SetQuickKey(1, 6, Event::Ctrl('X'));
    m.SetTitle(2, "Config    ");
    m.SetItem(2, 1, "Color     ", 1, kItemChecked);
    m.SetItem(2, 2, "Monochrome", 1, kItemEnabled);
    m.SetItem(2, 3, "Data Drive", 6, kItemEnabled);
    m.SetItem(2, 4, "Expert    ", 1, kItemDisabled);
    m.SetQuickKey(2, 4, Event::F(9));
    m.SetTitle(3, "Tools", 2);
    m.SetItem(3, 1, "About This Program", 12, kItemEnabled);
    m.SetColours(kColours);
    m.Layout();

    // A busy background, so that any cell left behind or put back wrongly shows.
    Screen& s = ui.screen();
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenCols; ++c)
        s.Put(r, c, static_cast<uint8_t>('a' + (r * 7 + c) % 26), (r + c) % 16, (r * c) % 8);
    s.Fill({1, 1, 1, kScreenCols}, ' ', kColours.fore, kColours.back);
    m.Draw();
    s.SetCursor(12, 34, true);
  }

  // Runs the reader over `events`, then checks the screen came back exactly as it was.
  std::optional<MenuChoice> Read(const std::vector<Event>& events) {
    for (const Event& e : events) term.Push(e);
    const Screen before = ui.screen();
    std::optional<MenuChoice> choice = ui.menu().ReadKey();
    EXPECT_EQ(ui.screen(), before) << "screen not restored; last shown:\n" << term.Dump();
    return choice;
  }

  const Cell& Shown(int row, int col) const { return term.shown().At(row, col); }

  HeadlessTerminal term;
  Ui ui{term};
};

Event Mouse(Key k, int row, int col) {
  return Event::Mouse(k, row, col);
}
Event Down(int row, int col) {
  return Mouse(Key::kMouseDown, row, col);
}
Event Drag(int row, int col) {
  return Mouse(Key::kMouseDrag, row, col);
}
Event Up(int row, int col) {
  return Mouse(Key::kMouseUp, row, col);
}

struct Case {
  const char* what;
  std::vector<Event> events;
  std::optional<MenuChoice> want;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class MenuKeys : public MenuBarTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MenuKeys, ChooseOrLeadNowhere) {
  std::optional<MenuChoice> got = Read(GetParam().events);
  ASSERT_EQ(got.has_value(), GetParam().want.has_value()) << term.Dump();
  if (got) {
    EXPECT_EQ(*got, *GetParam().want) << got->menu << "," << got->item;
  }
}

const MenuChoice kEdit{1, 1}, kAdd{1, 2}, kFloat{1, 5}, kExit{1, 6}, kColor{2, 1},
    kMonochrome{2, 2}, kDataDrive{2, 3}, kAbout{3, 1};

// The script ends after the listed events, so an unfinished menu sees the end of input.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, MenuKeys,
    ::testing::Values(
        Case{
            "Alt+letter, then an item's access letter", {Event::Alt('r'), Event::Char('e')}, kEdit},
        Case{"item access letter past the first", {Event::Alt('R'), Event::Char('X')}, kExit},
        Case{"title access letter past the first", {Event::Alt('O'), Event::Char('p')}, kAbout},
        Case{"first letter of a title that has another", {Event::Alt('T')}, std::nullopt},
        Case{"Esc then a letter", {kEscape, Event::Char('c'), Event::Char('d')}, kDataDrive},
        Case{"Esc, Right, Enter opens the next menu", {kEscape, kRight, kEnter, kEnter}, kColor},
        Case{"Esc, Left wraps to the last menu", {kEscape, kLeft, kDown, kEnter}, kAbout},
        Case{"Esc twice cancels", {kEscape, kEscape, kEnter}, std::nullopt},
        Case{"Esc then a letter of no menu cancels", {kEscape, Event::Char('z')}, std::nullopt},
        Case{"Down passes the separator and the undefined item",
             {Event::Alt('R'), kDown, kDown, kEnter},
             kFloat},
        Case{"Up from the first item wraps", {Event::Alt('R'), kUp, kEnter}, kExit},
        Case{"Up passes the disabled item", {Event::Alt('C'), kUp, kEnter}, kDataDrive},
        Case{"disabled item's access letter does nothing",
             {Event::Alt('C'), Event::Char('e'), kEscape},
             std::nullopt},
        Case{"Right and Left switch menus", {Event::Alt('R'), kRight, kEnter}, kColor},
        Case{"Left from the first menu wraps", {Event::Alt('R'), kLeft, kEnter}, kAbout},
        Case{"Alt+letter in an open menu",
             {Event::Alt('R'), Event::Alt('C'), Event::Char('m')},
             kMonochrome},
        Case{"Esc closes", {Event::Alt('R'), kEscape, kEnter}, std::nullopt},
        Case{"end of input in an open menu", {Event::Alt('R')}, std::nullopt},
        Case{"end of input on the bar", {kEscape}, std::nullopt},
        Case{"Alt+letter of no menu", {Event::Alt('Z'), kEnter}, std::nullopt},
        Case{"a plain letter outside the menus",
             {Event::Char('r'), Event::Char('e')},
             std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    QuickKeys, MenuKeys,
    ::testing::Values(Case{"function key", {Event::F(2)}, kAdd},
                      Case{"control letter", {Event::Ctrl('x')}, kExit},
                      Case{"function key of no item", {Event::F(8)}, std::nullopt},
                      Case{"quick key of a disabled item", {Event::F(9)}, std::nullopt},
                      Case{"quick key in an open menu", {Event::Alt('C'), Event::F(6)}, kFloat},
                      Case{"quick key on the bar", {kEscape, Event::F(1)}, kEdit}));

// Config's pull-down has its items on rows 3..6 from column 7; Run's on rows 3..7.
INSTANTIATE_TEST_SUITE_P(
    Mouse, MenuKeys,
    ::testing::Values(
        Case{"press, drag, release on an item",
             {Down(1, 8), Drag(3, 9), Drag(4, 9), Up(4, 9)},
             kMonochrome},
        Case{"release on the title keeps it open for a click",
             {Down(1, 8), Up(1, 8), Down(5, 12), Up(5, 12)},
             kDataDrive},
        Case{"release on the title keeps it open for keys",
             {Down(1, 8), Up(1, 8), kDown, kEnter},
             kMonochrome},
        Case{
            "drag across to another title", {Down(1, 3), Drag(1, 9), Drag(3, 9), Up(3, 9)}, kColor},
        Case{"release on a disabled item chooses nothing",
             {Down(1, 8), Drag(6, 9), Up(6, 9), kEnter, kEscape},
             std::nullopt},
        Case{"release on the separator, then a click on an item",
             {Down(1, 3), Drag(5, 4), Up(5, 4), Down(6, 4), Up(6, 4)},
             kFloat},
        Case{"release outside", {Down(1, 8), Drag(4, 9), Drag(4, 40), Up(4, 40)}, std::nullopt},
        Case{"click outside closes",
             {Down(1, 8), Up(1, 8), Down(20, 60), Up(20, 60), kEnter},
             std::nullopt},
        Case{"click on the open title closes",
             {Down(1, 8), Up(1, 8), Down(1, 8), Up(1, 8), kEnter},
             std::nullopt},
        Case{"press on the bar past the titles", {Down(1, 40), Up(1, 40)}, std::nullopt},
        Case{"click on a title after Esc", {kEscape, Down(1, 16), Up(1, 16), kEnter}, kAbout}));

TEST_F(MenuBarTest, TitlesAreLaidOutTwoBlanksApartWithoutTrailingBlanks) {
  EXPECT_EQ(ui.menu().TitleColumn(1), 2);
  EXPECT_EQ(ui.menu().TitleColumn(2), 7);
  EXPECT_EQ(ui.menu().TitleColumn(3), 15);
  EXPECT_EQ(ui.menu().TitleColumn(4), 0);
  EXPECT_EQ(ui.screen().Text(1, 1, 21), " Run  Config  Tools  ");
  // The idle bar shows no access letters.
  EXPECT_EQ(ui.screen().At(1, 16).fg, kColours.fore);
}

TEST_F(MenuBarTest, EscShowsAccessLettersOnTheBar) {
  Read({kEscape});
  EXPECT_EQ(Shown(1, 2), (Cell{'R', kColours.cursorAccessKey, kColours.cursorBack}));
  EXPECT_EQ(Shown(1, 3), (Cell{'u', kColours.cursorFore, kColours.cursorBack}));
  EXPECT_EQ(Shown(1, 7), (Cell{'C', kColours.accessKey, kColours.back}));
  EXPECT_EQ(Shown(1, 15), (Cell{'T', kColours.fore, kColours.back}));
  EXPECT_EQ(Shown(1, 16), (Cell{'o', kColours.accessKey, kColours.back}));
}

TEST_F(MenuBarTest, PullDownShowsCheckMarkAccessLettersDisabledItemsAndCursor) {
  Read({Event::Alt('C')});
  EXPECT_EQ(term.Text(2, 6, 14), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(term.Text(3, 6, 14),
            "\xB3\xFB"
            "Color      \xB3");
  EXPECT_EQ(term.Text(6, 6, 14), "\xB3 Expert     \xB3");
  EXPECT_EQ(term.Text(7, 6, 14), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  // The cursor starts on the first item, its access letter in its own colour.
  EXPECT_EQ(Shown(3, 7), (Cell{251, kColours.cursorFore, kColours.cursorBack}));
  EXPECT_EQ(Shown(3, 8), (Cell{'C', kColours.cursorAccessKey, kColours.cursorBack}));
  EXPECT_EQ(Shown(3, 9), (Cell{'o', kColours.cursorFore, kColours.cursorBack}));
  EXPECT_EQ(Shown(4, 8), (Cell{'M', kColours.accessKey, kColours.back}));
  // "Data Drive": the sixth letter is the access letter, not the first.
  EXPECT_EQ(Shown(5, 8), (Cell{'D', kColours.fore, kColours.back}));
  EXPECT_EQ(Shown(5, 13), (Cell{'D', kColours.accessKey, kColours.back}));
  // A disabled item is greyed, its access letter too.
  EXPECT_EQ(Shown(6, 8), (Cell{'E', kColours.disabled, kColours.back}));
  EXPECT_EQ(Shown(6, 9), (Cell{'x', kColours.disabled, kColours.back}));
  // The open title is lit on the bar.
  EXPECT_EQ(Shown(1, 8), (Cell{'o', kColours.cursorFore, kColours.cursorBack}));
}

TEST_F(MenuBarTest, CursorInThePlainMenuColoursIsShownReversed) {
  MenuColours same = kColours;
  same.cursorFore = same.fore;
  same.cursorBack = same.back;
  ui.menu().SetColours(same);
  Read({Event::Alt('C')});
  EXPECT_EQ(Shown(3, 9),
            (Cell{'o', static_cast<uint8_t>(same.back), static_cast<uint8_t>(same.fore)}));
  EXPECT_EQ(Shown(4, 9),
            (Cell{'o', static_cast<uint8_t>(same.fore), static_cast<uint8_t>(same.back)}));
}

TEST_F(MenuBarTest, SeparatorJoinsTheFrameAndUndefinedItemsAreNotShown) {
  Read({Event::Alt('R')});
  EXPECT_EQ(term.Text(4, 1, 4), "\xB3 Ad");
  EXPECT_EQ(term.Text(5, 1, 3), "\xC3\xC4\xC4");
  EXPECT_EQ(Shown(5, 27), (Cell{0xB4, kColours.fore, kColours.back}));
  EXPECT_EQ(term.Text(6, 1, 14), "\xB3 Float Plan  ");
  EXPECT_EQ(term.Text(7, 1, 14), "\xB3 Exit to DOS ");
  EXPECT_EQ(Shown(7, 4), (Cell{'x', kColours.accessKey, kColours.back}));
  EXPECT_EQ(Shown(8, 1).ch, 0xC0);
  EXPECT_EQ(Shown(8, 27).ch, 0xD9);
}

TEST_F(MenuBarTest, StateChangesTakeEffectAtOnce) {
  MenuBar& m = ui.menu();
  m.SetState(1, 2, kItemDisabled);
  EXPECT_EQ(m.State(1, 2), kItemDisabled);
  EXPECT_EQ(m.State(1, 4), -1);
  EXPECT_FALSE(Read({Event::F(2)}));
  EXPECT_FALSE(Read({Event::Alt('R'), Event::Char('a'), kEscape}));
  m.SetState(2, 4, kItemEnabled);
  EXPECT_EQ(Read({Event::F(9)}), (MenuChoice{2, 4}));
  m.Reset();
  EXPECT_EQ(m.State(1, 1), -1);
  EXPECT_FALSE(Read({Event::F(1)}));
  EXPECT_FALSE(Read({kEscape, kEnter}));
}

TEST_F(MenuBarTest, PullDownNearTheRightEdgeStaysOnScreen) {
  MenuBar& m = ui.menu();
  for (int menu = 4; menu <= kMaxMenus; ++menu) m.SetTitle(menu, "Wide   ", 1);
  m.SetItem(kMaxMenus, kMaxMenuItems, "A long item text that has no room", 1, kItemEnabled);
  ASSERT_GT(m.TitleColumn(kMaxMenus) + 36, kScreenCols);
  Read({kEscape, kLeft, kEnter});
  EXPECT_EQ(Shown(2, kScreenCols).ch, 0xBF);
  EXPECT_EQ(term.Text(3, 44, 37), "\xB3 A long item text that has no room \xB3");
}

}  // namespace
}  // namespace qf
