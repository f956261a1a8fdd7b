// Files written under a scratch name until they are put in place, removed when a signal ends the
// program first, so that a killed write leaves nothing beside the file it would have replaced.
// The names are copied beforehand: a handler only unlinks.
#pragma once

#include <filesystem>

namespace qf {

// A scratch file's name, kept for the signal handlers while it lives. Move-only.
class ScratchGuard {
 public:
  ScratchGuard() = default;
  explicit ScratchGuard(const std::filesystem::path& path);
  ScratchGuard(ScratchGuard&& other) noexcept;
  ScratchGuard& operator=(ScratchGuard&& other) noexcept;
  ~ScratchGuard();

  // The file is in place or gone: nothing to remove any more.
  void Release();

 private:
  int slot_ = -1;
};

// Unlinks every scratch file alive; safe in a signal handler.
void RemoveScratchFiles();

// SIGINT, SIGTERM and SIGHUP remove the scratch files and then end the program as they would
// have; one that is ignored stays ignored. For the command line: the screen program's handlers
// remove them themselves.
void RemoveScratchFilesOnEndSignals();

}  // namespace qf
