// Positions and triplets as people type them, on the command line or in a file of known spots.
#pragma once

#include <string>
#include <string_view>

#include "platform/expected.h"

namespace qf {

// A triplet as typed, blanks, "-" and "/" left out and in capitals: "9960-w-x" is 9960WX.
std::string TypedTripletCode(std::string_view typed);

// A latitude or longitude typed as signed decimal degrees (east positive) or as DDMM.mm /
// DDDMM.mm (four or more digits before the point), either with an optional N, S, E or W.
// Gives decimal degrees, west positive.
Expected<double> ReadCoordinate(std::string_view typed, bool latitude);

}  // namespace qf
