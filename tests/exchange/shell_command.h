// Outside programs that the tests use as clients (gpsbabel, cs2cs).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace qf {

// Runs a shell command; its standard output, or nothing when it failed.
inline std::optional<std::string> Shell(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

}  // namespace qf
