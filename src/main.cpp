// The Quillfin: an electronic numbers book of LORAN-C waypoints.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "platform/curses_terminal.h"
#include "program/program.h"
#include "state/context.h"

int main(int argc, char** argv) {
  if (std::optional<int> status = qf::cli::RunCommandLine(argc, argv)) return *status;
  std::string error;
  std::unique_ptr<qf::CursesTerminal> terminal = qf::CursesTerminal::Open({}, error);
  if (!terminal) {
    std::fprintf(stderr, "quillfin: %s\n", error.c_str());
    return 1;
  }
  qf::ConfigRecord config;
  qf::ColourScheme colours = qf::kColourPalette;
  qf::BookBuffers book;
  qf::TripletGeometry triplet;
  qf::Dos dos = qf::Dos::FromEnvironment();
  qf::Ui ui(*terminal);
  qf::Context ctx{config, colours, book, triplet, ui, dos};
  return qf::RunProgram(ctx);
}
