// The command line: without arguments the screen program starts; otherwise one subcommand runs
// without the screen.
#pragma once

#include <optional>

namespace qf::cli {

// Exit statuses of every subcommand.
enum ExitStatus : int { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// Runs the subcommand or option that argv names and returns its exit status; nothing when the
// screen program is to start (no arguments at all).
std::optional<int> RunCommandLine(int argc, const char* const* argv);

}  // namespace qf::cli
