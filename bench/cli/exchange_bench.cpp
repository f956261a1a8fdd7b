// Export of a full book with exact positions, and the closed-form TD inversion against the
// exact one over the sample book.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cli/book_on_path.h"
#include "exchange/bench_book.h"
#include "exchange/exact_position.h"
#include "exchange/waypoint_export.h"
#include "loran/formats.h"
#include "platform/heap_peak.h"
#include "platform/text.h"
#include "state/book_file.h"

namespace {

using namespace qf;
namespace fs = std::filesystem;

// A book of the most pages a book holds, typed as TDs over 2 degrees of the Gulf coast.
fs::path FullBook() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("qf_export_bench_" + std::to_string(getpid()));
    fs::create_directories(d);
    TripletGeometry g;
    SetUpTriplet(g, 0, "7980WY");
    bench::WriteBook(d / "QF50BOOK.BIG", kMaxRecord - 1, [&](int i) {
      return bench::TypedPage(g, i + 1, 26.5 + (i % 181) / 90.0, 82.0 + (i / 181) / 90.0);
    });
    return d;
  }();
  return dir;
}

void BM_ExactExportOfAFullBook(benchmark::State& state) {
  for (auto _ : state) {
    auto opened =
        cli::BookOnPath::Open((FullBook() / "QF50BOOK.BIG").string(), Book::Access::kRead);
    if (!opened) return state.SkipWithError(opened.error().reason.c_str());
    cli::BookOnPath& book = **opened;
    ExportSummary summary;
    size_t bytes = 0;
    ExportBook(book.book(), book.session().triplet, {}, summary, [&](std::string_view piece) {
      bytes += piece.size();
      return true;
    });
    benchmark::DoNotOptimize(bytes);
    if (summary.written != kMaxRecord - 1) state.SkipWithError("pages missing");
  }
  state.counters["seconds_per_page"] =
      benchmark::Counter(double(state.iterations()) * (kMaxRecord - 1),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExactExportOfAFullBook)->Unit(benchmark::kMillisecond);

struct ExportRun {
  double seconds = 0;
  long long heap = 0;  // peak heap above what was in use before
  size_t bytes = 0;    // of the file
};

// One GPX export of the full book to a file, as the command line writes it.
ExportRun TimedExport(PositionChoice positions) {
  const long long before = gHeapNow;
  gHeapPeak = before;
  const auto start = std::chrono::steady_clock::now();
  auto opened = cli::BookOnPath::Open((FullBook() / "QF50BOOK.BIG").string(), Book::Access::kRead);
  if (!opened) std::abort();
  cli::BookOnPath& book = **opened;
  ExportRun run;
  std::FILE* out = std::fopen((FullBook() / "export.gpx").c_str(), "wb");
  ExportSummary summary;
  ExportBook(book.book(), book.session().triplet, {ExportFormat::kGpx, positions, {}}, summary,
             [&](std::string_view piece) {
               run.bytes += piece.size();
               return std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
             });
  std::fclose(out);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.heap = gHeapPeak - before;
  if (summary.written != kMaxRecord - 1) std::abort();
  return run;
}

// Exact positions solved on every core beside the stored positions written as they are, in
// turns; the medians.
void BM_ExactExportBesideStored(benchmark::State& state) {
  std::vector<double> exact, stored;
  long long heap = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    stored.push_back(TimedExport(PositionChoice::kStored).seconds);
    const ExportRun run = TimedExport(PositionChoice::kExact);
    exact.push_back(run.seconds);
    heap = std::max(heap, run.heap);
    bytes = run.bytes;
  }
  std::sort(exact.begin(), exact.end());
  std::sort(stored.begin(), stored.end());
  const double e = exact[exact.size() / 2], s = stored[stored.size() / 2];
  state.counters["exact_per_stored"] = e / s;
  state.counters["peak_heap_bytes"] = double(heap);
  std::printf(
      "exact GPX export of %d pages / the same with stored positions: %.2f (%.0f ms / "
      "%.0f ms, goal <= 1.3)\n",
      kMaxRecord - 1, e / s, e * 1000, s * 1000);
  std::printf("peak heap of the exact export: %.1f MB for a file of %.1f MB (goal < 32 MB)\n",
              double(heap) / (1 << 20), double(bytes) / (1 << 20));
}
BENCHMARK(BM_ExactExportBesideStored)->Unit(benchmark::kMillisecond)->Iterations(7);

// The distance from each sample page's closed-form fix to its exact one.
void ReportSampleBook() {
  const fs::path sample = fs::path(__FILE__).parent_path().parent_path() / "data/QF50BOOK.DEM";
  auto opened = cli::BookOnPath::Open(sample.string(), Book::Access::kRead);
  if (!opened) return;
  Book& book = (*opened)->book();
  const TripletGeometry& g = (*opened)->session().triplet;
  std::vector<double> gaps;
  for (int page = 1; page <= book.pageCount(); ++page) {
    book.ReadPage(PageToRecord(page));
    const WaypointRecord& p = book.page();
    double lat, lon;
    auto fix = ExactTdToPosition(g, p.td1, p.td2);
    if (!fix || !TdToPosition(g, p.td1, p.td2, lat, lon)) continue;
    gaps.push_back(DistanceMetres(double(UnpackDms(lat)), double(UnpackDms(lon)), fix->latitude,
                                  fix->longitude));
  }
  if (gaps.empty()) return;
  std::sort(gaps.begin(), gaps.end());
  std::printf(
      "Closed-form TdToPosition against the exact solution over the %zu pages of the "
      "sample book:\n  median %.1f m, maximum %.1f m\n\n",
      gaps.size(), gaps[gaps.size() / 2], gaps.back());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ReportSampleBook();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(FullBook());
  return 0;
}
