// Progress drawn at a person's pace: polling and ticking show the screen only when it is due.
#include "platform/paced_present.h"

#include <gtest/gtest.h>

#include "platform/headless_terminal.h"
#include "platform/ui.h"

namespace qf {
namespace {

TEST(PacedPresent, ShowsTheScreenOnlyWhenDue) {
  HeadlessTerminal term;
  Ui ui(term);
  PacedPresent slow(ui, std::chrono::hours(1));
  term.Type("ab");
  for (int i = 0; i < 100; ++i) {
    ui.screen().Print(1, 1, std::to_string(i), 7, 0);
    slow.Tick();
  }
  EXPECT_EQ(slow.Poll(), Event::Char('a'));
  EXPECT_EQ(slow.Poll(), Event::Char('b'));
  EXPECT_EQ(slow.Poll(), std::nullopt);
  EXPECT_EQ(term.presents(), 0);
  slow.Flush();
  EXPECT_EQ(term.presents(), 1);
  EXPECT_EQ(term.Text(1, 1, 2), "99");

  PacedPresent always(ui, std::chrono::milliseconds(0));
  always.Tick();
  EXPECT_EQ(always.Poll(), std::nullopt);
  EXPECT_EQ(term.presents(), 3);
}

}  // namespace
}  // namespace qf
