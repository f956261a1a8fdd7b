// Converting an old data file of 32,000 records into a book, beside copying the same file with
// the file system's own copy: the ratio says what reading, decoding and writing each record
// costs over moving the bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "files/convert.h"
#include "platform/record_file.h"
#include "state/location_record.h"

namespace {

using namespace qf;
namespace fs = std::filesystem;

constexpr int kRecords = 32000;

struct Rig {
  fs::path dir;
  Dos dos;
  RecordFile old;

  Rig()
      : dir(fs::temp_directory_path() / ("qf_convert_bench_" + std::to_string(getpid()))),
        dos(dir, [](std::string_view) { return std::nullopt; }) {
    fs::create_directories(dir);
    std::ofstream out(dir / "LOCATION.DAT", std::ios::binary);
    for (int k = 1; k <= kRecords; ++k) {
      LocationRecord r;
      r.name = "SPOT " + std::to_string(k);
      r.td1 = 14000 + k * 0.01;
      r.td2 = 46000 + k * 0.01;
      r.latitude = 27 + (k % 60) / 100.0;
      r.longitude = 83 + (k % 59) / 100.0;
      r.flags = "a g  ";
      const auto bytes = EncodeLocation(r);
      out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    out.close();
    DosStatus status;
    old = RecordFile::Open(dos, "LOCATION.DAT", kLocationRecordSize, RecordFile::Mode::kReadOnly,
                           status);
    if (!old.isOpen()) {
      std::fprintf(stderr, "convert_bench: cannot open the generated file\n");
      std::exit(1);
    }
  }
  ~Rig() {
    old.Close();
    fs::remove_all(dir);
  }
};

Rig& TheRig() {
  static Rig rig;
  return rig;
}

void BM_ConvertToBook(benchmark::State& state) {
  Rig& rig = TheRig();
  BookControlRecord control;
  control.gri = "7980", control.secondary1 = "W", control.secondary2 = "Y";
  for (auto _ : state) {
    rig.dos.Delete("QF50BOOK.NEW");  // as after "Overwrite"
    Conversion c =
        ConvertRecords(rig.dos, rig.old, "LOCATION.DAT", kRecords, control, "C:QF50BOOK.NEW");
    if (c.pages != kRecords) state.SkipWithError("the conversion stopped");
    benchmark::DoNotOptimize(c);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_CopyFile(benchmark::State& state) {
  Rig& rig = TheRig();
  for (auto _ : state)
    fs::copy_file(rig.dir / "LOCATION.DAT", rig.dir / "COPY.DAT",
                  fs::copy_options::overwrite_existing);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_ConvertToBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double convert = reporter.times["BM_ConvertToBook"], copy = reporter.times["BM_CopyFile"];
  if (convert > 0 && copy > 0)
    std::printf("conversion of %d records takes %.1f times as long as copying the file\n", kRecords,
                convert / copy);
  benchmark::Shutdown();
  return 0;
}
