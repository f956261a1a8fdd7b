// quillfin print-pdf [STREAM] [-o FILE] [--paper letter|a4]: a printer stream as a PDF, one page
// per sheet.
#include <unistd.h>

#include <cstdio>

#include "cli/cli.h"
#include "cli/files.h"
#include "cli/subcommands.h"
#include "render/printer_stream.h"
#include "render/sheet_pdf.h"

namespace qf::cli {

void AddPrintPdf(CLI::App& parent, int& status) {
  struct Options {
    std::string input, output, paper = "letter";
    bool force = false;
  };
  auto options = std::make_shared<Options>();
  CLI::App* sub = parent.add_subcommand(
      "print-pdf", "Write a printer stream (a report the program printed) as a PDF.");
  AddFileArgument(*sub, options->input,
                  "The printer stream, e.g. LPT1.PRN (default: standard input)");
  AddOutOption(*sub, options->output, "The PDF file (default: standard output)");
  sub->add_option("--paper", options->paper, "The paper size (default: letter)")
      ->transform(CLI::IsMember({"letter", "a4"}, CLI::ignore_case))
      ->type_name("letter|a4");
  sub->add_flag("--force", options->force, "Print FILE even when it looks like no printer stream");
  SetFooter(*sub, "", "quillfin print-pdf LPT1.PRN -o reports.pdf");
  sub->callback([options, &status] {
    std::string error;
    if (IsStandardStream(options->output) && ::isatty(STDOUT_FILENO)) {
      std::fputs("quillfin print-pdf: standard output is a terminal; redirect it or give -o FILE\n",
                 stderr);
      status = kExitUsage;
      return;
    }
    auto fail = [&](const std::string& why) {
      std::fprintf(stderr, "quillfin print-pdf: %s\n", why.c_str());
      status = kExitFailure;
    };
    Expected<std::string> stream = ReadStreamInput(options->input, options->force);
    if (!stream) return fail(stream.error().reason);
    std::string pdf;
    if (!render::SheetsToPdf(render::ReadPrinterStream(*stream),
                             options->paper == "a4" ? render::Paper::kA4 : render::Paper::kLetter,
                             pdf, error))
      return fail(error);
    if (Expected<void> written = WriteOutput(options->output, pdf); !written)
      return fail(written.error().reason);
    status = kExitOk;
  });
}

}  // namespace qf::cli
