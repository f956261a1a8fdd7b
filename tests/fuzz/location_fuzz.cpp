// A record of an old data file, as Files, Convert reads it from outside: it decodes and encodes
// back to the same bytes, and the page it becomes holds only finite reals and either a possible
// position or none.
#include <cmath>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "state/location_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qf;
  fuzz::Input in(data, size);
  const auto bytes = in.Record<kLocationRecordSize>();
  const LocationRecord old = DecodeLocation(bytes);
  fuzz::Require(EncodeLocation(old) == bytes);

  LocationDamage damage;
  const WaypointRecord page = PageFromLocation(old, "7980WY", damage);
  for (double v :
       {page.td1, page.td2, page.latitude, page.longitude, page.latitudeDdmm, page.longitudeDdmm})
    fuzz::Require(std::isfinite(v));
  fuzz::Require(page.latitude == 0 || PossiblePosition(page.latitude, page.longitude));
  fuzz::Require(page.latitude != 0 || (page.latitudeDdmm == 0 && page.longitudeDdmm == 0));
  fuzz::Require(damage.td || (page.td1 == old.td1 && page.td2 == old.td2));
  fuzz::Require(damage.position ||
                (page.latitude == old.latitude && page.longitude == old.longitude));
  fuzz::Require(EncodePage(page).size() == kBookRecordSize);
  return 0;
}
