#include "cli/land_path_option.h"

#include <cstdio>
#include <map>

#include "cli/cli.h"
#include "exchange/calibration.h"

namespace qf::cli {

void AddLandPathOptions(CLI::App& cmd, LandPathArguments& args) {
  cmd.add_option("--asf", args.asf,
                 "coast: the delay of signals crossing land, estimated from the coastline "
                 "(exact positions), taken off TDs before they are solved and added to the TDs "
                 "of a position; none: the sea-water model alone (default)")
      ->check(CLI::IsMember({"none", "coast"}, CLI::ignore_case))
      ->type_name("none|coast");
  cmd.add_option("--land", args.land,
                 "With --asf coast: the land's conductivity in mS/m and relative permittivity "
                 "(default: 5,15)")
      ->type_name("SIGMA,EPSILON");
}

Expected<std::unique_ptr<coast::AsfEstimate>> OpenLandPath(const LandPathArguments& args) {
  coast::Ground land = coast::kLand;
  if (!args.land.empty()) {
    double sigma = 0, epsilon = 0;
    char extra = 0;
    if (std::sscanf(args.land.c_str(), "%lf,%lf%c", &sigma, &epsilon, &extra) != 2 ||
        !(sigma > 0 && sigma <= 5000) || !(epsilon >= 1 && epsilon <= 100))
      return Fail("--land " + args.land +
                  ": give the conductivity in mS/m (above 0, up to 5000) and the relative "
                  "permittivity (1 to 100), as in 5,15");
    land = {sigma / 1000, epsilon};
  }
  if (args.asf != "coast") {
    if (!args.land.empty()) return Fail("--land goes with --asf coast");
    return std::unique_ptr<coast::AsfEstimate>();
  }
  Expected<std::unique_ptr<coast::AsfEstimate>> asf = coast::AsfEstimate::Open(land);
  if (!asf)
    return Fail(asf.error().reason +
                "; --asf coast needs the coastline (Debian package gmt-gshhg-low)");
  return asf;
}

std::string ModelOptions(const OffsetsModel& model) {
  return model.coast ? "--asf coast --land " + LandValues(model.land) : "--asf none";
}

bool RefuseOtherModel(const char* command, const OffsetsFile& file, const coast::AsfEstimate* asf) {
  const OffsetsModel used = ModelOf(asf);
  const Expected<void> fits = CheckOffsetsModel(file, used);
  if (fits) return true;
  std::fprintf(stderr,
               "quillfin %s: %s. Nothing was done: %s with %s takes them, or calibrate again "
               "with %s\n",
               command, fits.error().reason.c_str(), command, ModelOptions(file.model).c_str(),
               ModelOptions(used).c_str());
  return false;
}

}  // namespace qf::cli
