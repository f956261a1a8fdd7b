// The Quillfin: an electronic numbers book of LORAN-C waypoints.
#include "platform/headless_terminal.h"
#include "shell/context.h"
#include "shell/program.h"

int main() {
  qf::ConfigRecord config;
  qf::ColourScheme colours = qf::kColourPalette;
  qf::BookBuffers book;
  qf::TripletGeometry triplet;
  qf::Dos dos = qf::Dos::FromEnvironment();
  qf::HeadlessTerminal terminal;  // until the curses terminal lands
  qf::Ui ui(terminal);
  qf::Context ctx{config, colours, book, triplet, ui, dos};
  return qf::RunProgram(ctx);
}
