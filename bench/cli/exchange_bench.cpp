// Export of a full book with exact positions, and the closed-form TD inversion against the
// exact one over the sample book.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cli/book_on_path.h"
#include "exchange/exact_position.h"
#include "exchange/waypoint_export.h"
#include "loran/formats.h"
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
    BookControlRecord control;
    control.gri = "7980";
    control.secondary1 = "W";
    control.secondary2 = "Y";
    control.lastRecord = kMaxRecord;
    std::ofstream out(d / "QF50BOOK.BIG", std::ios::binary);
    auto put = [&](const auto& bytes) {
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    put(EncodeControl(control));
    for (int i = 0; i < kMaxRecord - 1; ++i) {
      WaypointRecord p;
      p.name = FitText("PAGE " + std::to_string(i + 1), 20);
      p.triplet = "7980WY";
      double lat = 26.5 + (i % 181) / 90.0, lon = 82.0 + (i / 181) / 90.0;
      ExactTds t = *ExactPositionToTd(g, lat, lon);
      p.td1 = t.td1;
      p.td2 = t.td2;
      TdToPosition(g, p.td1, p.td2, p.latitude, p.longitude);
      put(EncodePage(p));
    }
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
    ExportBook(book.book(), book.session().triplet, {}, summary);
    benchmark::DoNotOptimize(summary.text.data());
    if (summary.written != kMaxRecord - 1) state.SkipWithError("pages missing");
  }
  state.counters["seconds_per_page"] =
      benchmark::Counter(double(state.iterations()) * (kMaxRecord - 1),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExactExportOfAFullBook)->Unit(benchmark::kMillisecond);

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
