// Runs the command line in the test's process and catches what it writes.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace qf::cli {

struct Outcome {
  std::optional<int> status;
  std::string out, err;
};

inline Outcome RunWith(std::vector<const char*> args) {
  args.insert(args.begin(), "quillfin");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Outcome r;
  r.status = RunCommandLine(int(args.size()), args.data());
  r.out = ::testing::internal::GetCapturedStdout();
  r.err = ::testing::internal::GetCapturedStderr();
  return r;
}

}  // namespace qf::cli
