// The write lock of a file that several programs may write at once: an open file description
// lock on a hidden lock file beside it (".NAME.lock", which no DOS name can reach), let go
// of by the system when the program ends, however it ends. The holder writes who it is into the
// lock file, so that a program that finds the lock taken can say by whom.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace qf {

class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock() { Release(); }

  // What this program writes into the locks it takes ("quillfin import"); its process number
  // follows.
  static void SetHolderName(std::string name);

  // Takes the lock of the file at `path`, trying again until `wait` has passed. False when
  // another holds it, with what the holder wrote in `holder` (empty when it wrote nothing). A
  // lock file that cannot be made (a read-only directory) is no lock to wait for: true.
  bool Acquire(const std::filesystem::path& path, std::chrono::milliseconds wait,
               std::string& holder);
  bool held() const { return held_; }
  void Release();

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace qf
