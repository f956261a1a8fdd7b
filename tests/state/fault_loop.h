// The fault loop: a command run again and again on its fixture, with the Nth change to a file
// failing (or the process ending right before it), N = 1, 2, 3 ... until a run completes
// without reaching N. A new command is a few lines: how to set its files and keys up, how to
// run it, what to check after each run.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "platform/change_hook.h"
#include "platform/dos.h"

namespace qf {

enum class Fault : uint8_t {
  kFail,  // the change fails with "disk full", as ENOSPC would make it
  kKill,  // the process is killed (SIGKILL) before the change, in a forked child
};

struct FaultLoop {
  std::function<void()> arrange;  // the fixture files and the scripted keys, afresh
  std::function<void()> run;      // the command
  // After each run: N, and whether the fault was reached (a failed or killed change).
  std::function<void(int n, bool reached)> check;
};

// Changes counted so far in this process and the one to fault; 0 faults none.
struct FaultCounter {
  int seen = 0;
  int faultAt = 0;
  Fault fault = Fault::kFail;
  bool reached = false;
  std::vector<FileChange> changes;  // of this run, in order
};

struct FaultLoopResult {
  int faults = 0;                        // runs that reached the fault
  std::vector<FileChange> cleanChanges;  // the changes of the run that completed
};

inline void InstallFaultHook(Dos& dos, FaultCounter& counter) {
  dos.SetChangeHook([&counter](FileChange change) {
    counter.changes.push_back(change);
    if (++counter.seen != counter.faultAt) return DosStatus::kOk;
    counter.reached = true;
    if (counter.fault == Fault::kKill) ::raise(SIGKILL);
    return DosStatus::kDiskFull;
  });
}

// Runs the loop: how many runs reached the fault (writes failed, or kills made).
inline FaultLoopResult RunFaultLoop(Dos& dos, const FaultLoop& loop, Fault fault) {
  FaultCounter counter;
  InstallFaultHook(dos, counter);
  FaultLoopResult result;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("fault at change " + std::to_string(n));
    counter = FaultCounter{0, n, fault, false, {}};
    loop.arrange();
    if (fault == Fault::kFail) {
      loop.run();
    } else {
      std::fflush(nullptr);
      pid_t pid = ::fork();
      if (pid == 0) {
        loop.run();
        ::_exit(0);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      counter.reached = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      EXPECT_TRUE(counter.reached || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
          << "status " << status;
    }
    loop.check(n, counter.reached);
    if (!counter.reached) result.cleanChanges = counter.changes;
    if (!counter.reached || ::testing::Test::HasFatalFailure() || n > 1000) break;
    ++result.faults;
  }
  dos.SetChangeHook({});
  return result;
}

}  // namespace qf
