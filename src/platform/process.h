// Starting and waiting for child programs, for the printer pipes and the command interpreter.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qf {

// Starts argv[0] (looked up on PATH when it has no "/") with the default handling of the
// terminal signals. `stdinFd` >= 0 becomes its standard input; `discardOutput` sends its
// standard output and error to /dev/null. Returns 0 or the errno of the failure.
int SpawnProcess(const std::vector<std::string>& argv, int stdinFd, bool discardOutput, pid_t& pid);

// Waits for the child: its exit code, or 128 + the signal that ended it.
int WaitForProcess(pid_t pid);

}  // namespace qf
