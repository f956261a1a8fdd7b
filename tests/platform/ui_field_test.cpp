#include <gtest/gtest.h>

#include "keys.h"
#include "platform/headless_terminal.h"
#include "platform/window.h"

namespace qf {
namespace {

// A window at screen rows 5..10, columns 11..70 (60 columns), its field 1 at interior (2, 3).
class FieldTest : public ::testing::Test {
 protected:
  FieldTest() { win.SetFocus(Field(1)); }

  void AddField(int width, int maxLength, std::string_view text = "") {
    win.AddField(1, 2, 3, width, maxLength, text);
    win.SetFocus(Field(1));
  }
  // Runs the script up to an Enter and returns the text shown in the field's cells.
  std::string Run(int width) {
    term.Push(Key::kEnter);
    EXPECT_TRUE(win.NextEvent().IsKey(Key::kEnter));
    return term.Text(6, 13, width);
  }
  int CursorCol() const { return term.shown().cursorCol() - 12; }  // 1 = the field's first cell

  HeadlessTerminal term;
  Ui ui{term};
  Window win{ui, 1, {{5, 11, 10, 70}}};
};

TEST_F(FieldTest, EditingKeys) {
  struct Case {
    const char* start;
    std::vector<Event> keys;
    std::string text;
    int cursor;  // 1-based cell of the insertion point
  };
  auto K = Event::Of;
  const Case cases[] = {
      {"", {Event::Char('a'), Event::Char('b')}, "ab", 3},
      {"abc", {Event::Char('x')}, "abcx", 5},  // the insertion point starts at the end
      {"abc", {K(Key::kHome), Event::Char('x')}, "xabc", 2},
      {"abc", {K(Key::kEnd), K(Key::kLeft), Event::Char('x')}, "abxc", 4},
      {"abc", {K(Key::kEnd), K(Key::kBackspace), K(Key::kHome), K(Key::kDelete)}, "b", 1},
      {"abc",
       {K(Key::kHome), K(Key::kBackspace), K(Key::kRight), K(Key::kRight), K(Key::kRight),
        K(Key::kRight), K(Key::kDelete)},
       "abc",
       4},
      {"abc",
       {K(Key::kHome), K(Key::kInsert), Event::Char('x'), Event::Char('y'), K(Key::kRight),
        Event::Char('z'), Event::Char('!')},
       "xycz!",
       6},  // overwrite, then append
      {"", {Event::Char(' '), Event::Char('\x01'), Event::Char(248)}, " \xF8", 3},
  };
  for (const Case& c : cases) {
    AddField(10, 8, c.start);
    for (const Event& e : c.keys) term.Push(e);
    EXPECT_EQ(Run(10), c.text + std::string(10 - c.text.size(), ' ')) << c.start;
    EXPECT_EQ(win.FieldText(1), c.text);
    EXPECT_EQ(CursorCol(), c.cursor) << c.start;
    EXPECT_TRUE(term.shown().cursorVisible());
  }
}

TEST_F(FieldTest, BeepsWhenFullInInsertAndOverwriteMode) {
  AddField(4, 3, "ab");
  term.Type("cd");  // "abc": the d does not fit
  EXPECT_EQ(Run(4), "abc ");
  EXPECT_EQ(term.beeps(), 1);
  term.Push({kHome, kInsert});
  term.Type("XYZ");  // overwrites all three
  term.Type("!");    // past the end of a full field
  EXPECT_EQ(Run(4), "XYZ ");
  EXPECT_EQ(win.FieldText(1), "XYZ");
  EXPECT_EQ(term.beeps(), 2);
}

TEST_F(FieldTest, LongTextScrollsInsideTheField) {
  // The notes field of the edit dialog: 65 shown, 256 kept.
  Window notes(ui, 2, {{5, 7, 19, 73}});
  std::string text;
  for (int i = 0; i < 256; ++i) text.push_back(static_cast<char>('A' + i % 26));
  notes.AddField(14, 13, 2, 65, 256, text.substr(0, 250));
  EXPECT_EQ(ui.screen().Text(17, 8, 65), text.substr(0, 65));  // not focused: the beginning
  notes.SetFocus(Field(14));
  term.Type(text.substr(250));
  term.Type("?");  // the 257th character
  term.Push(Key::kEnter);
  notes.NextEvent();
  EXPECT_EQ(notes.FieldText(14), text);
  EXPECT_EQ(term.beeps(), 1);
  // The end of the text is shown, with the insertion point in the last cell.
  EXPECT_EQ(term.Text(17, 8, 64), text.substr(256 - 64));
  EXPECT_EQ(term.Text(17, 72, 1), " ");
  EXPECT_EQ(term.shown().cursorCol(), 72);

  term.Push({kHome, kEnter});
  notes.NextEvent();
  EXPECT_EQ(term.Text(17, 8, 65), text.substr(0, 65));
  EXPECT_EQ(term.shown().cursorCol(), 8);
  // A click on the field puts the insertion point at the clicked character.
  term.Click(17, 20);
  DialogEvent e = notes.NextEvent();
  EXPECT_EQ(e.kind, DialogEvent::kField);
  term.Push({Event::Char('#'), kEnter});
  notes.NextEvent();
  EXPECT_EQ(notes.FieldText(14), text);  // full: the '#' beeped
  term.Push({kDelete, Event::Char('#'), kEnter});
  notes.NextEvent();
  EXPECT_EQ(notes.FieldText(14).substr(10, 4), "KL#N");  // the clicked 'M' went
}

TEST_F(FieldTest, CursorOnlyWhereAFieldHasTheFocus) {
  AddField(5, 5, "abc");
  win.AddButton(1, 4, 3, "OK");
  term.Push(Key::kEnter);
  win.NextEvent();
  EXPECT_TRUE(term.shown().cursorVisible());
  EXPECT_EQ(term.shown().cursorRow(), 6);
  win.SetFocus(Button(1));
  term.Push(Key::kEnter);
  win.NextEvent();
  EXPECT_FALSE(term.shown().cursorVisible());
  // Keys a field would take come back when no field has the focus.
  term.Push({kLeft, kHome, Event::Char('x')});
  EXPECT_TRUE(win.NextEvent().IsKey(Key::kLeft));
  EXPECT_TRUE(win.NextEvent().IsKey(Key::kHome));
  EXPECT_TRUE(win.NextEvent().input.IsChar('x'));
  EXPECT_EQ(win.FieldText(1), "abc");
}

}  // namespace
}  // namespace qf
