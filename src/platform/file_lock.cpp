#include "platform/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace qf {
namespace {

std::string& HolderName() {
  static std::string name = "another Quillfin program";
  return name;
}

// The whole lock file, exclusively; no wait of its own.
bool TryLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), held_(std::exchange(other.held_, false)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

void FileLock::SetHolderName(std::string name) {
  HolderName() = std::move(name);
}

bool FileLock::Acquire(const std::filesystem::path& path, std::chrono::milliseconds wait,
                       std::string& holder) {
  Release();
  std::filesystem::path lockPath = path;
  lockPath.replace_filename("." + path.filename().string() + ".lock");
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd_ < 0) return true;
  const auto until = std::chrono::steady_clock::now() + wait;
  while (!TryLock(fd_)) {
    const bool taken = errno == EAGAIN || errno == EACCES;
    if (!taken) {  // a file system without these locks: nothing to wait for
      ::close(std::exchange(fd_, -1));
      return true;
    }
    if (std::chrono::steady_clock::now() >= until) {
      char note[200];
      const ssize_t n = ::pread(fd_, note, sizeof note, 0);
      holder.assign(note, n > 0 ? static_cast<size_t>(n) : 0);
      ::close(std::exchange(fd_, -1));
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  held_ = true;
  const std::string note = HolderName() + " (process " + std::to_string(::getpid()) + ")";
  if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, note.data(), note.size(), 0);
  return true;
}

void FileLock::Release() {
  // The note stays: the lock file says nothing once unlocked, and another holder rewrites it.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  held_ = false;
}

}  // namespace qf
