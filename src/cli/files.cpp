#include "cli/files.h"

#include "render/printer_stream.h"
#include "state/own_files.h"

namespace qf::cli {

const std::shared_ptr<ChangeHook>& CommandLineHook() {
  static const std::shared_ptr<ChangeHook> hook = std::make_shared<ChangeHook>();
  return hook;
}

namespace {

std::string InputName(const std::string& path) {
  return IsStandardStream(path) ? std::string("standard input") : path;
}

}  // namespace

Expected<std::string> ReadInput(const std::string& path) {
  Expected<std::string> bytes = ReadWholeFile(path, kNoLargest);
  if (!bytes) return Fail(InputName(path) + " cannot be read: " + bytes.error().reason);
  return bytes;
}

Expected<HostOutput> OpenOutput(const std::string& path) {
  if (!IsStandardStream(path)) {
    if (std::optional<std::string> kind = OwnFileKind(path))
      return Fail(path + " is " + *kind + "; write to a file of another name");
  }
  return HostOutput::Open(path, CommandLineHook());
}

Expected<void> WriteOutput(const std::string& path, std::string_view bytes) {
  Expected<HostOutput> out = OpenOutput(path);
  if (!out) return Unexpect(out.error());
  if (Expected<void> written = out->Write(bytes); !written) return written;
  return out->Commit();
}

Expected<std::string> ReadStreamInput(const std::string& path, bool force) {
  Expected<std::string> bytes = ReadInput(path);
  if (!bytes || force) return bytes;
  const std::string why = render::WhyNotAPrinterStream(*bytes);
  if (why.empty()) return bytes;
  return Fail(InputName(path) + " is refused: " + why + " (--force prints it all the same)");
}

}  // namespace qf::cli
