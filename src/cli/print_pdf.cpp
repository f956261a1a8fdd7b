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
  };
  auto options = std::make_shared<Options>();
  CLI::App* sub = parent.add_subcommand(
      "print-pdf", "Write a printer stream (a report the program printed) as a PDF.");
  sub->add_option("stream", options->input,
                  "The printer stream, e.g. LPT1.PRN (default: standard input)");
  sub->add_option("-o,--output", options->output, "The PDF file (default: standard output)");
  sub->add_option("--paper", options->paper, "Paper size: letter (default) or a4")
      ->transform(CLI::IsMember({"letter", "a4"}, CLI::ignore_case));
  sub->callback([options, &status] {
    std::string error;
    if (IsStandardStream(options->output) && ::isatty(STDOUT_FILENO)) {
      std::fputs("quillfin print-pdf: standard output is a terminal; redirect it or give -o FILE\n",
                 stderr);
      status = kExitUsage;
      return;
    }
    std::string stream, pdf;
    if (!ReadInput(options->input, stream, error) ||
        !render::SheetsToPdf(render::ReadPrinterStream(stream),
                             options->paper == "a4" ? render::Paper::kA4 : render::Paper::kLetter,
                             pdf, error) ||
        !WriteOutput(options->output, pdf, error)) {
      std::fprintf(stderr, "quillfin print-pdf: %s\n", error.c_str());
      status = kExitFailure;
      return;
    }
    status = kExitOk;
  });
}

}  // namespace qf::cli
