// Every subcommand adds itself to the parser through one function, listed in cli.cpp. A
// subcommand's callback leaves its exit status in `status`.
#pragma once

#include <CLI/CLI.hpp>

namespace qf::cli {

using AddSubcommand = void (*)(CLI::App& parent, int& status);

void AddImportTds(CLI::App& parent, int& status);
void AddTd2Pos(CLI::App& parent, int& status);
void AddPos2Td(CLI::App& parent, int& status);

}  // namespace qf::cli
