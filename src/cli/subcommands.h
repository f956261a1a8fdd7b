// Every subcommand adds itself to the parser through one function, listed in cli.cpp. A
// subcommand's callback leaves its exit status in `status`.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace qf::cli {

using AddSubcommand = void (*)(CLI::App& parent, int& status);

void AddExport(CLI::App& parent, int& status);     // export.cpp
void AddImport(CLI::App& parent, int& status);     // import.cpp
void AddPrintPdf(CLI::App& parent, int& status);   // print-pdf
void AddPrintText(CLI::App& parent, int& status);  // print-text
void AddChart(CLI::App& parent, int& status);      // chart
void AddImportTds(CLI::App& parent, int& status);  // import_tds.cpp
void AddTd2Pos(CLI::App& parent, int& status);     // td2pos.cpp
void AddPos2Td(CLI::App& parent, int& status);     // pos2td.cpp
void AddRestore(CLI::App& parent, int& status);    // restore.cpp
void AddCalibrate(CLI::App& parent, int& status);  // calibrate.cpp

// The arguments that several subcommands take, named and explained alike: BOOK, the book's
// file; FILE, what is read; OUT, what is written.
CLI::Option* AddBookArgument(CLI::App& command, std::string& path);
CLI::Option* AddFileArgument(CLI::App& command, std::string& path, const std::string& what);
CLI::Option* AddOutOption(CLI::App& command, std::string& path, const std::string& what);
// A check for a numeric option: a word that is no number says so, and the range is written as
// the help writes numbers (0.01, not 0.010000). `whole` refuses a fraction.
CLI::Validator NumberBetween(double low, double high, bool whole);
// The help's closing lines: `text` (may be empty), then one example call.
void SetFooter(CLI::App& command, const std::string& text, const std::string& example);

}  // namespace qf::cli
