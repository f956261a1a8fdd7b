// The change hook: every change a record file or output stream makes to a file is offered to it
// first, so that the tests can fail any one of them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dos_status.h"

namespace qf {

// A change about to be made to a file, as the change hook sees it.
enum class FileChange : uint8_t {
  kCreate,  // a new file
  kWrite,   // bytes written, or the length changed
  kSync,    // written bytes forced to the disk
  kRename,  // a file put in place of another
  kClose,   // a written file closed, when the system reports what it could not write
};
// Called before every change to a file; any status but kOk fails the change with that status,
// as the system would. The tests fail a chosen change this way, or end the process there.
using ChangeHook = std::function<DosStatus(FileChange)>;

// Asks the hook about a change; kOk when there is no hook.
inline DosStatus AllowChange(const std::shared_ptr<ChangeHook>& hook, FileChange change) {
  return hook && *hook ? (*hook)(change) : DosStatus::kOk;
}

}  // namespace qf
