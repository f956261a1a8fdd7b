// Windows that report on a command's work: the closing alert, and the progress of a long job.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace qf {

struct Context;
class Window;

// An alert sized to its lines ("|" breaks), centred on the screen, one OK button.
void ShowReport(Context& ctx, std::string_view text);

// How far a long job has come ("Page 2001 of 5000"), in a small window opened once the job is
// long enough and redrawn every so many items; closed when it goes.
class ProgressWindow {
 public:
  ProgressWindow(Context& ctx, std::string unit);
  ~ProgressWindow();
  void Show(size_t done, size_t total);
  void Close();
  bool shown() const { return window_ != nullptr; }

 private:
  static constexpr size_t kStep = 2000;
  Context& ctx_;
  std::string unit_;
  std::unique_ptr<Window> window_;
};

}  // namespace qf
