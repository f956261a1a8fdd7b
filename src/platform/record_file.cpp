#include "platform/record_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/dos.h"

namespace qf {
namespace {

// Makes a rename last over a power loss. Some file systems cannot sync a directory, and the
// rename is made either way: a failure here is not one of the change.
void SyncDirectoryOf(const std::filesystem::path& file) {
  int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      recordLength_(std::exchange(other.recordLength_, 0)),
      dirty_(std::exchange(other.dirty_, false)),
      written_(std::exchange(other.written_, false)),
      path_(std::move(other.path_)),
      newName_(std::move(other.newName_)),
      scratchGuard_(std::move(other.scratchGuard_)),
      hook_(std::move(other.hook_)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    recordLength_ = std::exchange(other.recordLength_, 0);
    dirty_ = std::exchange(other.dirty_, false);
    written_ = std::exchange(other.written_, false);
    path_ = std::move(other.path_);
    newName_ = std::move(other.newName_);
    scratchGuard_ = std::move(other.scratchGuard_);
    hook_ = std::move(other.hook_);
  }
  return *this;
}

RecordFile::~RecordFile() {
  Close();
}

RecordFile RecordFile::Open(const Dos& dos, std::string_view dosName, int recordLength, Mode mode,
                            DosStatus& status) {
  RecordFile file;
  if (recordLength <= 0) {
    status = DosStatus::kIoError;
    return file;
  }
  const bool writing = mode != Mode::kReadOnly;
  Dos::Resolved r = writing ? dos.ResolveForWriting(dosName) : dos.Resolve(dosName);
  if (r.status != DosStatus::kOk) {
    status = r.status;
    return file;
  }
  // Never wait on a FIFO that happens to carry the name; never write through a link swapped in.
  int flags = O_CLOEXEC | O_NONBLOCK | (writing ? O_NOFOLLOW : 0);
  switch (mode) {
    case Mode::kCreate:
      flags |= O_RDWR | O_CREAT;
      break;
    case Mode::kExisting:
      flags |= O_RDWR;
      break;
    case Mode::kReadOnly:
      flags |= O_RDONLY;
      break;
    case Mode::kNew:
      flags |= O_RDWR | O_CREAT | O_EXCL;
      break;
  }
  struct stat st;
  std::filesystem::path newName;
  if (mode == Mode::kNew) {
    if (::lstat(r.path.c_str(), &st) == 0) {
      status = DosStatus::kAccessDenied;
      return file;
    }
    newName = r.path;
    r.path += ".TMP";
    ::unlink(r.path.c_str());  // left over from a run that was killed
  }
  const bool creates = (flags & O_CREAT) != 0 && ::lstat(r.path.c_str(), &st) != 0;
  if (creates) {
    if (DosStatus s = AllowChange(dos.changeHook(), FileChange::kCreate); s != DosStatus::kOk) {
      status = s;
      return file;
    }
  }
  ScratchGuard scratchGuard = newName.empty() ? ScratchGuard() : ScratchGuard(r.path);
  int fd = ::open(r.path.c_str(), flags, 0666);
  if (fd < 0) {
    status = StatusFromErrno(errno);
    return file;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    status = DosStatus::kAccessDenied;
    return file;
  }
  file.fd_ = fd;
  file.recordLength_ = recordLength;
  file.path_ = r.path;
  file.newName_ = std::move(newName);
  file.scratchGuard_ = std::move(scratchGuard);
  file.hook_ = dos.changeHook();
  status = DosStatus::kOk;
  return file;
}

DosStatus RecordFile::Read(int n, std::span<uint8_t> out) const {
  if (fd_ < 0 || n < 1 || out.empty() || out.size() % static_cast<size_t>(recordLength_) != 0)
    return DosStatus::kIoError;
  off_t offset = static_cast<off_t>(n - 1) * recordLength_;
  size_t done = 0;
  while (done < out.size()) {
    ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return StatusFromErrno(errno);
    if (got == 0) break;  // end of file: the rest of the record reads as zero bytes
    done += static_cast<size_t>(got);
  }
  std::fill(out.begin() + done, out.end(), 0);
  return DosStatus::kOk;
}

DosStatus RecordFile::Write(int n, std::span<const uint8_t> data) {
  if (fd_ < 0 || n < 1 || data.empty() || data.size() % static_cast<size_t>(recordLength_) != 0)
    return DosStatus::kIoError;
  if (DosStatus s = AllowChange(hook_, FileChange::kWrite); s != DosStatus::kOk) return s;
  dirty_ = written_ = true;
  off_t offset = static_cast<off_t>(n - 1) * recordLength_;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t put = ::pwrite(fd_, data.data() + done, data.size() - done, offset + done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return StatusFromErrno(errno);
    if (put == 0) return DosStatus::kDiskFull;
    done += static_cast<size_t>(put);
  }
  return DosStatus::kOk;
}

DosStatus RecordFile::Truncate(long long bytes) {
  if (fd_ < 0 || bytes < 0) return DosStatus::kIoError;
  if (DosStatus s = AllowChange(hook_, FileChange::kWrite); s != DosStatus::kOk) return s;
  dirty_ = written_ = true;
  while (::ftruncate(fd_, static_cast<off_t>(bytes)) != 0)
    if (errno != EINTR) return StatusFromErrno(errno);
  return DosStatus::kOk;
}

DosStatus RecordFile::Sync() {
  if (fd_ < 0) return DosStatus::kIoError;
  if (!dirty_) return DosStatus::kOk;
  if (DosStatus s = AllowChange(hook_, FileChange::kSync); s != DosStatus::kOk) return s;
  if (::fsync(fd_) != 0) return StatusFromErrno(errno);
  dirty_ = false;
  return DosStatus::kOk;
}

long long RecordFile::Size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

long RecordFile::RecordCount() const {
  return recordLength_ > 0 ? static_cast<long>(Size() / recordLength_) : 0;
}

DosStatus RecordFile::Close() {
  if (fd_ < 0) return DosStatus::kOk;
  DosStatus status = written_ ? AllowChange(hook_, FileChange::kClose) : DosStatus::kOk;
  // The descriptor is gone after close() whatever it reports; EINTR is not a lost write.
  if (::close(fd_) != 0 && errno != EINTR && written_ && status == DosStatus::kOk)
    status = StatusFromErrno(errno);
  fd_ = -1;
  dirty_ = written_ = false;
  return status;
}

RecordFile RecordFile::CreateScratch(DosStatus& status) const {
  RecordFile scratch;
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    status = DosStatus::kIoError;
    return scratch;
  }
  std::filesystem::path path = path_;
  path += ".TMP";
  ::unlink(path.c_str());
  if (DosStatus s = AllowChange(hook_, FileChange::kCreate); s != DosStatus::kOk) {
    status = s;
    return scratch;
  }
  ScratchGuard scratchGuard(path);
  int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777);
  if (fd < 0) {
    status = StatusFromErrno(errno);
    return scratch;
  }
  ::fchmod(fd, st.st_mode & 07777);  // the book keeps its permissions, whatever the umask
  scratch.fd_ = fd;
  scratch.recordLength_ = recordLength_;
  scratch.path_ = std::move(path);
  scratch.scratchGuard_ = std::move(scratchGuard);
  scratch.hook_ = hook_;
  status = DosStatus::kOk;
  return scratch;
}

