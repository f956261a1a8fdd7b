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
    // The file is made with the first page, once the stream has been taken for one.
    OutputOnFirstWrite out(options->output);
    Expected<render::SheetPdf> pdf =
        render::SheetPdf::Open(options->paper == "a4" ? render::Paper::kA4 : render::Paper::kLetter,
                               [&](std::string_view bytes) { return out.Write(bytes); });
    if (!pdf) return fail(pdf.error().reason);
    // Each sheet is drawn and written as soon as it ends.
    Expected<void> drawn;
    render::PrinterStreamReader reader([&](render::Sheet&& sheet) {
      if (drawn) drawn = pdf->Add(sheet);
    });
    Expected<void> read = ReadStreamInPieces(options->input, options->force, [&](auto piece) {
      reader.Feed(piece);
      return drawn.has_value();
    });
    if (!read) return fail(read.error().reason);
    if (drawn) reader.Finish();
    if (drawn) drawn = pdf->Finish();
    if (drawn) drawn = out.Commit();
    if (!drawn) return fail(drawn.error().reason);
    status = kExitOk;
  });
}

}  // namespace qf::cli
