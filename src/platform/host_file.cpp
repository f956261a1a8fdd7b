#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace qf {
namespace {

namespace fs = std::filesystem;

// Reads a descriptor to its end, or until `piece` returns false.
Expected<void> ReadAll(int fd, const std::function<bool(std::string_view)>& piece) {
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail("it cannot be read to its end");
    if (n == 0 || !piece(std::string_view(chunk, static_cast<size_t>(n)))) return {};
  }
}

// The descriptor to read `path` from (standard input for "" and "-"), or why there is none.
Expected<int> OpenToRead(const fs::path& path, std::uintmax_t largest,
                         const std::string& tooLarge) {
  if (IsStandardStream(path.native())) return STDIN_FILENO;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return Fail("it is not there");
  if (fs::is_directory(status)) return Fail("it is a directory");
  if (fs::is_regular_file(status) && fs::file_size(path, ec) > largest && !ec)
    return Fail(tooLarge);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(std::string(Describe(StatusFromErrno(errno))));
  return fd;
}

Expected<void> ReadPieces(const fs::path& path, std::uintmax_t largest, const std::string& tooLarge,
                          const std::function<bool(std::string_view)>& piece) {
  Expected<int> fd = OpenToRead(path, largest, tooLarge);
  if (!fd) return Unexpect(fd.error());
  Expected<void> read = ReadAll(*fd, piece);
  if (*fd != STDIN_FILENO) ::close(*fd);
  return read;
}

void SyncDirectoryOf(const fs::path& file) {
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // some file systems cannot; the rename is made either way
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool IsStandardStream(std::string_view path) {
  return path.empty() || path == "-";
}

Expected<std::string> ReadWholeFile(const fs::path& path, std::uintmax_t largest) {
  // A pipe has no size to ask: it is cut off once past the largest.
  const std::string tooLarge =
      "it is larger than " + std::to_string(largest >> 20) + " MB, more than a book could take";
  std::string bytes;
  bool cut = false;
  Expected<void> read = ReadPieces(path, largest, tooLarge, [&](std::string_view piece) {
    bytes += piece;
    cut = bytes.size() > largest;
    return !cut;
  });
  if (!read) return Unexpect(read.error());
  if (cut) return Fail(tooLarge);
  return bytes;
}

Expected<void> ReadFileInPieces(const fs::path& path,
                                const std::function<bool(std::string_view)>& piece) {
  return ReadPieces(path, kNoLargest, "", piece);
}

HostOutput::HostOutput(HostOutput&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      standard_(other.standard_),
      failed_(other.failed_),
      name_(std::move(other.name_)),
      scratch_(std::exchange(other.scratch_, {})),
      target_(std::move(other.target_)),
      scratchGuard_(std::move(other.scratchGuard_)),
      hook_(std::move(other.hook_)) {}

HostOutput& HostOutput::operator=(HostOutput&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    standard_ = other.standard_;
    failed_ = other.failed_;
    name_ = std::move(other.name_);
    scratch_ = std::exchange(other.scratch_, {});
    target_ = std::move(other.target_);
    scratchGuard_ = std::move(other.scratchGuard_);
    hook_ = std::move(other.hook_);
  }
  return *this;
}

HostOutput::~HostOutput() {
  Discard();
}

Expected<HostOutput> HostOutput::Open(const fs::path& path, std::shared_ptr<ChangeHook> hook) {
  HostOutput out;
  out.hook_ = std::move(hook);
  if (IsStandardStream(path.native())) {
    out.name_ = "standard output";
    out.standard_ = true;
    // What was printed before goes first.
    if (std::fflush(stdout) != 0) return out.Failed(errno);
    out.fd_ = STDOUT_FILENO;
    return out;
  }
  out.name_ = path.string();
  if (DosStatus s = AllowChange(out.hook_, FileChange::kCreate); s != DosStatus::kOk)
    return out.Failed(s);
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device, a pipe or a terminal: there is nothing to put in place.
    out.fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (out.fd_ < 0) return out.Failed(errno);
    return out;
  }
  // Through a link the file it names is replaced, not the link.
  std::error_code ec;
  out.target_ = exists ? fs::canonical(path, ec) : path;
  if (ec) out.target_ = path;
  const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
  for (int attempt = 0; attempt < 100 && out.fd_ < 0; ++attempt) {
    out.scratch_ = out.target_;
    out.scratch_.replace_filename("." + out.target_.filename().string() + "." +
                                  std::to_string(::getpid()) + "-" + std::to_string(attempt) +
                                  ".tmp");
    out.scratchGuard_ = ScratchGuard(out.scratch_);
    out.fd_ =
        ::open(out.scratch_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out.fd_ < 0 && errno != EEXIST) break;
  }
  if (out.fd_ < 0) {
    out.scratch_.clear();
    out.scratchGuard_.Release();
    return out.Failed(errno);
  }
  if (exists) ::fchmod(out.fd_, mode);  // the file it replaces keeps its permissions
  return out;
}

Unexpected<Failure> HostOutput::Failed(int err) {
  failed_ = true;
  return Fail(name_ + " cannot be written: " + std::strerror(err));
}

Unexpected<Failure> HostOutput::Failed(DosStatus status) {
  failed_ = true;
  return Fail(name_ + " cannot be written: " + std::string(Describe(status)));
}

Expected<void> HostOutput::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return Failed(EIO);
  if (DosStatus s = AllowChange(hook_, FileChange::kWrite); s != DosStatus::kOk) return Failed(s);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Failed(n < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

Expected<void> HostOutput::Commit() {
  if (fd_ < 0 || failed_) return Failed(EIO);
  if (standard_) {
    fd_ = -1;
    return {};
  }
  if (scratch_.empty()) {
    const int fd = std::exchange(fd_, -1);
    const DosStatus allowed = AllowChange(hook_, FileChange::kClose);
    if (::close(fd) != 0 && errno != EINTR && allowed == DosStatus::kOk) return Failed(errno);
    if (allowed != DosStatus::kOk) return Failed(allowed);
    return {};
  }
  if (DosStatus s = AllowChange(hook_, FileChange::kSync); s != DosStatus::kOk) return Failed(s);
  if (::fsync(fd_) != 0) return Failed(errno);
  if (DosStatus s = AllowChange(hook_, FileChange::kClose); s != DosStatus::kOk) return Failed(s);
  if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) return Failed(errno);
  if (DosStatus s = AllowChange(hook_, FileChange::kRename); s != DosStatus::kOk) return Failed(s);
  if (::rename(scratch_.c_str(), target_.c_str()) != 0) return Failed(errno);
  scratch_.clear();
  scratchGuard_.Release();
  SyncDirectoryOf(target_);
  return {};
}

void HostOutput::Discard() {
  if (fd_ >= 0 && !standard_) ::close(fd_);
  fd_ = -1;
  if (!scratch_.empty()) ::unlink(scratch_.c_str());
  scratch_.clear();
  scratchGuard_.Release();
}

Expected<void> FlushStandardOutput() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int err = errno;
  if (flushed && !std::ferror(stdout)) return {};
  std::clearerr(stdout);
  return Fail(std::strerror(err != 0 ? err : EIO));
}

}  // namespace qf
