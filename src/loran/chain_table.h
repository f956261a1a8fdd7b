// The built-in LORAN-C chains: stations, coding delays and positions, and the chains and
// secondary pairs the user may choose among.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qf {

// Six characters: the four-character chain designator, the TD1 letter, the TD2 letter.
using TripletCode = std::string;

struct SecondaryStation {
  char letter;
  double codingDelay;  // microseconds
  double latitude;     // PackedDms, north positive
  double longitude;    // PackedDms, west positive
};

struct LoranChain {
  std::string_view text;  // the designator as text ("*7930" in one row)
  int16_t secondaries;
  double masterLatitude, masterLongitude;  // PackedDms
  std::array<SecondaryStation, 4> station;
};

// The built-in table of chains, in its fixed order.
using ChainTable = std::array<LoranChain, 16>;
extern const ChainTable kChainTable;

// One line of the chain window (its list position is chainIndex) and the secondary pairs it
// offers. A pair label is "Y and X": its first letter is the TD1 secondary, its last the TD2.
struct ChainChoice {
  std::string_view line;  // 27 characters: designator, " - ", a 20-character name
  bool fixedPair;         // one pair, taken without showing the pair window
  int pairCount;
  std::array<std::string_view, 6> pairs;
};
extern const std::array<ChainChoice, 15> kChainChoices;

}  // namespace qf
