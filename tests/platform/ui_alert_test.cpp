#include <gtest/gtest.h>

#include <memory>

#include "keys.h"
#include "platform/alert.h"
#include "platform/headless_terminal.h"
#include "platform/text_layout.h"
#include "platform/window.h"

namespace qf {
namespace {

TEST(AlertLines, BreakAtBarsThenAtBlanks) {
  struct Case {
    std::string_view text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"BAD TIME DELAY|The time delay value was out of range.",
       40,
       {"BAD TIME DELAY", "The time delay value was out of range."}},
      {" | Adjust paper", 40, {"", " Adjust paper"}},  // a line of blanks shows as empty
      {"a||b|", 10, {"a", "", "b", ""}},
      {"  keep the indent but not the blanks at a break",
       12,
       {"  keep the", "indent but", "not the", "blanks at a", "break"}},
      {"exactly ten|", 11, {"exactly ten", ""}},
      {"ab abcdefghijkl", 5, {"ab ab", "cdefg", "hijkl"}},  // a word longer than a line is cut
      {"", 5, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(AlertLines(c.text, c.width), c.lines) << c.text;
  // Wrapped printing can start part-way along a line.
  EXPECT_EQ(WrapText("one two", 3, 10), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(WrapText("one two", 2, 10), (std::vector<std::string>{"", "one two"}));
}

class AlertTest : public ::testing::Test {
 protected:
  AlertTest() {
    ui.screen().Fill({1, 1, 25, 80}, 176, 7, 1);
    before = ui.screen();
  }
  // The button row of an alert over rows 10..13, columns 20..60, as shown while it was open.
  std::string ButtonRow() const { return term.Text(13, 20, 41); }

  HeadlessTerminal term;
  Ui ui{term};
  Screen before;
};

TEST(Alert, ChoiceByKeyAndByClick) {
  struct Case {
    const char* what;
    std::vector<Event> script;
    int expected;
  };
  const Event enter = kEnter, tab = kTab;
  const Event left = kLeft, right = kRight;
  const Event backTab = kBackTab, esc = kEscape;
  // "< Retry >  < Cancel >  < Exit >" is 31 wide, centred in 41 columns: from column 25.
  const Event down = Event::Mouse(Key::kMouseDown, 13, 38),
              up = Event::Mouse(Key::kMouseUp, 13, 38);
  const Case cases[] = {
      {"Enter presses the first", {enter}, 1},
      {"Space presses the focused", {tab, Event::Char(' ')}, 2},
      {"Tab and Right move on", {tab, right, enter}, 3},
      {"and wrap round", {right, right, right, enter}, 1},
      {"Left and Shift+Tab move back, wrapping", {left, backTab, enter}, 2},
      {"Escape answers Cancel", {tab, esc}, 2},
      {"the end of input too", {}, 2},
      {"a click presses", {down, up}, 2},
      {"a press released elsewhere does not",
       {down, Event::Mouse(Key::kMouseUp, 12, 38), enter},
       1},
      {"typing does nothing", {Event::Char('x'), kDown, enter}, 1},
  };
  for (const Case& c : cases) {
    HeadlessTerminal term;  // a fresh one each time: the end of input is final
    Ui ui{term};
    ui.screen().Fill({1, 1, 25, 80}, 176, 7, 1);
    const Screen before = ui.screen();
    for (const Event& e : c.script) term.Push(e);
    EXPECT_EQ(Alert(ui, "Are you sure?", AlertStyle::kCentred, {10, 20, 13, 60},
                    {"Retry", "Cancel", "Exit"}),
              c.expected)
        << c.what;
    EXPECT_EQ(term.Text(13, 20, 41), "     < Retry >  < Cancel >  < Exit >     ") << c.what;
    EXPECT_EQ(ui.screen(), before) << c.what << ": the screen under the box is restored";
    EXPECT_TRUE(term.ScriptDone()) << c.what;
  }
}

TEST_F(AlertTest, EscapeWithoutCancelAndTheDefaultOk) {
  term.Push(Key::kEscape);
  EXPECT_EQ(Alert(ui, "x", AlertStyle::kLeft, {10, 20, 13, 60}, {"Overwrite", "EXIT"}), 0);
  term.Push(Key::kEscape);
  EXPECT_EQ(Alert(ui, "x", AlertStyle::kLeft, {10, 20, 13, 60}), 0);
  EXPECT_EQ(ButtonRow(), "                 < OK >                  ");
  term.Push(Key::kEnter);
  EXPECT_EQ(Alert(ui, "x", AlertStyle::kLeft, {10, 20, 13, 60}), 1);
}

TEST_F(AlertTest, WithEveryWindowInUseItBeepsAndAnswersAsEscape) {
  std::vector<std::unique_ptr<Window>> all;
  for (int h = 1; h <= kMaxWindows; ++h)
    all.push_back(std::make_unique<Window>(ui, h, WindowSpec{{h, 1, h, 5}}));
  term.Push(Key::kEnter);
  EXPECT_EQ(Alert(ui, "x", AlertStyle::kLeft, {10, 20, 13, 60}, {"OK", "Cancel"}), 2);
  EXPECT_EQ(term.beeps(), 1);
  EXPECT_EQ(term.Pending(), 1u);  // nothing was read
}

TEST_F(AlertTest, TextStaysInsideTheRectangleInEveryStyle) {
  // 30 columns; the second piece is too long and breaks at a blank in every style.
  const std::string_view text = "Short|This line is much too long for the box";
  struct Case {
    AlertStyle style;
    std::string row1, row2, row3;
  };
  const Case cases[] = {
      {AlertStyle::kLeft, "Short", "This line is much too long for", "the box"},
      {AlertStyle::kWrap, "Short", "This line is much too long for", "the box"},
      {AlertStyle::kCentred, "            Short", "This line is much too long for",
       "           the box"},
  };
  for (const Case& c : cases) {
    term.Push(Key::kEnter);
    Alert(ui, text, c.style, {5, 11, 9, 40});
    auto row = [&](int r) {
      std::string s = term.Text(r, 11, 30);
      return s.substr(0, s.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(row(5), c.row1);
    EXPECT_EQ(row(6), c.row2);
    EXPECT_EQ(row(7), c.row3);
    EXPECT_EQ(row(8), "");
    EXPECT_EQ(term.Text(9, 11, 30), "            < OK >            ");
    EXPECT_EQ(term.Text(4, 10, 1), "\xDA");  // the frame is outside the rectangle
    EXPECT_EQ(term.Text(10, 41, 1), "\xD9");
    // The alert colours, not the window palette.
    EXPECT_EQ(term.shown().At(6, 11), (Cell{'T', 0, 7}));
  }
}

TEST_F(AlertTest, ExtraLinesAreCutAboveTheButtons) {
  term.Push(Key::kEnter);
  Alert(ui, "one|two|three|four", AlertStyle::kLeft, {10, 20, 12, 60});
  EXPECT_TRUE(term.Shows("one", 10));
  EXPECT_TRUE(term.Shows("two", 11));
  EXPECT_TRUE(term.Shows("< OK >", 12));
  EXPECT_FALSE(term.Shows("three"));
}

}  // namespace
}  // namespace qf
