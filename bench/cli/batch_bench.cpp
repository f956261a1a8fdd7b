// Whole processes beside the floor they are measured against, in one run:
// - td2pos and pos2td of a million lines beside a program that reads a line, makes one geodesic
//   inverse call and prints a line, on one core;
// - the import of 8,192 waypoints as the export writes them beside gpsbabel reading the same
//   file and writing CSV.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "exchange/bench_book.h"
#include "exchange/exact_position.h"
#include "loran/formats.h"
#include "loran/loran.h"
#include "platform/text.h"
#include "state/book_records.h"

namespace {

using namespace qf;
namespace fs = std::filesystem;

constexpr int kLines = 1000000, kWaypoints = 8192;

struct Files {
  fs::path dir, program;

  Files() {
    dir = fs::temp_directory_path() / ("qf_batch_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    program = fs::read_symlink("/proc/self/exe").parent_path() / "quillfin";
    // Positions over the 9960 W and X coverage off New England, and their TDs.
    TripletGeometry g;
    SetUpTriplet(g, 0, "9960WX");
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> lat(40.5, 43), lon(68.5, 72.5);
    std::FILE* positions = std::fopen((dir / "positions.txt").c_str(), "w");
    std::FILE* tds = std::fopen((dir / "tds.txt").c_str(), "w");
    for (int i = 0; i < kLines; ++i) {
      const double la = lat(rng), lo = lon(rng);
      double td1, td2;
      PositionToTd(g, PackDegrees(la), PackDegrees(lo), td1, td2);
      std::fprintf(positions, "%.6f %.6f\n", la, -lo);
      std::fprintf(tds, "%.2f %.2f\n", td1, td2);
    }
    std::fclose(positions);
    std::fclose(tds);
  }
  ~Files() { fs::remove_all(dir); }

  // Seconds of a shell command, its output thrown away; `cpu` gets the CPU-seconds it took on
  // all its threads.
  static double Run(const std::string& command, double* cpu = nullptr) {
    const double before = ChildCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
      std::fprintf(stderr, "failed: %s\n", command.c_str());
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpu) *cpu = ChildCpuSeconds() - before;
    return wall;
  }
  static double ChildCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
};

Files& Inputs() {
  static Files files;
  return files;
}

// The floor: a position read, one inverse geodesic to it from the master station, a line
// printed.
double Floor(const fs::path& input) {
  const auto start = std::chrono::steady_clock::now();
  std::FILE* in = std::fopen(input.c_str(), "r");
  std::FILE* out = std::fopen("/dev/null", "w");
  const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
  char line[256];
  while (std::fgets(line, sizeof line, in)) {
    double a = 0, b = 0, s12 = 0;
    if (std::sscanf(line, "%lf %lf", &a, &b) != 2) continue;
    wgs84.Inverse(42.42506, -76.49339, a, b, s12);  // from the master of 9960
    std::fprintf(out, "%.2f %.6f %.6f\n", s12, a, b);
  }
  std::fclose(in);
  std::fclose(out);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Conversions(benchmark::State& state) {
  Files& f = Inputs();
  const std::string q = f.program.string();
  struct Case {
    const char* what;
    std::string command;
    double goal;
    std::vector<double> times, cpu;
  } cases[] = {
      {"td2pos", q + " td2pos --triplet 9960WX < " + (f.dir / "tds.txt").string(), 1.0, {}, {}},
      {"td2pos --exact",
       q + " td2pos --exact --triplet 9960WX < " + (f.dir / "tds.txt").string(),
       2.0,
       {},
       {}},
      {"pos2td",
       q + " pos2td --triplet 9960WX < " + (f.dir / "positions.txt").string(),
       1.0,
       {},
       {}},
      {"pos2td --exact",
       q + " pos2td --exact --triplet 9960WX < " + (f.dir / "positions.txt").string(),
       2.0,
       {},
       {}},
  };
  std::vector<double> floor;
  for (auto _ : state) {
    floor.push_back(Floor(f.dir / "positions.txt"));
    for (Case& c : cases) {
      double cpu = 0;
      c.times.push_back(Files::Run(c.command, &cpu));
      c.cpu.push_back(cpu);
    }
  }
  // The floor runs on one core: its wall time is its CPU time.
  const double base = Median(floor);
  std::printf("floor: %d lines read, one inverse geodesic each, printed: %.0f ms on one core\n",
              kLines, base * 1000);
  for (const Case& c : cases) {
    const double ratio = Median(c.times) / base, cpu = Median(c.cpu);
    state.counters[c.what] = ratio;
    std::printf(
        "%s of %d lines / the floor: %.2f (%.0f ms, goal <= %.1f); CPU %.2f s, %.2f times the "
        "floor's\n",
        c.what, kLines, ratio, Median(c.times) * 1000, c.goal, cpu, cpu / base);
  }
}
BENCHMARK(Conversions)->Unit(benchmark::kMillisecond)->Iterations(3);

// A book of 8,192 pages typed as TDs on 7980 W and Y, exported as GPX; then imported into an
// empty book beside gpsbabel reading the file.
void Import(benchmark::State& state) {
  Files& f = Inputs();
  const fs::path source = f.dir / "QF50BOOK.SRC", gpx = f.dir / "waypoints.gpx",
                 target = f.dir / "QF50BOOK.NEW";
  TripletGeometry g;
  SetUpTriplet(g, 0, "7980WY");
  auto write = [&](const fs::path& path, int pages) {
    bench::WriteBook(path, pages, [&](int i) {
      WaypointRecord p = bench::TypedPage(g, i + 1, 26.5 + (i % 91) / 45.0, 82.0 + (i / 91) / 45.0);
      p.comments = FitText("GENERATED", 30);
      return p;
    });
  };
  write(source, kWaypoints);
  Files::Run(f.program.string() + " export " + source.string() + " -o " + gpx.string());
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    write(target, 0);
    fs::remove(f.dir / "QF50NOTE.NEW");
    ours.push_back(
        Files::Run(f.program.string() + " import " + gpx.string() + " " + target.string()));
    theirs.push_back(Files::Run("gpsbabel -i gpx -f " + gpx.string() + " -o unicsv -F -"));
  }
  const double ratio = Median(ours) / Median(theirs);
  state.counters["per_gpsbabel"] = ratio;
  std::printf(
      "import of %d GPX waypoints / gpsbabel reading them into CSV: %.2f (%.0f ms / %.0f "
      "ms, goal <= 1.0)\n",
      kWaypoints, ratio, Median(ours) * 1000, Median(theirs) * 1000);
}
BENCHMARK(Import)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
