#include "platform/scratch_guard.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <utility>

#include "platform/terminal_signals.h"

namespace qf {
namespace {

// A delete's .TMP, a new book and an output file at most are alive at once.
constexpr int kSlots = 8;

struct Slot {
  std::atomic<bool> claimed{false};  // taken by a ScratchGuard
  std::atomic<bool> alive{false};    // the path is whole and names a file to remove
  char path[PATH_MAX];
};
Slot gSlots[kSlots];
static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");

void OnEndSignal(int sig) {
  RemoveScratchFiles();
  RaiseAsDefault(sig);
}

}  // namespace

ScratchGuard::ScratchGuard(const std::filesystem::path& path) {
  const std::string& name = path.native();
  if (name.size() >= PATH_MAX) return;  // too long to keep; left as a kill leaves it
  for (int i = 0; i < kSlots; ++i) {
    bool free = false;
    if (!gSlots[i].claimed.compare_exchange_strong(free, true)) continue;
    std::memcpy(gSlots[i].path, name.c_str(), name.size() + 1);
    gSlots[i].alive = true;
    slot_ = i;
    return;
  }
}

ScratchGuard::ScratchGuard(ScratchGuard&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

ScratchGuard& ScratchGuard::operator=(ScratchGuard&& other) noexcept {
  if (this != &other) {
    Release();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

ScratchGuard::~ScratchGuard() {
  Release();
}

void ScratchGuard::Release() {
  if (slot_ < 0) return;
  gSlots[slot_].alive = false;
  gSlots[slot_].claimed = false;
  slot_ = -1;
}

void RemoveScratchFiles() {
  for (Slot& slot : gSlots)
    if (slot.alive) ::unlink(slot.path);
}

void RemoveScratchFilesOnEndSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

}  // namespace qf
