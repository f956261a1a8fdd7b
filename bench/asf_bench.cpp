// The land-path delay estimate on a whole book: the exact export of the full Gulf book with
// --asf coast beside the exact export alone (exchange_bench), from a cold estimate each time
// (the stations' rays sampled anew) and with the rays already kept.
#include <benchmark/benchmark.h>

#include <memory>

#include "coast/asf.h"
#include "exchange/exact_position.h"
#include "exchange/land_path.h"

namespace {

using namespace qf;

constexpr int kPages = 32765;

// The positions and TDs of the full book of exchange_bench: 2 degrees of the Gulf coast.
struct Page {
  double td1, td2;
};
const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = [] {
    TripletGeometry g;
    SetUpTriplet(g, 0, "7980WY");
    std::vector<Page> p;
    for (int i = 0; i < kPages; ++i) {
      ExactTds t = *ExactPositionToTd(g, 26.5 + (i % 181) / 90.0, 82.0 + (i / 181) / 90.0);
      p.push_back({t.td1, t.td2});
    }
    return p;
  }();
  return pages;
}

const TripletGeometry& Triplet() {
  static const TripletGeometry g = [] {
    TripletGeometry t;
    SetUpTriplet(t, 0, "7980WY");
    return t;
  }();
  return g;
}

void Solve(benchmark::State& state, coast::AsfEstimate* asf) {
  int solved = 0;
  for (const Page& p : Pages()) {
    auto fix = asf ? CoastTdToPosition(Triplet(), *asf, p.td1, p.td2)
                   : ExactTdToPosition(Triplet(), p.td1, p.td2);
    solved += fix.has_value();
    benchmark::DoNotOptimize(fix);
  }
  if (solved != kPages) state.SkipWithError("pages that do not solve");
}

void BM_ExactPositionsOfAFullBook(benchmark::State& state) {
  Pages();
  for (auto _ : state) Solve(state, nullptr);
}
BENCHMARK(BM_ExactPositionsOfAFullBook)->Unit(benchmark::kMillisecond);

void BM_CoastPositionsOfAFullBookCold(benchmark::State& state) {
  Pages();
  for (auto _ : state) {
    auto asf = coast::AsfEstimate::Open();
    if (!asf) return state.SkipWithError(asf.error().reason.c_str());
    Solve(state, asf->get());
  }
}
BENCHMARK(BM_CoastPositionsOfAFullBookCold)->Unit(benchmark::kMillisecond);

void BM_CoastPositionsOfAFullBookWarm(benchmark::State& state) {
  Pages();
  auto asf = coast::AsfEstimate::Open();
  if (!asf) return state.SkipWithError(asf.error().reason.c_str());
  Solve(state, asf->get());
  for (auto _ : state) Solve(state, asf->get());
}
BENCHMARK(BM_CoastPositionsOfAFullBookWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
