// The waypoint register on generated books, headless on a curses terminal writing to a file:
// - 1,249 pages whose names share their first five characters in groups: collect, sort by name
//   and print to a file, with the bytes sent to the terminal meanwhile (goal: under 32 KB);
// - 32,765 pages printed in page order, against reading the book file once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "exchange/bench_book.h"
#include "platform/curses_to_file.h"
#include "state/book_file.h"
#include "state/context.h"
#include "tools/commands.h"

namespace {

using namespace qf;
namespace fs = std::filesystem;

struct Rig {
  fs::path dir;
  bench::CursesToFile io;
  std::unique_ptr<Ui> ui;
  std::unique_ptr<Dos> dos;
  ConfigRecord config;
  ColourScheme colours = kColourPalette;
  BookBuffers book;
  TripletGeometry triplet;
  std::unique_ptr<Context> ctx;

  explicit Rig(int pages, bench::CursesToFile::On on = bench::CursesToFile::On::kFile)
      : io("xterm-256color", on) {
    std::string pattern = (fs::temp_directory_path() / "quillfin-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    ui = std::make_unique<Ui>(*io.terminal);
    const std::string printer = (dir / "register.prn").string();
    dos =
        std::make_unique<Dos>(dir, [printer](std::string_view name) -> std::optional<std::string> {
          if (name == "QUILLFIN_LPT1") return printer;
          return std::nullopt;
        });
    config.bookSuffix = "BEN";
    config.expertMode = 2;
    config.lastStartDate = "12-20-26";
    ctx = std::make_unique<Context>(Context{config, colours, book, triplet, *ui, *dos});
    WriteBook(pages);
    ui->screen().Clear(15, 1);
    ui->Present();
    io.Sent();
  }
  ~Rig() {
    ctx.reset();
    ui.reset();
    fs::remove_all(dir);
  }

  // Names in groups of ten that agree in their first five characters.
  void WriteBook(int pages) {
    bench::WriteBook(dir / "QF50BOOK.BEN", pages, [pages](int i) {
      WaypointRecord p;
      char name[32];
      std::snprintf(name, sizeof name, "G%04d REEF %04d", (i * 7919) % pages / 10, i);
      p.name = FitText(name, 20);
      p.triplet = "7980WY";
      p.td1 = 14000 + (i * 31) % 997 / 10.0;
      p.td2 = 44000 + i % 1000 / 10.0;
      p.latitudeDdmm = 2700 + i % 60, p.longitudeDdmm = 8200 + i % 60;
      p.latitude = 27, p.longitude = 82;
      p.comments = FitText("Generated page", 30);
      return p;
    });
  }

  // Printer, paper ready, then the sort choice (when there is one).
  void PrintRegister(bool sorting) {
    for (Key k : {Key::kTab, Key::kEnter, Key::kEnter}) io.terminal->Push(Event::Of(k));
    if (sorting) io.terminal->Push(Event::Of(Key::kEnter));
    fs::remove(dir / "register.prn");
    WaypointRegister(*ctx);
  }
};

void SortedRegister(benchmark::State& state) {
  Rig rig(1249);
  long bytes = 0, printed = 0;
  for (auto _ : state) {
    rig.PrintRegister(true);
    bytes += rig.io.Sent();
    printed = static_cast<long>(fs::file_size(rig.dir / "register.prn"));
  }
  state.counters["terminal_bytes"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
  state.counters["printed_bytes"] = static_cast<double>(printed);
}
BENCHMARK(SortedRegister)->Unit(benchmark::kMillisecond);

// Reading every page of the book once, the way the register reads them.
double ReadBookOnce(Rig& rig) {
  auto start = std::chrono::steady_clock::now();
  Book book(*rig.ctx);
  if (!book.OpenBook(Book::Access::kRead).ok()) std::abort();
  for (int r = 2; r <= book.lastRecord(); ++r)
    if (!book.ReadPage(r).ok()) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void LargeRegisterInPageOrder(benchmark::State& state) {
  Rig rig(32765);
  double printing = 0, reading = 0;
  long bytes = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    rig.PrintRegister(false);
    printing += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    bytes += rig.io.Sent();
    reading += ReadBookOnce(rig);
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["read_once_ms"] = reading / n * 1000;
  state.counters["times_reading"] = printing / reading;
  state.counters["terminal_bytes"] = static_cast<double>(bytes) / n;
}
BENCHMARK(LargeRegisterInPageOrder)->Unit(benchmark::kMillisecond);

// The same printout on a pseudo-terminal, where every keyboard poll between lines is the curses
// backend's own, beside it on a file terminal whose polls are a queue: in turns, the median of
// each.
void LargeRegisterOnPty(benchmark::State& state) {
  Rig file(32765), pty(32765, bench::CursesToFile::On::kPty);
  std::vector<double> onFile, onPty;
  auto timed = [](Rig& rig) {
    auto start = std::chrono::steady_clock::now();
    rig.PrintRegister(false);
    rig.io.Sent();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    onFile.push_back(timed(file));
    onPty.push_back(timed(pty));
  }
  const double ratio = bench::Median(onPty) / bench::Median(onFile);
  state.counters["pty_per_file"] = ratio;
  std::printf(
      "register of 32765 pages printed, on a pty / on a file terminal: %.2f (%.0f ms / "
      "%.0f ms, goal <= 1.2)\n",
      ratio, bench::Median(onPty) * 1000, bench::Median(onFile) * 1000);
}
BENCHMARK(LargeRegisterOnPty)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
