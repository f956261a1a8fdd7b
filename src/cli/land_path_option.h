// The --asf and --land options of the subcommands that give positions to a GPS or take them
// from one: the land-path delay estimate from the coastline, or none.
#pragma once

#include <memory>
#include <string>

#include "cli/subcommands.h"
#include "coast/asf.h"
#include "exchange/td_offsets.h"

namespace qf::cli {

struct LandPathArguments {
  std::string asf = "none";  // or "coast"
  std::string land;          // "SIGMA,EPSILON": mS/m and relative permittivity
};

void AddLandPathOptions(CLI::App& cmd, LandPathArguments& args);

// The estimate the arguments ask for (null for none), or the reason when the land's values
// cannot be read or there is no coastline data.
Expected<std::unique_ptr<coast::AsfEstimate>> OpenLandPath(const LandPathArguments& args);

// The options that ask for a model: "--asf none", "--asf coast --land 5,15".
std::string ModelOptions(const OffsetsModel& model);

// False, after saying why on standard error, when the book's offsets belong to another model
// than the one `asf` gives: taken, they would count the land-path delay twice or not at all.
bool RefuseOtherModel(const char* command, const OffsetsFile& file, const coast::AsfEstimate* asf);

}  // namespace qf::cli
