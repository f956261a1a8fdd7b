#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/files.h"
#include "cli/init.h"
#include "cli/subcommands.h"
#include "platform/file_lock.h"
#include "platform/scratch_guard.h"

namespace qf::cli {
namespace {

constexpr char kVersionText[] = "quillfin 5.04";

// The help in the program's own words: a value by the name the subcommand gives it (BOOK, FILE,
// OUT, gpx|csv), never the parser's type names, checks, "REQUIRED" or counts of values.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* opt, bool positional) const override {
    // A positional of two values shows both names ("TD1 TD2").
    if (positional && !opt->get_option_text().empty()) return opt->get_option_text();
    return CLI::Formatter::make_option_name(opt, positional);
  }
  std::string make_option_opts(const CLI::Option* opt) const override {
    if (opt->get_positional() || opt->get_type_size() == 0) return "";
    const std::string type = opt->get_type_name();  // a check's description follows a ':'
    return " " + type.substr(0, type.find(':'));
  }
  std::string make_option_usage(const CLI::Option* opt) const override {
    const std::string name = make_option_name(opt, true);
    return opt->get_required() ? name : "[" + name + "]";
  }
};

// A wrong call named like every other message of the subcommand, with where to look.
std::string WrongCall(const CLI::App* app, const CLI::Error& e) {
  std::string command = "quillfin";
  for (const CLI::App* sub : app->get_subcommands()) command += " " + sub->get_name();
  return command + ": " + e.what() + "\nSee " + command + " --help.\n";
}

// One line per subcommand; the help lists them in this order.
const std::vector<AddSubcommand> kSubcommands = {
    AddExport,    AddImport, AddPrintPdf, AddPrintText, AddChart,
    AddImportTds, AddTd2Pos, AddPos2Td,   AddRestore,   AddCalibrate,
};

// `status`, unless what went to standard output was lost (a full disk, a closed pipe): a text
// the user asked for and did not get is a failure like any other write.
int FlushedStatus(int status, const std::string& who) {
  if (Expected<void> flushed = FlushStandardOutput(); !flushed) {
    std::fprintf(stderr, "%s: standard output cannot be written: %s\n", who.c_str(),
                 flushed.error().reason.c_str());
    return kExitFailure;
  }
  return status;
}

}  // namespace

CLI::Option* AddBookArgument(CLI::App& command, std::string& path) {
  return command
      .add_option("BOOK", path,
                  "The book: a file named QF50BOOK.xxx, with its notes QF50NOTE.xxx beside it")
      ->required();
}

CLI::Option* AddFileArgument(CLI::App& command, std::string& path, const std::string& what) {
  return command.add_option("FILE", path, what);
}

CLI::Option* AddOutOption(CLI::App& command, std::string& path, const std::string& what) {
  return command.add_option("-o,--output", path, what)->type_name("OUT");
}

CLI::Validator NumberBetween(double low, double high, bool whole) {
  auto shown = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return std::string(text);
  };
  return CLI::Validator(
      [=](std::string& word) -> std::string {
        double value = 0;
        const char* end = word.data() + word.size();
        auto [stop, error] = std::from_chars(word.data(), end, value);
        if (word.empty() || error != std::errc() || stop != end) return word + " is not a number";
        if (whole && value != std::floor(value)) return word + " is not a whole number";
        if (value < low || value > high)
          return word + " is not between " + shown(low) + " and " + shown(high);
        return {};
      },
      "");
}

void SetFooter(CLI::App& command, const std::string& text, const std::string& example) {
  command.footer((text.empty() ? "" : text + "\n\n") + "Example:\n  " + example);
}

std::optional<int> RunCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return std::nullopt;
  // Past a file size limit a write fails with its reason, as on the screen.
  std::signal(SIGXFSZ, SIG_IGN);
  // A killed write leaves no scratch file beside its output or book.
  RemoveScratchFilesOnEndSignals();
  // Named in the lock of a book it writes, for another program that has to wait.
  if (argv[1][0] != '-') FileLock::SetHolderName(std::string("quillfin ") + argv[1]);
  CLI::App app{
      "The Quillfin: an electronic numbers book of LORAN-C waypoints.\n"
      "Without arguments the full-screen program starts in the current directory."};
  app.name("quillfin");
  app.formatter(std::make_shared<HelpFormatter>());
  app.failure_message(WrongCall);
  app.set_help_flag("-h,--help", "Show this help");
  app.set_version_flag("--version", kVersionText, "Print the version");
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
  // After the subcommands, which would inherit it.
  SetFooter(app,
            "A book is a file named QF50BOOK.xxx (xxx: its suffix) with its notes QF50NOTE.xxx "
            "beside it; a subcommand takes a path to it from any directory. Each subcommand has "
            "its own --help.",
            "quillfin --init ~/fishing --sample");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version print to standard output and succeed; a wrong call is a usage error.
    // The text goes through stdout's own buffer so that a failed write keeps its reason.
    std::ostringstream text;
    if (app.exit(e, text) != 0) return kExitUsage;
    std::fputs(text.str().c_str(), stdout);
    return FlushedStatus(kExitOk, "quillfin");
  }
  if (init->count() > 0) {
    std::optional<std::filesystem::path> from = SuppliedFilesDirectory();
    if (!from) {
      std::cerr << "quillfin: the supplied configuration file QF50CNFG.PMS is not installed\n";
      return kExitFailure;
    }
    return FlushedStatus(
        InitDirectory(*from, initDir.empty() ? "." : initDir, sample, std::cout, std::cerr),
        "quillfin");
  }
  if (app.get_subcommands().empty()) {
    std::fputs(app.help().c_str(), stdout);
    return FlushedStatus(kExitOk, "quillfin");
  }
  return FlushedStatus(status, "quillfin " + app.get_subcommands().front()->get_name());
}

}  // namespace qf::cli
