#include "cli/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "render/printer_stream.h"

namespace qf::cli {
namespace {

std::string Reason(const std::string& what, int err) {
  return what + ": " + std::strerror(err);
}

}  // namespace

bool IsStandardStream(const std::string& path) {
  return path.empty() || path == "-";
}

bool ReadInput(const std::string& path, std::string& bytes, std::string& error) {
  const bool standard = IsStandardStream(path);
  const int fd = standard ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason(path, errno);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, size_t(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      error = Reason(standard ? "standard input" : path, errno);
      ok = false;
      break;
    }
  }
  if (!standard) ::close(fd);
  return ok;
}

bool WriteOutput(const std::string& path, std::string_view bytes, std::string& error) {
  const bool standard = IsStandardStream(path);
  const std::string name = standard ? "standard output" : path;
  const int fd = standard ? STDOUT_FILENO
                          : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = Reason(name, errno);
    return false;
  }
  bool ok = true;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Reason(name, errno);
      ok = false;
      break;
    }
    bytes.remove_prefix(size_t(n));
  }
  if (!standard && ::close(fd) != 0 && ok) {
    error = Reason(name, errno);
    ok = false;
  }
  return ok;
}

bool ReadStreamInput(const std::string& path, bool force, std::string& bytes, std::string& error) {
  if (!ReadInput(path, bytes, error)) return false;
  if (force) return true;
  const std::string why = render::WhyNotAPrinterStream(bytes);
  if (why.empty()) return true;
  error = (IsStandardStream(path) ? std::string("standard input") : path) + " is refused: " + why +
          " (--force prints it all the same)";
  return false;
}

}  // namespace qf::cli
