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
    // Each sheet is written as soon as it ends.
    OutputOnFirstWrite out(options->output);
    bool first = true;
    Expected<void> written;
    render::PrinterStreamReader reader([&](render::Sheet&& sheet) {
      if (written)
        written = out.Write((first ? "" : "\f") + render::SheetsToText({std::move(sheet)}));
      first = false;
    });
    Expected<void> read = ReadStreamInPieces(options->input, options->force, [&](auto piece) {
      reader.Feed(piece);
      return written.has_value();
    });
    if (!read) written = read;
    if (written) reader.Finish();
    if (written) written = out.Commit();
    if (!written) {
      std::fprintf(stderr, "quillfin print-text: %s\n", written.error().reason.c_str());
      status = kExitFailure;
      return;
    }
    status = kExitOk;
  });
}

}  // namespace qf::cli
