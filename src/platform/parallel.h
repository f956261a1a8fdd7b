// Work split over the machine's cores: runs of [0, n) handed out to threads as they come free.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace qf {

// The threads a job may use: every core, at least one.
inline unsigned WorkerCount() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// Calls body(begin, end) on disjoint runs of `grain` (the last shorter) that cover [0, n), on up
// to one thread per core, the calling thread among them; returns when all are done. Each thread
// takes the next run from a shared counter when it is through with its last, so that a few costly
// indexes or a core taken by another program hold up only their own run, not a share of the job.
// A job of one run stays on the calling thread.
template <typename Body>
void ParallelFor(size_t n, size_t grain, const Body& body) {
  grain = std::max<size_t>(1, grain);
  const size_t threads = std::min<size_t>(WorkerCount(), (n + grain - 1) / grain);
  if (threads <= 1) {
    if (n > 0) body(size_t{0}, n);
    return;
  }
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t begin; (begin = next.fetch_add(grain, std::memory_order_relaxed)) < n;)
      body(begin, std::min(n, begin + grain));
  };
  std::vector<std::jthread> others;
  others.reserve(threads - 1);
  for (size_t t = 1; t < threads; ++t) others.emplace_back(work);
  work();
}

}  // namespace qf
