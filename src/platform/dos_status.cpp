#include "platform/dos_status.h"

#include <cerrno>

namespace qf {

std::string_view Describe(DosStatus status) {
  switch (status) {
    case DosStatus::kOk:
      return "no error";
    case DosStatus::kNotFound:
      return "file not found";
    case DosStatus::kPathNotFound:
      return "path not found";
    case DosStatus::kNoDrive:
      return "drive not ready";
    case DosStatus::kBadName:
      return "bad file name";
    case DosStatus::kAccessDenied:
      return "access denied";
    case DosStatus::kDiskFull:
      return "disk full";
    case DosStatus::kIoError:
      return "device I/O error";
  }
  return "device I/O error";
}

DosStatus StatusFromErrno(int err) {
  switch (err) {
    case 0:
      return DosStatus::kOk;
    case ENOENT:
      return DosStatus::kNotFound;
    case ENOTDIR:
      return DosStatus::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBADF:
    case EEXIST:
    case ELOOP:  // a symbolic link where none may be
      return DosStatus::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosStatus::kDiskFull;
    case ENAMETOOLONG:
      return DosStatus::kBadName;
    default:
      return DosStatus::kIoError;
  }
}

}  // namespace qf
