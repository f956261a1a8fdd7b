// Bytes the ncursesw terminal sends: for one character typed into an edit field on an otherwise
// unchanged screen (at most a cursor move, the cell's colours and the character), and for a
// repaint of the whole screen.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/curses_to_file.h"
#include "platform/window.h"

namespace {

using namespace qf;

struct Rig {
  bench::CursesToFile io;
  CursesTerminal* curses;
  bench::ScriptedCurses* terminal;
  std::unique_ptr<Ui> ui;
  std::unique_ptr<Window> window;

  explicit Rig(const char* termType)
      : io(termType), curses(io.curses.get()), terminal(io.terminal.get()) {
    ui = std::make_unique<Ui>(*terminal);
    Screen& s = ui->screen();
    s.Clear(15, 1);
    for (int r = 2; r <= 24; r += 2)
      for (int c = 2; c <= 78; c += 4) s.Put(r, c, 234, 15, 1);
    s.Fill({1, 1, 1, kScreenCols}, ' ', 0, 3);
    s.Print(1, 2, "Run  Book  Config  Help", 0, 3);
    window = std::make_unique<Window>(
        *ui, 1, WindowSpec{Rect{6, 16, 18, 63}, FrameStyle::kSingle, "Add Data Record", true, {}});
    window->Print(2, 3, "TD1:");
    window->Print(4, 3, "Name:");
    window->AddField(1, 4, 9, 25, 20);
    window->AddButton(1, 10, 10, "ADD RECORD", true);
    window->AddButton(2, 10, 31, "Exit");
    window->SetFocus(Field(1));
    ui->Present();
  }
  ~Rig() {
    window.reset();
    ui.reset();
  }

  long Sent() { return io.Sent(); }
};

// `elsewhere`: a cell of another colour was drawn last, so the colours have to be set again for
// the typed character.
void TypeOneCharacter(benchmark::State& state, const char* termType, bool elsewhere) {
  Rig rig(termType);
  long bytes = 0;
  int clock = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.window->SetFieldText(1, "Gulf ree");
    rig.terminal->Push(Event::Of(Key::kEnd));
    rig.terminal->Push(Event::Of(Key::kTab));  // ends NextEvent once the End is shown
    rig.window->NextEvent();
    rig.window->SetFocus(Field(1));
    if (elsewhere) rig.ui->screen().Put(1, 79, static_cast<uint8_t>('0' + clock++ % 10), 0, 3);
    rig.ui->Present();
    rig.Sent();
    state.ResumeTiming();

    rig.terminal->Push(Event::Char('f'));
    rig.terminal->Push(Event::Of(Key::kTab));
    rig.window->NextEvent();
    bytes += rig.Sent();
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_TypeOneCharacter(benchmark::State& state, const char* termType) {
  TypeOneCharacter(state, termType, false);
}
void BM_TypeAfterOtherOutput(benchmark::State& state, const char* termType) {
  TypeOneCharacter(state, termType, true);
}

void BM_FullRepaint(benchmark::State& state, const char* termType) {
  Rig rig(termType);
  long bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.curses->Suspend();
    rig.curses->Resume();
    rig.Sent();
    state.ResumeTiming();

    rig.ui->Present();
    bytes += rig.Sent();
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_TypeOneCharacter, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(BM_TypeOneCharacter, xterm, "xterm");
BENCHMARK_CAPTURE(BM_TypeAfterOtherOutput, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(BM_TypeAfterOtherOutput, xterm, "xterm");
BENCHMARK_CAPTURE(BM_FullRepaint, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(BM_FullRepaint, xterm, "xterm");

}  // namespace

BENCHMARK_MAIN();
