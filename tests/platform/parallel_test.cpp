// Work handed out over the cores in runs.
#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qf {
namespace {

TEST(ParallelFor, EachIndexOnceInRunsOfTheGrain) {
  struct Case {
    size_t n, grain;
  } cases[] = {{0, 8}, {1, 8}, {8, 8}, {9, 8}, {1000, 7}, {100000, 64}, {5, 0}};
  for (const Case& c : cases) {
    std::vector<std::atomic<int>> seen(c.n);
    std::atomic<bool> wrongRun = false;
    const size_t grain = std::max<size_t>(1, c.grain);
    ParallelFor(c.n, c.grain, [&](size_t begin, size_t end) {
      if (begin >= end || end > c.n || (c.n > grain && (begin % grain || end - begin > grain)))
        wrongRun = true;
      for (size_t i = begin; i < end; ++i) ++seen[i];
    });
    EXPECT_FALSE(wrongRun) << c.n << " by " << c.grain;
    for (size_t i = 0; i < c.n; ++i) ASSERT_EQ(seen[i], 1) << i << " of " << c.n;
  }
  // One run's worth stays on the calling thread.
  std::thread::id on;
  ParallelFor(64, 64, [&](size_t, size_t) { on = std::this_thread::get_id(); });
  EXPECT_EQ(on, std::this_thread::get_id());
}

// A run that takes long does not hold up the indexes after it: the other threads take them. Here
// the first run waits until every other index is done, which never comes when each thread keeps
// a fixed share of the job.
TEST(ParallelFor, ASlowRunLeavesTheRestToTheOtherThreads) {
  if (WorkerCount() < 2) GTEST_SKIP() << "one core";
  constexpr size_t kN = 4096, kGrain = 16;
  std::mutex m;
  std::condition_variable cv;
  size_t done = 0;
  bool waited = true;
  ParallelFor(kN, kGrain, [&](size_t begin, size_t end) {
    std::unique_lock lock(m);
    if (begin == 0) {
      waited = cv.wait_for(lock, std::chrono::seconds(10), [&] { return done == kN - kGrain; });
      return;
    }
    done += end - begin;
    cv.notify_all();
  });
  EXPECT_TRUE(waited) << done << " of " << kN - kGrain << " done meanwhile";
}

// Beside other work the caller only waits: every run is the pool's, and each index is still
// taken once.
TEST(ParallelFor, BesideOtherWorkTheCallerOnlyWaits) {
  if (WorkerCount() < 2) GTEST_SKIP() << "one core";
  constexpr size_t kN = 5000;
  std::vector<std::atomic<int>> seen(kN);
  std::atomic<bool> onCaller = false;
  const std::thread::id caller = std::this_thread::get_id();
  ParallelForBeside(kN, 16, [&](size_t begin, size_t end) {
    if (std::this_thread::get_id() == caller) onCaller = true;
    for (size_t i = begin; i < end; ++i) ++seen[i];
  });
  EXPECT_FALSE(onCaller);
  for (size_t i = 0; i < kN; ++i) ASSERT_EQ(seen[i], 1) << i;
}

}  // namespace
}  // namespace qf
