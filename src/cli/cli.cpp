#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/files.h"
#include "cli/init.h"
#include "cli/subcommands.h"

namespace qf::cli {
namespace {

constexpr char kVersionText[] = "quillfin 5.04";

// One line per subcommand; the help lists them in this order.
const std::vector<AddSubcommand> kSubcommands = {
    AddExport,    AddImport, AddPrintPdf, AddPrintText, AddChart,
    AddImportTds, AddTd2Pos, AddPos2Td,   AddCalibrate,
};

}  // namespace

std::optional<int> RunCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return std::nullopt;
  // Past a file size limit a write fails with its reason, as on the screen.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{
      "The Quillfin: an electronic numbers book of LORAN-C waypoints.\n"
      "Without arguments the full-screen program starts in the current directory."};
  app.name("quillfin");
  app.set_version_flag("--version", kVersionText);
  app.require_subcommand(0, 1);
  std::string initDir;
  bool sample = false;
  CLI::Option* init =
      app.add_option("--init", initDir,
                     "Make DIR (default: the current directory) ready for the program: copy the "
                     "supplied configuration file there, never overwriting a file")
          ->expected(0, 1)
          ->type_name("[DIR]");
  app.add_flag("--sample", sample, "With --init: copy the sample book and the sample old file too")
      ->needs(init);
  int status = kExitOk;
  for (AddSubcommand add : kSubcommands) add(app, status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version print to standard output and succeed; a wrong call is a usage error.
    const int code = app.exit(e);
    return code == 0 ? kExitOk : int(kExitUsage);
  }
  if (init->count() > 0) {
    std::optional<std::filesystem::path> from = SuppliedFilesDirectory();
    if (!from) {
      std::cerr << "quillfin: the supplied configuration file QF50CNFG.PMS is not installed\n";
      return kExitFailure;
    }
    return InitDirectory(*from, initDir.empty() ? "." : initDir, sample, std::cout, std::cerr);
  }
  if (app.get_subcommands().empty()) {
    std::fputs(app.help().c_str(), stdout);
    return kExitOk;
  }
  // A summary lost on a full disk is a failure like any other write.
  if (std::optional<std::string> why = FlushStandardOutput()) {
    std::fprintf(stderr, "quillfin %s: standard output cannot be written: %s\n",
                 app.get_subcommands().front()->get_name().c_str(), why->c_str());
    return kExitFailure;
  }
  return status;
}

}  // namespace qf::cli
