#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/dos.h"

namespace qf {

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), recordLength_(std::exchange(other.recordLength_, 0)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    recordLength_ = std::exchange(other.recordLength_, 0);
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
  Dos::Resolved r = dos.Resolve(dosName);
  if (r.status != DosStatus::kOk) {
    status = r.status;
    return file;
  }
  int flags = O_CLOEXEC | O_NONBLOCK;  // never wait on a FIFO that happens to carry the name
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
  }
  int fd = ::open(r.path.c_str(), flags, 0666);
  if (fd < 0) {
    status = StatusFromErrno(errno);
    return file;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    status = DosStatus::kAccessDenied;
    return file;
  }
  file.fd_ = fd;
  file.recordLength_ = recordLength;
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

long long RecordFile::Size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

long RecordFile::RecordCount() const {
  return recordLength_ > 0 ? static_cast<long>(Size() / recordLength_) : 0;
}

DosStatus RecordFile::Truncate(long long size) {
  if (fd_ < 0 || size < 0) return DosStatus::kIoError;
  while (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
    if (errno != EINTR) return StatusFromErrno(errno);
  return DosStatus::kOk;
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace qf
