#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <vector>

#include "cli/subcommands.h"

namespace qf::cli {
namespace {

constexpr char kVersionText[] = "quillfin 5.04";

// One line per subcommand; the help lists them in this order.
const std::vector<AddSubcommand> kSubcommands = {
    AddImportTds,
    AddTd2Pos,
    AddPos2Td,
};

}  // namespace

std::optional<int> RunCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return std::nullopt;
  CLI::App app{
      "The Quillfin: an electronic numbers book of LORAN-C waypoints.\n"
      "Without arguments the full-screen program starts in the current directory."};
  app.name("quillfin");
  app.set_version_flag("--version", kVersionText);
  app.require_subcommand(0, 1);
  int status = kExitOk;
  for (AddSubcommand add : kSubcommands) add(app, status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version print to standard output and succeed; a wrong call is a usage error.
    const int code = app.exit(e);
    return code == 0 ? kExitOk : int(kExitUsage);
  }
  if (app.get_subcommands().empty()) {
    std::fputs(app.help().c_str(), stdout);
    return kExitOk;
  }
  return status;
}

}  // namespace qf::cli
