// The program: start-up, the main loop, the dispatch of menu choices, and the end.
#pragma once

#include <memory>

#include "platform/menu.h"

namespace qf {

struct Context;
class Window;

class Program {
 public:
  explicit Program(Context& ctx);
  ~Program();

  // Reads the configuration, writes the start-up fields back, paints the screen and opens the
  // start-up windows. False when the program has to end (no usable configuration file); an
  // alert has said why.
  bool Start();
  // Reads keys until Exit is chosen or the input ends.
  void MainLoop();
  // Carries out one menu choice, then shows the ReadyWindow.
  void Dispatch(MenuChoice choice);
  // Leaves the screen cleared in white on black.
  void End();
  bool exitRequested() const { return exit_; }

 private:
  Context& ctx_;
  std::unique_ptr<Window> window1_, window2_;  // handles 1 and 2
  bool exit_ = false;
};

// The whole run: Start, MainLoop, End. Returns the process exit status.
int RunProgram(Context& ctx);

// Writes the configuration record; when that fails, an alert says the settings cannot be saved.
void SaveConfig(Context& ctx);

// Run: Shell to DOS. The screen is saved, the command interpreter runs, the screen comes back.
void CommandShell(Context& ctx);

}  // namespace qf