DosStatus RecordFile::ReplaceWith(RecordFile&& scratch) {
  DosStatus status = scratch.Sync();
  if (status == DosStatus::kOk) status = AllowChange(hook_, FileChange::kRename);
  if (status == DosStatus::kOk && ::rename(scratch.path_.c_str(), path_.c_str()) != 0)
    status = StatusFromErrno(errno);
  if (status != DosStatus::kOk) {
    scratch.Discard();
    return status;
  }
  SyncDirectoryOf(path_);
  // The scratch file's descriptor now reads the file under this name; the old one is unlinked.
  ::close(fd_);
  // It was synced: closing it cannot lose a write.
  fd_ = std::exchange(scratch.fd_, -1);
  written_ = dirty_ = false;
  scratch.path_.clear();
  scratch.scratchGuard_.Release();
  return DosStatus::kOk;
}

DosStatus RecordFile::Commit() {
  if (newName_.empty()) return DosStatus::kOk;
  DosStatus status = Sync();
  if (status == DosStatus::kOk) status = AllowChange(hook_, FileChange::kRename);
  if (status == DosStatus::kOk &&
      ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, newName_.c_str(), RENAME_NOREPLACE) != 0)
    status = StatusFromErrno(errno);
  if (status != DosStatus::kOk) {
    Discard();
    return status;
  }
  SyncDirectoryOf(newName_);
  path_ = std::exchange(newName_, {});
  scratchGuard_.Release();
  written_ = false;  // synced: closing it cannot lose a write
  return DosStatus::kOk;
}

void RecordFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  dirty_ = written_ = false;
  if (!path_.empty()) ::unlink(path_.c_str());
  scratchGuard_.Release();
}

}  // namespace qf
