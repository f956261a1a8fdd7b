#include <gtest/gtest.h>

#include "keys.h"
#include "platform/form.h"
#include "platform/headless_terminal.h"
#include "platform/window.h"

namespace qf {
namespace {

// The book list: interior rows 6..17, columns 33..46, a scroll bar on the right frame from row 0
// to row 11 with positions 1..10, a click area over rows 1..11, columns 2..13, and "OK".
class ListTest : public ::testing::Test {
 protected:
  ListTest() {
    list.Separator(11);
    list.AddButton(1, 12, 5, "OK", true);
    list.AddVScrollBar(3, 15, 0, 11, 10);
    list.AddArea(4, 1, 2, 11, 13);
  }
  DialogEvent Next() { return list.NextEvent(); }

  HeadlessTerminal term;
  Ui ui{term};
  Window list{ui, 1, {{6, 33, 17, 46}, FrameStyle::kSingle, "Data Books"}};
};

TEST_F(ListTest, ScrollBarOnTheFrame) {
  const Screen& s = ui.screen();
  std::string bar;
  for (int row = 5; row <= 16; ++row) bar.push_back(static_cast<char>(s.At(row, 47).ch));
  EXPECT_EQ(bar, "\x1E\xDB\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\x1F");
  EXPECT_EQ(s.Text(5, 32, 16),
            "\xDA\xC4\xC4"
            "Data Books"
            "\xC4\xC4\x1E");
  EXPECT_EQ(s.At(16, 32).ch, 195);  // the separator joins the left frame
  EXPECT_EQ(s.At(17, 47).ch, 179);  // below the bar the frame goes on

  term.Click(5, 47);
  EXPECT_EQ(Next().kind, DialogEvent::kScrollUp);
  term.Click(16, 47);
  EXPECT_EQ(Next().kind, DialogEvent::kScrollDown);
  term.Click(12, 47);  // track cell 7
  DialogEvent e = Next();
  EXPECT_EQ(e.kind, DialogEvent::kScrollTrack);
  EXPECT_EQ(e.id, 3);
  EXPECT_EQ(e.position, 7);
  EXPECT_EQ(list.Thumb(3), 7);
  EXPECT_EQ(s.At(12, 47).ch, 219);
  EXPECT_EQ(s.At(6, 47).ch, 176);
  // Dragging along the track moves the thumb on.
  term.Push({Event::Mouse(Key::kMouseDown, 7, 47), Event::Mouse(Key::kMouseDrag, 7, 47),
             Event::Mouse(Key::kMouseDrag, 9, 47), Event::Mouse(Key::kMouseUp, 9, 47)});
  EXPECT_EQ(Next().position, 2);
  EXPECT_EQ(Next().position, 4);
  list.SetThumb(3, 99);
  EXPECT_EQ(list.Thumb(3), 10);
}

TEST_F(ListTest, ButtonsAreaAndKeys) {
  // "< OK >" at interior (12, 5): screen row 17, columns 37..42, the default in the highlight.
  EXPECT_EQ(ui.screen().Text(17, 37, 6), "< OK >");
  EXPECT_EQ(ui.screen().At(17, 38).fg, ui.windowColours().highlight);
  term.Click(17, 42);
  DialogEvent e = Next();
  EXPECT_EQ(e.kind, DialogEvent::kButton);
  EXPECT_EQ(e.id, 1);
  // Pressed on the button, released off it: nothing.
  term.Push({Event::Mouse(Key::kMouseDown, 17, 38), Event::Mouse(Key::kMouseUp, 17, 43)});
  term.Click(8, 35);  // area row 3, column 3
  e = Next();
  EXPECT_EQ(e.kind, DialogEvent::kArea);
  EXPECT_EQ(e.id, 4);
  EXPECT_EQ(e.row, 3);
  EXPECT_EQ(e.col, 3);
  // Outside a modal window nothing happens; menu keys and the end of input are reported.
  term.Click(1, 3);
  term.Push({kPageDown, Event::Alt('r'), Event::F(2), Event::Ctrl('x')});
  EXPECT_TRUE(Next().IsKey(Key::kPageDown));
  EXPECT_EQ(Next().kind, DialogEvent::kMenu);
  EXPECT_EQ(Next().kind, DialogEvent::kMenu);
  EXPECT_EQ(Next().input, Event::Ctrl('x'));
  EXPECT_TRUE(Next().IsKey(Key::kEscape));  // the script has ended
  EXPECT_TRUE(Next().IsKey(Key::kEscape));
}

TEST(Window, CheckBoxesAndOptionGroups) {
  HeadlessTerminal term;
  Ui ui(term);
  Window w(ui, 1, {{5, 5, 10, 40}});
  w.AddCheckBox(1, 1, 1, "Expert", false);
  w.AddOption(2, 2, 1, "Color", 1, true);
  w.AddOption(3, 3, 1, "Mono", 1, false);
  term.Click(5, 6);
  EXPECT_EQ(w.NextEvent().id, 1);
  EXPECT_TRUE(w.Checked(1));
  EXPECT_EQ(ui.screen().Text(5, 5, 10), "[X] Expert");
  w.SetFocus(Button(3));
  term.Push(Event::Char(' '));
  EXPECT_EQ(w.NextEvent().id, 3);
  EXPECT_TRUE(w.Checked(3));
  EXPECT_FALSE(w.Checked(2));
  EXPECT_EQ(ui.screen().Text(6, 5, 9), "( ) Color");
  EXPECT_EQ(ui.screen().Text(7, 5, 8), "(*) Mono");
}

// A two-field form with Save and Cancel, its moves as a table.
enum : int { kName = 1, kPhone = 2, kSave = 1, kCancel = 2 };
constexpr FocusRow kMoves[] = {
    {Field(kName), To(Field(kPhone)), To(Field(kPhone)), To(Button(kCancel)), kStay,
     To(Field(kPhone))},
    {Field(kPhone), To(Button(kSave)), To(Button(kSave)), To(Field(kName)), To(Field(kName)),
     To(Button(kSave))},
    {Button(kSave), Act(1), To(Button(kCancel)), To(Field(kPhone)), To(Field(kPhone)),
     To(Field(kName)), To(Button(kCancel)), To(Button(kCancel))},
    {Button(kCancel), Act(2), To(Field(kName)), To(Button(kSave)), To(Field(kPhone)),
     To(Field(kName)), To(Button(kSave)), To(Button(kSave))},
};

TEST(RunForm, FocusTableDrivesAForm) {
  struct Case {
    const char* what;
    std::vector<Event> script;
    int action;
    std::string name, phone;
  };
  auto K = Event::Of;
  const Case cases[] = {
      {"Enter walks to Save",
       {Event::Char('a'), K(Key::kEnter), Event::Char('1'), K(Key::kEnter), K(Key::kEnter)},
       1,
       "a",
       "1"},
      {"Left and Right stay in the field",
       {Event::Char('a'), K(Key::kLeft), Event::Char('b'), K(Key::kRight), K(Key::kBackTab),
        K(Key::kBackTab), K(Key::kEnter)},
       1,
       "ba",
       ""},
      {"Left and Right move between buttons",
       {K(Key::kDown), K(Key::kDown), K(Key::kRight), K(Key::kLeft), K(Key::kRight),
        Event::Char(' ')},
       2,
       "",
       ""},
      {"Up from the first field stays",
       {K(Key::kUp), Event::Char('z'), K(Key::kTab), K(Key::kTab), K(Key::kEnter)},
       1,
       "z",
       ""},
      {"Escape", {Event::Char('q'), K(Key::kEscape)}, 99, "q", ""},
      {"the end of input", {Event::Char('q')}, 99, "q", ""},
      {"a click on a field focuses it",
       {Event::Mouse(Key::kMouseDown, 8, 20), Event::Mouse(Key::kMouseUp, 8, 20), Event::Char('7'),
        K(Key::kTab), K(Key::kEnter)},
       1,
       "",
       "7"},
      {"a click on a button takes its Enter move",
       {Event::Mouse(Key::kMouseDown, 10, 30), Event::Mouse(Key::kMouseUp, 10, 30)},
       2,
       "",
       ""},
  };
  for (const Case& c : cases) {
    HeadlessTerminal term;
    Ui ui(term);
    Window form(ui, 2, {{5, 12, 10, 68}, FrameStyle::kSingle, "Form"});
    form.AddField(kName, 2, 5, 11, 10);
    form.AddField(kPhone, 4, 5, 11, 10);  // screen row 8, columns 16..26
    form.AddButton(kSave, 6, 5, "Save", true);
    form.AddButton(kCancel, 6, 17, "Cancel");  // screen row 10, columns 28..37
    form.SetFocus(Field(kName));
    for (const Event& e : c.script) term.Push(e);
    EXPECT_EQ(RunForm(form, {kMoves, 99, true}), c.action) << c.what;
    EXPECT_EQ(form.FieldText(kName), c.name) << c.what;
    EXPECT_EQ(form.FieldText(kPhone), c.phone) << c.what;
    EXPECT_TRUE(term.ScriptDone()) << c.what;
  }
}

}  // namespace
}  // namespace qf
