#include "state/new_page.h"

#include "loran/formats.h"

namespace qf {

WaypointRecord NewPage(const ConfigRecord& config) {
  WaypointRecord page;
  page.triplet = config.TripletCode();
  return page;
}

bool SolveTypedTds(const TripletGeometry& triplet, WaypointRecord& page) {
  if (!TdToPosition(triplet, page.td1, page.td2, page.latitude, page.longitude)) return false;
  ToDegreesMinutes(page.latitude, page.longitude, page.latitudeDdmm, page.longitudeDdmm);
  return true;
}

void SolveTypedPosition(const TripletGeometry& triplet, WaypointRecord& page) {
  ToPackedDms(page.latitudeDdmm, page.longitudeDdmm, page.latitude, page.longitude);
  // The TDs of 0 north, 0 west would look real.
  if (page.latitude != 0) PositionToTd(triplet, page.latitude, page.longitude, page.td1, page.td2);
}

}  // namespace qf
