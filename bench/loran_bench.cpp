// Cost per call of the closed-form LORAN solvers beside GeographicLib, and the accuracy of the
// closed-form TD inversion against an exact one (Newton iteration on GeographicLib geodesics,
// started from the closed form's answer).
#include <benchmark/benchmark.h>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dialogs/requests.h"
#include "loran/formats.h"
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
Point SecondaryOf(const TripletPair& p) {
  return {Geodetic(p.secondaryLat), double(-p.secondaryLon / kRadiansPerDegree)};
}

// d PathTime / d arc.
double PathTimeSlope(double arc) {
  double t = arc * 21282.3593;
  double slope =
      t < 537 ? -2.7412979 / (t * t) + 0.00032774624 : -129.04398 / (t * t) + 0.00064576438;
  return 21282.3593 * (1 + slope);
}

// The position whose exact TDs are td1 and td2: Newton iteration from `start` (the closed
// form's answer, so that it settles on the same crossing). Counts its iterations.
Point ExactTdToPosition(const TripletGeometry& g, double td1, double td2, Point start,
                        int* iterations = nullptr) {
  const double target[2] = {td1, td2};
  Point master = MasterOf(g), at = start;
  for (int i = 1; i <= 20; ++i) {
    double sM, aziM, unused;
    kExact.Inverse(at.lat, at.lon, master.lat, master.lon, sM, aziM, unused);
    double residual[2], dN[2], dE[2];
    for (int k = 0; k < 2; ++k) {
      const TripletPair& p = g.pair[k];
      Point s = SecondaryOf(p);
      double sS, aziS;
      kExact.Inverse(at.lat, at.lon, s.lat, s.lon, sS, aziS, unused);
      double td = p.baselineTime + p.codingDelay + double(PathTime(sS) - PathTime(sM));
      residual[k] = target[k] - td;
      // Moving one unit north or east changes a distance by minus the cosine or sine of the
      // azimuth towards the station.
      double gS = PathTimeSlope(sS), gM = PathTimeSlope(sM);
      dN[k] = -gS * std::cos(aziS * M_PI / 180) + gM * std::cos(aziM * M_PI / 180);
      dE[k] = -gS * std::sin(aziS * M_PI / 180) + gM * std::sin(aziM * M_PI / 180);
    }
    double det = dN[0] * dE[1] - dN[1] * dE[0];
    double north = (residual[0] * dE[1] - residual[1] * dE[0]) / det;
    double east = (dN[0] * residual[1] - dN[1] * residual[0]) / det;
    double step = std::hypot(north, east);
    double lat2, lon2;
    kExact.Direct(at.lat, at.lon, std::atan2(east, north) * 180 / M_PI, step, lat2, lon2);
    at = {lat2, lon2};
    if (iterations) *iterations = i;
    if (step < 1e-13) break;
  }
  return at;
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
    Point exact = ExactTdToPosition(*s.g, s.td1, s.td2, s.closedForm, &n);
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
    double lat, lon;
    TdToPosition(*s.g, s.td1, s.td2, lat, lon);
    Point p =
        ExactTdToPosition(*s.g, s.td1, s.td2, {double(UnpackDms(lat)), double(-UnpackDms(lon))});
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
