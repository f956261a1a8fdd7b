// Work split over the machine's cores: [0, n) cut into one contiguous run per thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace qf {

// The threads a job may use: every core, at least one.
inline unsigned WorkerCount() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// Calls body(begin, end) on disjoint runs that cover [0, n), each run on a thread of its own,
// the first on the calling thread; returns when all are done. Runs are at least `grain` long,
// so that small jobs stay on one thread.
template <typename Body>
void ParallelFor(size_t n, size_t grain, const Body& body) {
  const size_t threads =
      std::min<size_t>(WorkerCount(), std::max<size_t>(1, n / std::max<size_t>(1, grain)));
  if (threads <= 1) {
    if (n > 0) body(size_t{0}, n);
    return;
  }
  std::vector<std::jthread> others;
  others.reserve(threads - 1);
  const size_t step = (n + threads - 1) / threads;
  for (size_t t = 1; t < threads; ++t) {
    const size_t begin = std::min(n, t * step), end = std::min(n, begin + step);
    if (begin < end) others.emplace_back([&body, begin, end] { body(begin, end); });
  }
  body(size_t{0}, std::min(n, step));
}

}  // namespace qf
