#include "tools/trip_legs.h"

#include "loran/loran.h"

namespace qf {

BookError TripLegs(Book& book, const TripletGeometry& triplet, std::span<const int> trip,
                   std::vector<Leg>& legs) {
  if (trip.empty()) return {};
  double lat = 0, lon = 0;
  for (size_t i = 0; i <= trip.size(); ++i) {
    // The origin is read first, as the start of leg 1.
    const int page = i == 0 ? trip.back() : trip[i - 1];
    if (BookError e = book.ReadPage(PageToRecord(page)); !e.ok()) return e;
    const WaypointRecord& p = book.page();
    if (i > 0) {
      Leg leg{p, page};
      double heading = 0;
      HeadingDistance(triplet, lat, lon, p.latitude, p.longitude, heading, leg.distance);
      leg.heading = WholeHeading(heading);
      legs.push_back(leg);
    }
    lat = p.latitude;
    lon = p.longitude;
  }
  return {};
}

}  // namespace qf
