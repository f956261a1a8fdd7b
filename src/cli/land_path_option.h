// The --asf and --land options of the subcommands that give positions to a GPS or take them
// from one: the land-path delay estimate from the coastline, or none.
#pragma once

#include <memory>
#include <string>

#include "cli/subcommands.h"
#include "coast/asf.h"

namespace qf::cli {

struct LandPathArguments {
  std::string asf = "none";  // or "coast"
  std::string land;          // "SIGMA,EPSILON": mS/m and relative permittivity
};

void AddLandPathOptions(CLI::App& cmd, LandPathArguments& args);

// The estimate the arguments ask for: null with an empty `error` for none, null with the reason
// when the land's values cannot be read or there is no coastline data.
std::unique_ptr<coast::AsfEstimate> OpenLandPath(const LandPathArguments& args, std::string& error);

}  // namespace qf::cli
