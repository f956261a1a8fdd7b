// The whole vicinity run (scan, scratch writes, sort, screen list) on a book of 32,765 pages
// around one centre, beside 32,765 calls of HeadingDistance in the same run; the bytes it sends
// to the terminal; and its peak heap, beside that of a smaller book: what grows with the book.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "exchange/bench_book.h"
#include "loran/formats.h"
#include "loran/loran.h"
#include "platform/curses_to_file.h"
#include "platform/heap_peak.h"
#include "state/book_records.h"
#include "state/context.h"
#include "tools/commands.h"

namespace {

using namespace qf;
namespace fs = std::filesystem;

constexpr int kPages = 32765, kSmallPages = 4096;

// A book of `pages` pages scattered up to 90 minutes of arc around page 1.
struct Book {
  fs::path dir;
  std::vector<WaypointRecord> pages;

  explicit Book(int count) {
    dir = fs::temp_directory_path() /
          ("qf_vicinity_bench_" + std::to_string(getpid()) + "_" + std::to_string(count));
    fs::create_directories(dir);
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> off(-90, 90);
    bench::WriteBook(dir / "QF50BOOK.BEN", count, [&](int k) {
      WaypointRecord p;
      p.name = FitText("SPOT " + std::to_string(k + 1), 20);
      p.triplet = "7980WY";
      p.loranMemory = static_cast<int16_t>(k % 100);
      const double lat = 27 * 60 + 46.8 + (k ? off(rng) : 0);
      const double lon = 82 * 60 + 47.4 + (k ? off(rng) : 0);
      p.latitudeDdmm = std::floor(lat / 60) * 100 + std::fmod(lat, 60);
      p.longitudeDdmm = std::floor(lon / 60) * 100 + std::fmod(lon, 60);
      ToPackedDms(p.latitudeDdmm, p.longitudeDdmm, p.latitude, p.longitude);
      pages.push_back(p);
      return p;
    });
  }
  ~Book() { fs::remove_all(dir); }
};

struct Figures {
  double seconds = 0;  // the run's time
  double ratio = 0;    // the run's time over that of HeadingDistance for every page
  long bytes = 0;      // sent to the terminal by the run
  long long heap = 0;  // peak heap above what was in use before
};

// One vicinity run on the screen: page 1, Screen, and the end of the script closes the list.
Figures Run(const Book& book, bench::CursesToFile& terminal) {
  Dos dos(book.dir, [](std::string_view) { return std::nullopt; });
  ConfigRecord config;
  config.dataDrive = "C:";
  config.bookSuffix = "BEN";
  config.expertMode = 2;
  ColourScheme colours = kColourPalette;
  BookBuffers buffers;
  TripletGeometry triplet;
  SetUpTriplet(triplet, 0, "7980WY");

  const auto t0 = std::chrono::steady_clock::now();
  double sum = 0;
  for (const WaypointRecord& p : book.pages) {
    double h = 0, d = 0;
    HeadingDistance(triplet, book.pages[0].latitude, book.pages[0].longitude, p.latitude,
                    p.longitude, h, d);
    sum += d;
  }
  benchmark::DoNotOptimize(sum);
  const auto headings = std::chrono::steady_clock::now() - t0;

  // A Ui of its own for each run, since the end of input stays ended.
  Ui ui(*terminal.terminal);
  Context ctx{config, colours, buffers, triplet, ui, dos};
  ui.screen().Clear(15, 1);
  ui.Present();
  terminal.Sent();
  terminal.terminal->Push(Event::Char('1'));
  terminal.terminal->Push(Event::Of(Key::kEnter));
  terminal.terminal->Push(Event::Of(Key::kEnter));
  const long long heapBefore = gHeapNow;
  gHeapPeak = heapBefore;
  const auto t1 = std::chrono::steady_clock::now();
  VicinityInfo(ctx);
  const auto run = std::chrono::steady_clock::now() - t1;
  return {std::chrono::duration<double>(run).count(),
          std::chrono::duration<double>(run) / std::chrono::duration<double>(headings),
          terminal.Sent(), gHeapPeak - heapBefore};
}

void BM_VicinityRun(benchmark::State& state) {
  static Book book(kPages), small(kSmallPages);
  bench::CursesToFile terminal("xterm-256color");
  Figures f;
  for (auto _ : state) f = Run(book, terminal);
  // What grows with the book: the peak heap of a smaller book's run beside it.
  const Figures s = Run(small, terminal);
  const double perPage = double(f.heap - s.heap) / (kPages - kSmallPages);
  state.counters["run_per_headings"] = f.ratio;
  state.counters["terminal_bytes"] = double(f.bytes);
  state.counters["peak_heap_bytes"] = double(f.heap);
  state.counters["heap_growth_per_page"] = perPage;
  std::printf("vicinity run / %d HeadingDistance calls: %.2f (goal <= 2)\n", kPages, f.ratio);
  std::printf("bytes sent to the terminal during the run: %ld (goal < 65536)\n", f.bytes);
  std::printf(
      "peak heap: %lld bytes for %d pages, %lld for %d: %.1f bytes more per page (the sort "
      "entries: a 2-byte record number and an 8-byte distance)\n",
      f.heap, kPages, s.heap, kSmallPages, perPage);
}
BENCHMARK(BM_VicinityRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same run on a pseudo-terminal, where every keyboard poll of the scan is the curses
// backend's own, beside the run on a file terminal whose polls are a queue: taken in turns, the
// median of each.
void BM_VicinityOnPty(benchmark::State& state) {
  static Book book(kPages);
  bench::CursesToFile file("xterm-256color");
  bench::CursesToFile pty("xterm-256color", bench::CursesToFile::On::kPty);
  std::vector<double> onFile, onPty;
  for (auto _ : state) {
    onFile.push_back(Run(book, file).seconds);
    onPty.push_back(Run(book, pty).seconds);
  }
  const double ratio = bench::Median(onPty) / bench::Median(onFile);
  state.counters["pty_per_file"] = ratio;
  std::printf(
      "vicinity run of %d pages on a pty / on a file terminal: %.2f (%.0f ms / %.0f ms, "
      "goal <= 1.2)\n",
      kPages, ratio, bench::Median(onPty) * 1000, bench::Median(onFile) * 1000);
}
BENCHMARK(BM_VicinityOnPty)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
