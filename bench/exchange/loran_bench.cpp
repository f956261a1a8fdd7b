// Cost per call of the closed-form LORAN solvers beside GeographicLib, and the accuracy of the
// closed-form TD inversion against an exact one (Newton iteration on GeographicLib geodesics,
// started from the closed form's answer).
#include <benchmark/benchmark.h>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "exchange/exact_position.h"
#include "loran/chain_table.h"
#include "loran/formats.h"
#include "loran/geodesy.h"
#include "loran/loran.h"

namespace {

using namespace qf;

constexpr double kMetresPerRadian = 3443.9174 * 1852;
const GeographicLib::Geodesic kExact(1, 1 / 298.26);

double Geodetic(long double beta) {
  return double(std::atan(std::tan(beta) / (1 - kFlattening)) / kRadiansPerDegree);
}

// A station in GeographicLib's terms: geodetic latitude, east-positive longitude, degrees.
struct Point {
  double lat, lon;
};
Point MasterOf(const TripletGeometry& g) {
  return {Geodetic(g.pair[0].masterLat), double(-g.pair[0].masterLon / kRadiansPerDegree)};
}

// The exact inversion of the exchange code, in GeographicLib's terms.
Point ExactFix(const TripletGeometry& g, double td1, double td2, int* iterations = nullptr) {
  std::optional<qf::ExactFix> fix = ExactTdToPosition(g, td1, td2);
  if (!fix) return {0, 0};
  if (iterations) *iterations = fix->iterations;
  return {fix->latitude, -fix->longitude};
}

struct Sample {
  const TripletGeometry* g;
  double td1, td2;
  Point closedForm;
};

// Positions between the two baselines within 300 nm of the master, over every offered triplet.
std::vector<TripletGeometry>& Triplets() {
  static std::vector<TripletGeometry> triplets = [] {
    std::vector<TripletGeometry> all;
    for (const ChainChoice& chain : kChainChoices)
      for (int i = 0; i < chain.pairCount; ++i) {
        std::string code =
            std::string(chain.line.substr(0, 4)) + chain.pairs[i].front() + chain.pairs[i].back();
        all.emplace_back();
        SetUpTriplet(all.back(), 0, code);
      }
    return all;
  }();
  return triplets;
}

std::vector<Sample> Coverage(int azimuths, int ranges) {
  std::vector<Sample> samples;
  for (const TripletGeometry& g : Triplets()) {
    Point master = MasterOf(g);
    double from = double(g.pair[0].baselineAzimuth / kRadiansPerDegree);
    double sweep =
        std::remainder(double(g.pair[1].baselineAzimuth / kRadiansPerDegree) - from, 360.0);
    for (int a = 1; a <= azimuths; ++a)
      for (int r = 1; r <= ranges; ++r) {
        double lat, lon;
        kExact.Direct(master.lat, master.lon, from + sweep * a / (azimuths + 1),
                      300.0 * r / ranges / 3443.9174, lat, lon);
        Sample s{&g, 0, 0, {}};
        PositionToTd(g, PackPosition(lat), PackPosition(-lon), s.td1, s.td2);
        double cLat, cLon;
        if (!TdToPosition(g, s.td1, s.td2, cLat, cLon)) continue;
        s.closedForm = {double(UnpackDms(cLat)), double(-UnpackDms(cLon))};
        samples.push_back(s);
      }
  }
  return samples;
}

void ReportAccuracy() {
  std::vector<Sample> samples = Coverage(15, 20);
  std::vector<double> errors;
  long iterations = 0;
  for (const Sample& s : samples) {
    int n = 0;
    Point exact = ExactFix(*s.g, s.td1, s.td2, &n);
    iterations += n;
    double gap;
    kExact.Inverse(exact.lat, exact.lon, s.closedForm.lat, s.closedForm.lon, gap);
    errors.push_back(gap * kMetresPerRadian);
  }
  std::sort(errors.begin(), errors.end());
  auto at = [&](double q) { return errors[size_t(q * double(errors.size() - 1))]; };
  std::printf(
      "Closed-form TdToPosition against the exact inversion, %zu positions of %zu triplets:\n"
      "  median %.1f m, 90%% %.1f m, 99%% %.1f m, maximum %.1f m\n"
      "  (the exact inversion took %.1f Newton steps on average)\n\n",
      errors.size(), Triplets().size(), at(0.5), at(0.9), at(0.99), errors.back(),
      double(iterations) / double(errors.size()));
}

// Each benchmark cycles through the same coverage samples.
const std::vector<Sample>& BenchSamples() {
  static const std::vector<Sample> samples = Coverage(4, 4);
  return samples;
}

void BM_TdToPosition(benchmark::State& state) {
  const auto& samples = BenchSamples();
  size_t i = 0;
  for (auto _ : state) {
    const Sample& s = samples[i++ % samples.size()];
    double lat, lon;
    benchmark::DoNotOptimize(TdToPosition(*s.g, s.td1, s.td2, lat, lon));
    benchmark::DoNotOptimize(lat + lon);
  }
}
BENCHMARK(BM_TdToPosition);

void BM_PositionToTd(benchmark::State& state) {
  const auto& samples = BenchSamples();
  size_t i = 0;
  for (auto _ : state) {
    const Sample& s = samples[i++ % samples.size()];
    double td1, td2;
    PositionToTd(*s.g, PackPosition(s.closedForm.lat), PackPosition(-s.closedForm.lon), td1, td2);
    benchmark::DoNotOptimize(td1 + td2);
  }
}
BENCHMARK(BM_PositionToTd);

void BM_HeadingDistance(benchmark::State& state) {
  const auto& samples = BenchSamples();
  size_t i = 0;
  for (auto _ : state) {
    const Sample& s = samples[i++ % samples.size()];
    const Sample& t = samples[i % samples.size()];
    double heading, distance;
    HeadingDistance(*s.g, PackPosition(s.closedForm.lat), PackPosition(-s.closedForm.lon),
                    PackPosition(t.closedForm.lat), PackPosition(-t.closedForm.lon), heading,
                    distance);
    benchmark::DoNotOptimize(heading + distance);
  }
}
BENCHMARK(BM_HeadingDistance);

void BM_GeographicLibInverse(benchmark::State& state) {
  const auto& samples = BenchSamples();
  size_t i = 0;
  for (auto _ : state) {
    const Sample& s = samples[i++ % samples.size()];
    const Sample& t = samples[i % samples.size()];
    double s12, azi1, azi2;
    kExact.Inverse(s.closedForm.lat, s.closedForm.lon, t.closedForm.lat, t.closedForm.lon, s12,
                   azi1, azi2);
    benchmark::DoNotOptimize(s12 + azi1 + azi2);
  }
}
BENCHMARK(BM_GeographicLibInverse);

void BM_ExactTdToPosition(benchmark::State& state) {
  const auto& samples = BenchSamples();
  size_t i = 0;
  for (auto _ : state) {
    const Sample& s = samples[i++ % samples.size()];
    Point p = ExactFix(*s.g, s.td1, s.td2);
    benchmark::DoNotOptimize(p.lat + p.lon);
  }
}
BENCHMARK(BM_ExactTdToPosition);

// Prints the usual table, then each benchmark's time as a multiple of GeographicLib's inverse.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Single runs, or the median when repetitions are asked for.
    for (const Run& run : runs)
      if (run.aggregate_name.empty() || run.aggregate_name == "median")
        nanoseconds_[run.run_name.function_name] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    auto base = nanoseconds_.find("BM_GeographicLibInverse");
    if (base == nanoseconds_.end()) return;
    std::printf("\nCPU time per call as a multiple of GeographicLib's Geodesic::Inverse:\n");
    for (const auto& [name, ns] : nanoseconds_)
      std::printf("  %-26s %6.2f\n", name.c_str(), ns / base->second);
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ReportAccuracy();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
