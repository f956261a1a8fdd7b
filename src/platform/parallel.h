// Work split over the machine's cores: runs of [0, n) handed out to threads as they come free.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>

namespace qf {

// The threads a job may use: every core, at least one.
inline unsigned WorkerCount() {
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace detail {

// One ParallelFor job: its runs handed out from `next`; `left` counts the indexes not yet done.
struct ParallelJob {
  size_t n, grain;
  void (*call)(const void* body, size_t begin, size_t end);
  const void* body;
  std::atomic<size_t> next{0}, left;
  bool callerHelps = true;
  int helpers = 0;  // pool threads inside the job, under the pool's lock
};

// Runs `job` on the pool's threads, which live as long as the program (starting threads for
// every job costs milliseconds), and on the calling thread where it helps or the pool has none;
// returns when every run is done.
void RunOnPool(ParallelJob& job);

template <typename Body>
void Run(size_t n, size_t grain, const Body& body, bool callerHelps) {
  grain = std::max<size_t>(1, grain);
  if ((n + grain - 1) / grain <= 1 || WorkerCount() <= 1) {
    if (n > 0) body(size_t{0}, n);
    return;
  }
  ParallelJob job{
      n,
      grain,
      [](const void* b, size_t begin, size_t end) { (*static_cast<const Body*>(b))(begin, end); },
      &body,
      {},
      {n},
      callerHelps,
  };
  RunOnPool(job);
}

}  // namespace detail

// Calls body(begin, end) on disjoint runs of `grain` (the last shorter) that cover [0, n), on up
// to one thread per core, the calling thread among them; returns when all are done. Each thread
// takes the next run from a shared counter when it is through with its last, so that a few costly
// indexes or a core taken by another program hold up only their own run, not a share of the job.
// A job of one run stays on the calling thread.
template <typename Body>
void ParallelFor(size_t n, size_t grain, const Body& body) {
  detail::Run(n, grain, body, true);
}

// ParallelFor for a thread that only waits for it while another does work of its own (reads
// and writes beside the solving): the runs go to the pool's threads alone, so that the job and
// that other thread together take no more threads than there are cores. Never from inside a
// run: a pool thread that only waits may leave none to do the job.
template <typename Body>
void ParallelForBeside(size_t n, size_t grain, const Body& body) {
  detail::Run(n, grain, body, false);
}

}  // namespace qf
