// Positions for a GPS with the land-path delays of the signals taken into account: what a
// receiver reads is the sea-water model's TD plus the estimate's correction at the place.
#pragma once

#include <optional>

#include "coast/asf.h"
#include "exchange/exact_position.h"

namespace qf {

// The exact position of TDs a receiver read: solved on the sea-water model, then moved to where
// the exact TDs plus the corrections there are the ones read (to about a millimetre).
std::optional<ExactFix> CoastTdToPosition(const TripletGeometry& g, coast::AsfEstimate& asf,
                                          double td1, double td2);

// The TDs a receiver reads at a position: the exact TDs plus the corrections there.
std::optional<ExactTds> CoastPositionToTd(const TripletGeometry& g, coast::AsfEstimate& asf,
                                          double latitude, double longitude);

}  // namespace qf
