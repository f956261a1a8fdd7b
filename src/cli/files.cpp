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

Expected<HostOutput> OpenOutput(const std::string& path) {
  if (!IsStandardStream(path)) {
    if (std::optional<std::string> kind = OwnFileKind(path))
      return Fail(path + " is " + *kind + "; write to a file of another name");
  }
  return HostOutput::Open(path, CommandLineHook());
}

Expected<void> OutputOnFirstWrite::Opened() {
  if (out_) return {};
  Expected<HostOutput> out = OpenOutput(path_);
  if (!out) return Unexpect(out.error());
  out_.emplace(std::move(*out));
  return {};
}

Expected<void> OutputOnFirstWrite::Write(std::string_view bytes) {
  if (Expected<void> opened = Opened(); !opened) return opened;
  return out_->Write(bytes);
}

Expected<void> OutputOnFirstWrite::Commit() {
  if (Expected<void> opened = Opened(); !opened) return opened;
  return out_->Commit();
}

Expected<void> WriteOutput(const std::string& path, std::string_view bytes) {
  Expected<HostOutput> out = OpenOutput(path);
  if (!out) return Unexpect(out.error());
  if (Expected<void> written = out->Write(bytes); !written) return written;
  return out->Commit();
}

Expected<void> ReadStreamInPieces(const std::string& path, bool force,
                                  const std::function<bool(std::string_view)>& piece) {
  // Judged on its start: a book or notes file shows itself there, and a stream of any length is
  // not held for it.
  constexpr size_t kJudged = 64 << 10;
  std::string start;
  std::string why;
  bool judged = force;
  auto judge = [&] {
    judged = true;
    if (Expected<void> fits = render::CheckPrinterStream(start); !fits) why = fits.error().reason;
    return why.empty() && piece(start);
  };
  Expected<void> read = ReadFileInPieces(path, [&](std::string_view bytes) {
    if (judged) return piece(bytes);
    start += bytes;
    return start.size() < kJudged || judge();
  });
  if (!read) return Fail(InputName(path) + " cannot be read: " + read.error().reason);
  if (!judged) judge();
  if (why.empty()) return {};
  return Fail(InputName(path) + " is refused: " + why + " (--force prints it all the same)");
}

}  // namespace qf::cli
