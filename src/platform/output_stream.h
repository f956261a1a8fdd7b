// Byte streams to a file or a printer device, for reports and exported files.
#pragma once

#include <memory>
#include <string_view>

#include "platform/change_hook.h"

namespace qf {

class Dos;

// A byte stream written to a file (created or emptied) or to a printer device. Move-only.
class OutputStream {
 public:
  OutputStream() = default;
  OutputStream(OutputStream&& other) noexcept;
  OutputStream& operator=(OutputStream&& other) noexcept;
  ~OutputStream();

  // A printer device name given here opens that printer, as it would on DOS.
  static OutputStream OpenFile(const Dos& dos, std::string_view dosName, DosStatus& status);
  // "LPT1:" to "LPT3:": appends to the mapped file, or pipes to the mapped command, which runs
  // with its output thrown away so that it cannot draw over the screen.
  static OutputStream OpenPrinter(const Dos& dos, std::string_view device, DosStatus& status);

  bool isOpen() const { return fd_ >= 0; }
  // All of `bytes` or a failure; after a failure the stream writes nothing more.
  DosStatus Write(std::string_view bytes);
  // Closes the stream (waits for a printer command to finish); reports the first failure to
  // write, a failed close, or a printer command that ended unsuccessfully.
  DosStatus Close();

 private:
  int fd_ = -1;
  int pid_ = -1;  // printer command, when piping
  DosStatus error_ = DosStatus::kOk;
  bool written_ = false;
  std::shared_ptr<ChangeHook> hook_;
};

}  // namespace qf
