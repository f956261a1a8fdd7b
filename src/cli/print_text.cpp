// quillfin print-text [STREAM] [-o FILE]: a printer stream as UTF-8 text, sheets separated by a
// form feed.
#include <cstdio>

#include "cli/cli.h"
#include "cli/files.h"
#include "cli/subcommands.h"
#include "render/printer_stream.h"

namespace qf::cli {

void AddPrintText(CLI::App& parent, int& status) {
  struct Options {
    std::string input, output;
    bool force = false;
  };
  auto options = std::make_shared<Options>();
  CLI::App* sub = parent.add_subcommand(
      "print-text", "Write a printer stream as UTF-8 text, a form feed between sheets.");
  AddFileArgument(*sub, options->input,
                  "The printer stream, e.g. LPT1.PRN (default: standard input)");
  AddOutOption(*sub, options->output, "The text file (default: standard output)");
  sub->add_flag("--force", options->force, "Print FILE even when it looks like no printer stream");
  SetFooter(*sub, "", "quillfin print-text LPT1.PRN | less");
  sub->callback([options, &status] {
    Expected<std::string> stream = ReadStreamInput(options->input, options->force);
    Expected<void> written =
        stream
            ? WriteOutput(options->output, render::SheetsToText(render::ReadPrinterStream(*stream)))
            : Unexpect(stream.error());
    if (!written) {
      std::fprintf(stderr, "quillfin print-text: %s\n", written.error().reason.c_str());
      status = kExitFailure;
      return;
    }
    status = kExitOk;
  });
}

}  // namespace qf::cli
