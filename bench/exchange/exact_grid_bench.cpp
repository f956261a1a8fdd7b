// The exact solver over the whole coverage of every triplet: a 0.25-degree grid, denser round
// each station and beside each baseline extension. Each place goes to its exact TDs and back;
// the report counts the places whose own position is not among the crossings found to within
// 1 cm, and by how much they miss; then whether ExactCrossings' quick way agrees with the full
// search at every place, and the cost of one call each way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/coverage_places.h"
#include "exchange/exact_position.h"

namespace {

using namespace qf;
using places::Place;

const places::PlaceSet kDense{
    0.25,
    {0.05, 0.2, 0.5, 1, 2, 3, 5, 7.5, 10, 15, 20, 30, 40, 50},
    5,
    [] {
      std::vector<double> out;
      for (double nm = 5; nm < 1000; nm += 10) out.push_back(nm);
      return out;
    }(),
    {0.001, 0.01, 0.1, 0.3, 1, 2, 3, 5, 7.5, 10, 15, 20, 30, 40, 50},
};

struct Triplet {
  std::string code;
  TripletGeometry g;
  std::vector<Place> places;
};

std::vector<Triplet>& Grid() {
  static std::vector<Triplet> grid = [] {
    std::vector<Triplet> all;
    for (const std::string& code : places::AllTriplets()) {
      Triplet t{code, {}, {}};
      SetUpTriplet(t.g, 0, code);
      t.places = places::CoveragePlaces(t.g, kDense);
      all.push_back(std::move(t));
    }
    return all;
  }();
  return grid;
}

struct Miss {
  const Triplet* triplet;
  Place place;
  double metres;  // to the nearest crossing found; infinite when none
  int crossings;
  bool rounding;  // that crossing has the place's TDs to their last digits
};

// Whether two TDs differ by no more than a few units in their last place: at a double root
// (where a baseline extension meets a line of position at a tangent) positions centimetres
// apart have the same TDs in doubles, and no solution can tell them apart.
bool SameToTheLastDigits(double a, double b) {
  return std::fabs(a - b) <= 4 * (std::nextafter(std::fabs(a), INFINITY) - std::fabs(a));
}

void ReportGrid() {
  const auto start = std::chrono::steady_clock::now();
  long total = 0, shared = 0, iterations = 0, fixes = 0;
  std::vector<Miss> misses;
  for (const Triplet& t : Grid())
    for (const Place& p : t.places) {
      ++total;
      const ExactTds tds = *ExactPositionToTd(t.g, p.lat, p.lonWest);
      const std::vector<ExactFix> crossings = ExactCrossings(t.g, tds.td1, tds.td2);
      double nearest = INFINITY;
      const ExactFix* closest = nullptr;
      for (const ExactFix& f : crossings) {
        const double metres = DistanceMetres(f.latitude, f.longitude, p.lat, p.lonWest);
        if (metres < nearest) {
          nearest = metres;
          closest = &f;
        }
        iterations += f.iterations;
        ++fixes;
      }
      shared += !crossings.empty() && crossings.front().sharing > 0;
      if (nearest < 0.01) continue;
      bool rounding = false;
      if (closest) {
        const ExactTds back = *ExactPositionToTd(t.g, closest->latitude, closest->longitude);
        rounding = SameToTheLastDigits(back.td1, tds.td1) && SameToTheLastDigits(back.td2, tds.td2);
      }
      misses.push_back({&t, p, nearest, int(crossings.size()), rounding});
    }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto count = [&](double from, double to) {
    return std::count_if(misses.begin(), misses.end(),
                         [&](const Miss& m) { return m.metres >= from && m.metres < to; });
  };
  std::printf(
      "Exact round trip over %zu triplets, %ld places (%.1f s): %zu miss 1 cm, %ld of them with "
      "the place's TDs to their last digits (a double root)\n"
      "  1 cm to 1 m: %ld, 1 m to 100 m: %ld, 100 m and more (another crossing only): %ld, "
      "nothing found: %ld\n"
      "  %.1f %% of places share their TDs with a second crossing in coverage; %.1f steps per "
      "crossing\n",
      Grid().size(), total, seconds, misses.size(),
      long(std::count_if(misses.begin(), misses.end(), [](const Miss& m) { return m.rounding; })),
      long(count(0.01, 1)), long(count(1, 100)), long(count(100, INFINITY)),
      long(std::count_if(misses.begin(), misses.end(),
                         [](const Miss& m) { return std::isinf(m.metres); })),
      100.0 * double(shared) / double(total), fixes ? double(iterations) / double(fixes) : 0.0);
  std::sort(misses.begin(), misses.end(),
            [](const Miss& a, const Miss& b) { return a.metres > b.metres; });
  // QF_GRID_MISSES=FILE writes every miss there; the report shows the worst.
  const char* all = std::getenv("QF_GRID_MISSES");
  FILE* out = all ? std::fopen(all, "w") : nullptr;
  for (size_t i = 0; i < misses.size(); ++i) {
    const Miss& m = misses[i];
    for (FILE* to : {i < 40 ? stdout : nullptr, out})
      if (to)
        std::fprintf(to, "  %s %.9f %.9f: %.4g m, %d crossings%s\n", m.triplet->code.c_str(),
                     m.place.lat, m.place.lonWest, m.metres, m.crossings,
                     m.rounding ? ", the same TDs" : "");
  }
  if (out) std::fclose(out);
  std::printf("\n");
}

// The quick way beside the search over the same places: the same crossings, flags and counts,
// and the same crossing shown.
void CompareWays() {
  long places = 0, differ = 0;
  double furthest = 0;
  for (const Triplet& t : Grid())
    for (const Place& p : t.places) {
      ++places;
      const ExactTds tds = *ExactPositionToTd(t.g, p.lat, p.lonWest);
      const std::vector<ExactFix> quick = ExactCrossings(t.g, tds.td1, tds.td2),
                                  searched = SearchedCrossings(t.g, tds.td1, tds.td2);
      const std::optional<ExactFix> shown = ExactTdToPosition(t.g, tds.td1, tds.td2),
                                    searchedShown = ShownCrossing(t.g, tds.td1, tds.td2, searched);
      bool same = quick.size() == searched.size() && shown.has_value() == searchedShown.has_value();
      std::vector<std::pair<ExactFix, ExactFix>> pairs;
      if (same && shown) pairs.push_back({*shown, *searchedShown});
      for (size_t i = 0; same && i < quick.size(); ++i) pairs.push_back({quick[i], searched[i]});
      for (size_t i = 0; same && i < pairs.size(); ++i) {
        const ExactFix &a = pairs[i].first, &b = pairs[i].second;
        const double metres = DistanceMetres(a.latitude, a.longitude, b.latitude, b.longitude);
        furthest = std::max(furthest, metres);
        same = metres < 1e-3 && a.far == b.far && a.sharing == b.sharing && a.missTd == b.missTd;
      }
      if (!same && ++differ <= 20)
        std::printf("  differ: %s %.9f %.9f: %zu crossings quick, %zu searched\n", t.code.c_str(),
                    p.lat, p.lonWest, quick.size(), searched.size());
    }
  std::printf("Quick way beside the search at %ld places: %ld differ; furthest apart %.3g m\n\n",
              places, differ, furthest);
}

// ExactCrossings as callers meet it, and the full search it takes where the quick way does not
// serve.
template <std::vector<ExactFix> (*Solve)(const TripletGeometry&, double, double)>
void BM_CrossingsOverTheGrid(benchmark::State& state) {
  std::vector<std::pair<const TripletGeometry*, ExactTds>> samples;
  for (const Triplet& t : Grid())
    for (size_t i = 0; i < t.places.size(); i += 97)
      samples.push_back({&t.g, *ExactPositionToTd(t.g, t.places[i].lat, t.places[i].lonWest)});
  size_t i = 0;
  for (auto _ : state) {
    const auto& [g, tds] = samples[i++ % samples.size()];
    benchmark::DoNotOptimize(Solve(*g, tds.td1, tds.td2));
  }
}
BENCHMARK_TEMPLATE(BM_CrossingsOverTheGrid, ExactCrossings);
BENCHMARK_TEMPLATE(BM_CrossingsOverTheGrid, SearchedCrossings);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ReportGrid();
  CompareWays();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
