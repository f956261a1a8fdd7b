// Progress drawn at a person's pace: the screen is shown, and the keyboard looked at, only when
// it is due.
#include "platform/paced_present.h"

#include <gtest/gtest.h>

#include "platform/headless_terminal.h"
#include "platform/ui.h"

namespace qf {
namespace {

using std::chrono::microseconds, std::chrono::milliseconds;

TEST(PacedPresent, ShowsTheScreenOnlyWhenDue) {
  HeadlessTerminal term;
  Ui ui(term);
  term.RunClock(microseconds(1));
  PacedPresent paced(ui, milliseconds(1));
  auto tick = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      ui.screen().Print(1, 1, std::to_string(i), 7, 0);
      paced.Tick();
    }
  };
  tick(0, 999);
  EXPECT_EQ(term.presents(), 0);
  tick(999, 1500);  // the 1,000th reading of the clock is 1 ms on
  EXPECT_EQ(term.presents(), 1);
  EXPECT_EQ(term.Text(1, 1, 4), "999 ");
  paced.Flush();
  EXPECT_EQ(term.presents(), 2);
  EXPECT_EQ(term.Text(1, 1, 4), "1499");
}

TEST(PacedPresent, LooksAtTheKeyboardAtOnceAndThenOnceAnInterval) {
  HeadlessTerminal term;
  Ui ui(term);
  term.RunClock(microseconds(100));  // one step of the job: one reading of the clock
  term.Type("a");
  term.PushAt(milliseconds(7), Event::Char('b'));
  PacedPresent paced(ui, milliseconds(5));
  EXPECT_EQ(paced.Poll(), Event::Char('a'));  // typed before the job began
  EXPECT_EQ(term.presents(), 1);
  int steps = 0, polls = 0;
  std::optional<Event> got;
  while (!got && steps < 1000) {
    ++steps;
    const int before = term.presents();
    got = paced.Poll();
    polls += term.presents() - before;
  }
  EXPECT_EQ(got, Event::Char('b'));
  // 'b' was typed at 7 ms: seen on the poll at 10 ms, the second after 'a', within one interval.
  EXPECT_EQ(polls, 2);
  EXPECT_LE(term.lastReadAt() - milliseconds(7), milliseconds(5));
  EXPECT_EQ(paced.Poll(), std::nullopt);
}

}  // namespace
}  // namespace qf
