#include "platform/output_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <utility>

#include "platform/dos.h"
#include "platform/process.h"

namespace qf {
namespace {

// Holds SIGPIPE back during a write to a printer command that may have gone, so that the write
// fails with EPIPE instead of ending the program; a SIGPIPE raised meanwhile is taken away.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeGuard() {
    sigset_t pending;
    sigpending(&pending);
    if (!pendingBefore_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec zero{};
      sigtimedwait(&pipe_, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t pipe_, old_;
  bool pendingBefore_ = false;
};

}  // namespace

OutputStream::OutputStream(OutputStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      pid_(std::exchange(other.pid_, -1)),
      error_(std::exchange(other.error_, DosStatus::kOk)),
      written_(std::exchange(other.written_, false)),
      hook_(std::move(other.hook_)) {}

OutputStream& OutputStream::operator=(OutputStream&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    pid_ = std::exchange(other.pid_, -1);
    error_ = std::exchange(other.error_, DosStatus::kOk);
    written_ = std::exchange(other.written_, false);
    hook_ = std::move(other.hook_);
  }
  return *this;
}

OutputStream::~OutputStream() {
  Close();
}

OutputStream OutputStream::OpenFile(const Dos& dos, std::string_view dosName, DosStatus& status) {
  if (Dos::PrinterNumber(dosName) != 0) return OpenPrinter(dos, dosName, status);
  OutputStream stream;
  Dos::Resolved r = dos.ResolveForWriting(dosName);
  if (r.status == DosStatus::kOk) r.status = AllowChange(dos.changeHook(), FileChange::kCreate);
  if (r.status != DosStatus::kOk) {
    status = r.status;
    return stream;
  }
  stream.fd_ = ::open(r.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  stream.hook_ = dos.changeHook();
  status = stream.fd_ >= 0 ? DosStatus::kOk : StatusFromErrno(errno);
  return stream;
}

OutputStream OutputStream::OpenPrinter(const Dos& dos, std::string_view device, DosStatus& status) {
  OutputStream stream;
  std::string target = dos.PrinterTarget(device);
  if (target.empty() || target == "|") {
    status = DosStatus::kBadName;
    return stream;
  }
  stream.hook_ = dos.changeHook();
  if (target.front() != '|') {
    if (DosStatus s = AllowChange(stream.hook_, FileChange::kCreate); s != DosStatus::kOk) {
      status = s;
      return stream;
    }
    stream.fd_ = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (stream.fd_ >= 0)
      status = DosStatus::kOk;
    else  // with O_CREAT, ENOENT means the directory is missing
      status = errno == ENOENT ? DosStatus::kPathNotFound : StatusFromErrno(errno);
    return stream;
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    status = StatusFromErrno(errno);
    return stream;
  }
  pid_t pid = -1;
  int err = SpawnProcess({"/bin/sh", "-c", target.substr(1)}, fds[0], true, pid);
  ::close(fds[0]);
  if (err != 0) {
    ::close(fds[1]);
    status = DosStatus::kIoError;
    return stream;
  }
  stream.fd_ = fds[1];
  stream.pid_ = pid;
  status = DosStatus::kOk;
  return stream;
}

DosStatus OutputStream::Write(std::string_view bytes) {
  if (fd_ < 0) return DosStatus::kIoError;
  if (error_ != DosStatus::kOk) return error_;
  if (DosStatus s = AllowChange(hook_, FileChange::kWrite); s != DosStatus::kOk) {
    error_ = s;
    return error_;
  }
  written_ = true;
  SigpipeGuard guard;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error_ = put < 0 ? StatusFromErrno(errno) : DosStatus::kIoError;
      return error_;
    }
    done += static_cast<size_t>(put);
  }
  return DosStatus::kOk;
}

DosStatus OutputStream::Close() {
  DosStatus result = error_;
  if (fd_ >= 0 && written_ && result == DosStatus::kOk)
    result = AllowChange(hook_, FileChange::kClose);
  if (fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR && result == DosStatus::kOk)
    result = StatusFromErrno(errno);
  written_ = false;
  fd_ = -1;
  if (pid_ >= 0 && WaitForProcess(pid_) != 0 && result == DosStatus::kOk)
    result = DosStatus::kIoError;
  pid_ = -1;
  error_ = DosStatus::kOk;
  return result;
}

}  // namespace qf
