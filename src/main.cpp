// The Quillfin: an electronic numbers book of LORAN-C waypoints.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "platform/curses_terminal.h"
#include "platform/file_lock.h"
#include "program/program.h"
#include "state/context.h"

int main(int argc, char** argv) {
  if (std::optional<int> status = qf::cli::RunCommandLine(argc, argv)) return *status;
  qf::Dos dos = qf::Dos::FromEnvironment();
  qf::FileLock::SetHolderName("the Quillfin screen program");
  // The start-up alert is gone with the screen; the line left in the terminal says what helps.
  const bool configHere = dos.Exists(qf::kConfigFileName);
  int status = 0;
  {
    auto terminal = qf::CursesTerminal::Open({});
    if (!terminal) {
      std::fprintf(stderr, "quillfin: %s\n", terminal.error().reason.c_str());
      return 1;
    }
    qf::ConfigRecord config;
    qf::ColourScheme colours = qf::kColourPalette;
    qf::BookBuffers book;
    qf::TripletGeometry triplet;
    qf::Ui ui(**terminal);
    qf::Context ctx{config, colours, book, triplet, ui, dos};
    status = qf::RunProgram(ctx);
  }
  if (status != 0 && !configHere)
    std::fprintf(stderr,
                 "quillfin: no %s in this directory; `quillfin --init` puts the supplied one "
                 "here.\n",
                 qf::kConfigFileName);
  return status;
}
