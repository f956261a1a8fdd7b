// The whole vicinity run (scan, scratch writes, sort, screen list) on a book of 32,765 pages
// around one centre, beside 32,765 calls of HeadingDistance in the same run; the bytes it sends
// to the terminal; and how much heap it holds at its peak.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "curses_to_file.h"
#include "loran/formats.h"
#include "loran/loran.h"
#include "state/book_records.h"
#include "state/context.h"
#include "tools/commands.h"

// Heap in use and its peak, for the memory figure.
namespace {
std::atomic<long long> gHeapNow{0}, gHeapPeak{0};
}  // namespace

void* operator new(std::size_t size) {
  auto* p = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (!p) throw std::bad_alloc();
  *p = size;
  const long long now = gHeapNow += static_cast<long long>(size);
  for (long long peak = gHeapPeak; now > peak && !gHeapPeak.compare_exchange_weak(peak, now);) {
  }
  return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* ptr) noexcept {
  if (!ptr) return;
  auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(ptr) - sizeof(std::max_align_t));
  gHeapNow -= static_cast<long long>(*p);
  std::free(p);
}
void operator delete(void* ptr, std::size_t) noexcept {
  operator delete(ptr);
}

namespace {

using namespace qf;
namespace fs = std::filesystem;

constexpr int kPages = 32765;

struct Book {
  fs::path dir;
  std::vector<WaypointRecord> pages;

  Book() {
    dir = fs::temp_directory_path() / ("qf_vicinity_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> off(-90, 90);  // minutes of arc
    BookControlRecord c;
    c.gri = "7980", c.secondary1 = "W", c.secondary2 = "Y";
    c.lastRecord = kPages + 1;
    std::ofstream out(dir / "QF50BOOK.BEN", std::ios::binary);
    auto bytes = EncodeControl(c);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (int k = 0; k < kPages; ++k) {
      WaypointRecord p;
      p.name = FitText("SPOT " + std::to_string(k + 1), 20);
      p.triplet = "7980WY";
      p.loranMemory = static_cast<int16_t>(k % 100);
      const double lat = 27 * 60 + 46.8 + (k ? off(rng) : 0),
                   lon = 82 * 60 + 47.4 + (k ? off(rng) : 0);
      p.latitudeDdmm = std::floor(lat / 60) * 100 + std::fmod(lat, 60);
      p.longitudeDdmm = std::floor(lon / 60) * 100 + std::fmod(lon, 60);
      ToPackedDms(p.latitudeDdmm, p.longitudeDdmm, p.latitude, p.longitude);
      auto b = EncodePage(p);
      out.write(reinterpret_cast<const char*>(b.data()), b.size());
      pages.push_back(p);
    }
  }
  ~Book() { fs::remove_all(dir); }
};

void BM_VicinityRun(benchmark::State& state) {
  static Book book;
  bench::CursesToFile terminal("xterm-256color");
  Dos dos(book.dir, [](std::string_view) { return std::nullopt; });
  ConfigRecord config;
  config.dataDrive = "C:";
  config.bookSuffix = "BEN";
  config.expertMode = 2;
  ColourScheme colours = kColourPalette;
  BookBuffers buffers;
  TripletGeometry triplet;
  SetUpTriplet(triplet, 0, "7980WY");

  double ratio = 0, bytes = 0, heap = 0;
  for (auto _ : state) {
    // HeadingDistance alone, from the centre to every page.
    const auto t0 = std::chrono::steady_clock::now();
    double sum = 0;
    for (const WaypointRecord& p : book.pages) {
      double h = 0, d = 0;
      HeadingDistance(triplet, book.pages[0].latitude, book.pages[0].longitude, p.latitude,
                      p.longitude, h, d);
      sum += d;
    }
    benchmark::DoNotOptimize(sum);
    const auto hd = std::chrono::steady_clock::now() - t0;

    // The command: page 1, Screen; the end of the script closes the list. A Ui of its own for
    // each run, since the end of input stays ended.
    state.PauseTiming();
    auto ui = std::make_unique<Ui>(*terminal.terminal);
    Context ctx{config, colours, buffers, triplet, *ui, dos};
    ui->screen().Clear(15, 1);
    ui->Present();
    terminal.Sent();
    terminal.terminal->Push(Event::Char('1'));
    terminal.terminal->Push(Event::Of(Key::kEnter));
    terminal.terminal->Push(Event::Of(Key::kEnter));
    state.ResumeTiming();
    const auto t1 = std::chrono::steady_clock::now();
    const long long heapBefore = gHeapNow;
    gHeapPeak = heapBefore;
    VicinityInfo(ctx);
    const auto t2 = std::chrono::steady_clock::now();

    ratio = std::chrono::duration<double>(t2 - t1) / std::chrono::duration<double>(hd);
    bytes = static_cast<double>(terminal.Sent());
    heap = static_cast<double>(gHeapPeak - heapBefore);
  }
  state.counters["run_per_headings"] = ratio;
  state.counters["terminal_bytes"] = bytes;
  state.counters["peak_heap_bytes"] = heap;
  state.counters["heap_bytes_per_page"] = heap / kPages;
  std::printf("vicinity run / %d HeadingDistance calls: %.2f (goal <= 2)\n", kPages, ratio);
  std::printf("bytes sent to the terminal: %.0f (goal < 65536)\n", bytes);
  std::printf("peak heap during the run: %.0f bytes, %.1f per page\n", heap, heap / kPages);
}
BENCHMARK(BM_VicinityRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
