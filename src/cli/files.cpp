#include "cli/files.h"

#include "render/printer_stream.h"
#include "state/own_files.h"

namespace qf::cli {

const std::shared_ptr<ChangeHook>& CommandLineHook() {
  static const std::shared_ptr<ChangeHook> hook = std::make_shared<ChangeHook>();
  return hook;
}

bool ReadInput(const std::string& path, std::string& bytes, std::string& error) {
  std::optional<std::string> why = ReadWholeFile(path, bytes, kNoLargest);
  if (why)
    error = (IsStandardStream(path) ? std::string("standard input") : path) +
            " cannot be read: " + *why;
  return !why;
}

HostOutput OpenOutput(const std::string& path, std::string& error) {
  if (!IsStandardStream(path)) {
    if (std::optional<std::string> kind = OwnFileKind(path)) {
      error = path + " is " + *kind + "; write to a file of another name";
      return {};
    }
  }
  return HostOutput::Open(path, CommandLineHook(), error);
}

bool WriteOutput(const std::string& path, std::string_view bytes, std::string& error) {
  HostOutput out = OpenOutput(path, error);
  return out.isOpen() && out.Write(bytes, error) && out.Commit(error);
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
