#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/headless_terminal.h"
#include "platform/window.h"

namespace qf {
namespace {

// Every cell different, so that a cell put back in the wrong place shows.
void PaintPattern(Screen& s) {
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c)
      s.Put(r, c, static_cast<uint8_t>('!' + (r * 7 + c) % 90), c % 16, r % 16);
}

std::string Frame(const Screen& s, int row, int col, int length) {
  return s.Text(row, col, length);
}

TEST(Window, FramesTitleAndSeparatorJoins) {
  struct Case {
    FrameStyle style;
    std::string top, side, separator;
  };
  const Case cases[] = {
      {FrameStyle::kSingle, "\xDA\xC4 Ab \xC4\xBF", "\xB3", "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xB4"},
      {FrameStyle::kDouble, "\xC9\xCD Ab \xCD\xBB", "\xBA", "\xC7\xC4\xC4\xC4\xC4\xC4\xC4\xB6"},
  };
  for (const Case& c : cases) {
    HeadlessTerminal term;
    Ui ui(term);
    Window w(ui, 1, {{5, 11, 8, 16}, c.style, " Ab "});
    w.Separator(2);
    const Screen& s = ui.screen();
    EXPECT_EQ(Frame(s, 4, 10, 8), c.top);
    EXPECT_EQ(Frame(s, 5, 10, 1), c.side);
    EXPECT_EQ(Frame(s, 5, 17, 1), c.side);
    EXPECT_EQ(Frame(s, 6, 10, 8), c.separator);
    EXPECT_EQ(s.At(9, 10).ch, c.style == FrameStyle::kSingle ? 192 : 200);
    EXPECT_EQ(s.At(9, 17).ch, c.style == FrameStyle::kSingle ? 217 : 188);
  }
}

TEST(Window, TextIsClippedToTheInterior) {
  HeadlessTerminal term;
  Ui ui(term);
  Window w(ui, 1, {{3, 3, 5, 8}});
  w.Print(1, 4, "abcdef");
  w.PrintCentred(2, "xy");
  w.Print(0, 1, "no");  // the frame row is not text
  w.Print(4, 1, "no");
  const Screen& s = ui.screen();
  EXPECT_EQ(s.Text(3, 2, 8), "\xB3   abc\xB3");
  EXPECT_EQ(s.Text(4, 3, 6), "  xy  ");
  EXPECT_EQ(s.Text(2, 3, 2), "\xC4\xC4");
  EXPECT_EQ(s.At(6, 3).ch, 196);
}

TEST(Window, CursorPrintingWrapsAtBlanksAndCentres) {
  HeadlessTerminal term;
  Ui ui(term);
  Window w(ui, 1, {{2, 2, 9, 11}});  // 10 columns
  w.Locate(1, 4);
  w.Write("ab");
  EXPECT_EQ(w.cursorCol(), 6);
  w.WriteWrapped(" one two three");  // continues after "ab"
  EXPECT_EQ(w.cursorRow(), 3);
  EXPECT_EQ(w.cursorCol(), 1);
  w.WriteCentred("mid");
  w.WriteLine("end");
  w.WriteWrapped("  indented paragraph, kept");
  const Screen& s = ui.screen();
  EXPECT_EQ(s.Text(2, 2, 10), "   ab one ");
  EXPECT_EQ(s.Text(3, 2, 10), "two three ");
  EXPECT_EQ(s.Text(4, 2, 10), "   mid    ");
  EXPECT_EQ(s.Text(5, 2, 10), "end       ");
  EXPECT_EQ(s.Text(6, 2, 10), "  indented");
  EXPECT_EQ(s.Text(7, 2, 10), "paragraph,");
  EXPECT_EQ(s.Text(8, 2, 10), "kept      ");
  EXPECT_EQ(w.cursorRow(), 8);
}

// Three overlapping windows closed in every order: after each close the screen must be what
// opening the remaining windows afresh on the original screen gives, and at the end the
// original screen itself. Each window also draws while covered.
TEST(Window, OverlappingWindowsAreRestoredCellForCellInAnyOrder) {
  // B and C reach past the edges of the screen.
  const std::array<WindowSpec, 3> layouts = {
      WindowSpec{{3, 5, 12, 40}, FrameStyle::kSingle, "A"},
      WindowSpec{{8, 20, 25, 60}, FrameStyle::kDouble, "B", true, WindowColours{1, 2, 3, 4, 5}},
      WindowSpec{{5, 30, 20, 84}, FrameStyle::kNone, "", true, WindowColours{6, 1, 6, 1, 14}},
  };
  auto draw = [](Window& w, size_t i) {
    w.Print(1, 1, std::string(40, static_cast<char>('a' + i)));
    w.Print(5, 12, "covered?");
  };
  std::array<size_t, 3> order = {0, 1, 2};
  do {
    HeadlessTerminal term;
    Ui ui(term);
    PaintPattern(ui.screen());
    const Screen original = ui.screen();
    std::array<std::unique_ptr<Window>, 3> windows;
    for (size_t i = 0; i < 3; ++i)
      windows[i] = std::make_unique<Window>(ui, int(i) + 1, layouts[i]);
    for (size_t i = 0; i < 3; ++i) draw(*windows[i], i);  // A and B draw under the others

    std::array<bool, 3> open = {true, true, true};
    for (size_t k = 0; k < 3; ++k) {
      windows[order[k]]->Close();
      open[order[k]] = false;
      HeadlessTerminal refTerm;
      Ui ref(refTerm);
      PaintPattern(ref.screen());
      std::array<std::unique_ptr<Window>, 3> fresh;
      for (size_t i = 0; i < 3; ++i)
        if (open[i]) {
          fresh[i] = std::make_unique<Window>(ref, int(i) + 1, layouts[i]);
          draw(*fresh[i], i);
        }
      ASSERT_EQ(ui.screen(), ref.screen())
          << "order " << order[0] << order[1] << order[2] << " after closing " << k + 1;
    }
    EXPECT_EQ(ui.screen(), original);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Window, HandleReuseAndLimitsNeverBreakAnything) {
  HeadlessTerminal term;
  Ui ui(term);
  PaintPattern(ui.screen());
  const Screen original = ui.screen();
  {
    Window list(ui, 1, {{6, 33, 17, 46}, FrameStyle::kSingle, "Data Books"});
    Window suffix(ui, 1, {{8, 13, 15, 67}});  // replaces the list on handle 1
    EXPECT_FALSE(list.open());
    EXPECT_EQ(ui.FindWindow(1), &suffix);
    EXPECT_EQ(ui.FreeHandle(), kMaxWindows);
  }
  EXPECT_EQ(ui.screen(), original);

  Window outside(ui, kMaxWindows + 1, {{2, 2, 3, 3}});
  EXPECT_FALSE(outside.open());
  EXPECT_EQ(ui.screen(), original);
  EXPECT_TRUE(outside.NextEvent().IsKey(Key::kEscape));

  Window a(ui, 1, {{2, 2, 23, 78}});
  for (int i = 1; i <= kMaxButtons + 1; ++i)
    a.AddButton(i, 1 + (i - 1) / 8, 1 + (i - 1) % 8 * 9, "b");
  for (int i = 1; i <= kMaxFields + 1; ++i)
    a.AddField(i, 10 + (i - 1) / 8, 1 + (i - 1) % 8 * 9, 5, 5, "f");
  EXPECT_EQ(ui.screen().Text(8, 2, 5), "< b >");   // button 49
  EXPECT_EQ(ui.screen().Text(8, 20, 5), "     ");  // button 51 was refused
  EXPECT_EQ(a.FieldText(20), "f");
  EXPECT_EQ(a.FieldText(21), "");
  // Closing gives the controls back to the next window.
  a.Close();
  Window b(ui, 2, {{2, 2, 3, 20}});
  b.AddButton(1, 1, 1, "ok");
  EXPECT_EQ(ui.screen().Text(2, 2, 6), "< ok >");
}

}  // namespace
}  // namespace qf
