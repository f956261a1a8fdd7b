#include "platform/parallel.h"

#include <signal.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace qf::detail {
namespace {

class Pool {
 public:
  // The threads block every signal sent to the program (they inherit the mask they start
  // with), so that it reaches the thread that waits for it; a fault of their own still runs the
  // program's handler.
  Pool() {
    sigset_t all, before;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
      sigdelset(&all, fault);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    for (unsigned i = 1; i < WorkerCount(); ++i) threads_.emplace_back([this] { Work(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  void Run(ParallelJob& job) {
    {
      std::lock_guard lock(m_);
      jobs_.push_back(&job);
    }
    work_.notify_all();
    const bool helps = job.callerHelps || threads_.empty();
    if (helps) Help(job);
    std::unique_lock lock(m_);
    if (helps) Drop(&job);  // every run handed out; else the pool's threads drop it
    // A pool thread may still be in the job's last runs, or about to see that none is left.
    done_.wait(lock, [&] { return job.left == 0 && job.helpers == 0; });
  }

 private:
  static void Help(ParallelJob& job) {
    for (size_t begin; (begin = job.next.fetch_add(job.grain)) < job.n;) {
      const size_t end = std::min(job.n, begin + job.grain);
      job.call(job.body, begin, end);
      job.left -= end - begin;
    }
  }

  void Drop(ParallelJob* job) {
    for (auto at = jobs_.begin(); at != jobs_.end(); ++at)
      if (*at == job) {
        jobs_.erase(at);
        return;
      }
  }

  void Work() {
    std::unique_lock lock(m_);
    for (;;) {
      work_.wait(lock, [&] { return !jobs_.empty(); });
      ParallelJob* job = jobs_.front();
      ++job->helpers;
      lock.unlock();
      Help(*job);
      lock.lock();
      Drop(job);  // every run handed out
      if (--job->helpers == 0) done_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable work_, done_;
  std::deque<ParallelJob*> jobs_;
  std::vector<std::thread> threads_;
};

}  // namespace

void RunOnPool(ParallelJob& job) {
  // Never destroyed: its threads wait for work until the program ends.
  static Pool* const pool = new Pool;
  pool->Run(job);
}

}  // namespace qf::detail
