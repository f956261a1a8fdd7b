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
  EXPECT_EQ(term.presents(), 0);              // the job has just shown its screen
  std::optional<Event> got;
  for (int steps = 0; !got && steps < 1000; ++steps) got = paced.Poll();
  EXPECT_EQ(got, Event::Char('b'));
  // Typed at 7 ms, 'b' is seen by the poll at 10.2 ms, the second after the one that found 'a';
  // each of the two showed the screen.
  EXPECT_EQ(term.lastReadAt(), microseconds(10200));
  EXPECT_EQ(term.presents(), 2);
  EXPECT_EQ(paced.Poll(), std::nullopt);
}

// A job that only shows progress takes a resize at its next due showing, and the keys typed
// before it are still there to be read afterwards.
TEST(PacedPresent, AResizeIsTakenAtTheNextShowingAndKeysWait) {
  HeadlessTerminal term;
  Ui ui(term);
  term.RunClock(microseconds(1));
  term.Type("a");
  term.PushAt(microseconds(500), Event::Of(Key::kResize));
  PacedPresent paced(ui, milliseconds(1));
  for (int i = 0; i < 900; ++i) paced.Tick();
  EXPECT_EQ(term.Pending(), 2u);  // not due yet
  for (int i = 0; i < 200; ++i) paced.Tick();
  EXPECT_EQ(term.presents(), 1);
  EXPECT_EQ(term.Pending(), 1u);
  EXPECT_EQ(ui.PollEvent(), Event::Char('a'));
}

}  // namespace
}  // namespace qf
