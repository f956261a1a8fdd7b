// What a DOS service reports: every failure of a file or device operation is one of these.
#pragma once

#include <cstdint>
#include <string_view>

namespace qf {

enum class DosStatus : uint8_t {
  kOk,
  kNotFound,      // no such file
  kPathNotFound,  // a directory on the way does not exist
  kNoDrive,       // the drive letter is not present
  kBadName,       // the name cannot be a DOS file name
  kAccessDenied,  // read-only or not permitted
  kDiskFull,
  kIoError,
};

// A short text for an alert box, e.g. "drive not ready", "disk full".
std::string_view Describe(DosStatus status);
// The status for the errno of a failed system call.
DosStatus StatusFromErrno(int err);

}  // namespace qf
