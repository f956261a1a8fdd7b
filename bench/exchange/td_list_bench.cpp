// What a TD-list import costs before anything is written: the coverage of a triplet (once per
// list) and the reading of a list of 1,000 rows with shorthand (columns, repair, solving, pages).
#include <benchmark/benchmark.h>

#include <string>

#include "exchange/td_list.h"
#include "loran/coverage.h"

namespace {

using namespace qf;

TripletGeometry Triplet() {
  TripletGeometry g;
  SetUpTriplet(g, 0, "7980WY");
  return g;
}

void BM_Coverage(benchmark::State& state) {
  const TripletGeometry g = Triplet();
  for (auto _ : state) benchmark::DoNotOptimize(CoverageOf(g));
}
BENCHMARK(BM_Coverage)->Unit(benchmark::kMillisecond);

void BM_ReadList(benchmark::State& state) {
  const TripletGeometry g = Triplet();
  ConfigRecord config;
  config.gri = "7980";
  config.secondary1 = "W";
  config.secondary2 = "Y";
  std::string text = "Name;W;Y\n";
  for (int i = 0; i < state.range(0); ++i)
    text += "Spot " + std::to_string(i) + ";42" + std::to_string(10 + i % 80) + ",5;4 8" +
            std::to_string(10 + i % 60) + ".1\n";
  for (auto _ : state) {
    TdList list = ReadTdList(text, config, g);
    if (list.rows.size() != static_cast<size_t>(state.range(0))) state.SkipWithError("refused");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadList)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
