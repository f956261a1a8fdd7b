// The one-line conversions between TDs and positions on a triplet, for scripts: td2pos and
// pos2td share the triplet option and the reading of many lines from standard input.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cli/subcommands.h"
#include "coast/asf.h"
#include "exchange/datum.h"
#include "exchange/typed_values.h"
#include "loran/loran.h"
#include "platform/expected.h"

namespace qf::cli {

// A triplet as typed ("9960WX", "9960-W-X", "9960 wx") set up in `geometry`.
Expected<void> SetUpTypedTriplet(std::string_view typed, TripletGeometry& geometry);

// Turns the values of one input line into its result line, or says why it cannot.
using ConvertLine = std::function<Expected<std::string>(const std::vector<std::string>& values)>;

// Converts `given` when it holds values, else every line of `in` (values split at blanks,
// commas or semicolons). One result line per input line: an empty line, and a message on `err`
// naming the line, for one that cannot be converted. Returns the exit status.
int ConvertLines(std::string_view command, const std::vector<std::string>& given, std::istream& in,
                 std::ostream& out, std::ostream& err, const ConvertLine& convert);

// The position that td2pos prints: DDMM.mm with N or S and DDDMM.mm with W or E, then decimal
// degrees east positive. In: DDMM.mm and decimal degrees, both west positive like the book.
std::string PositionText(double latitudeDdmm, double longitudeDdmm, double latitude,
                         double longitude);

struct ConversionOptions {
  bool exact = false;                 // the exact solutions on the ellipsoid, not the closed forms
  Datum datum = Datum::kWgs84;        // of the positions printed and read
  coast::AsfEstimate* asf = nullptr;  // the land-path delays, on the exact solutions
  bool force = false;                 // outside the coverage too, the line marked "outside"
  // The closed forms in long double, as the screens compute them. Without it they run in double
  // and fall back to long double wherever the printed line could differ: the lines are the same.
  bool extended = false;
};

int Td2PosLines(const TripletGeometry& g, const ConversionOptions& options,
                const std::vector<std::string>& given, std::istream& in, std::ostream& out,
                std::ostream& err);
int Pos2TdLines(const TripletGeometry& g, const ConversionOptions& options,
                const std::vector<std::string>& given, std::istream& in, std::ostream& out,
                std::ostream& err);

// What td2pos and pos2td differ in; the rest of their command line is one.
struct Conversion {
  const char* name;
  const char* summary;  // the line in quillfin --help
  const char* details;  // under the subcommand's --help
  const char* values;   // the positional pair, e.g. "TD1 TD2"
  const char* exactHelp;
  const char* example;  // one call, for the help
  int (*run)(const TripletGeometry& g, const ConversionOptions& options,
             const std::vector<std::string>& given, std::istream& in, std::ostream& out,
             std::ostream& err);
};
void AddConversion(CLI::App& parent, int& status, const Conversion& conversion);

}  // namespace qf::cli
