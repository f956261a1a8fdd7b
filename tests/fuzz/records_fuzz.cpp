// The fixed-layout records read from outside files: the configuration record, a book's control
// record and page, a notes record. Each decodes and encodes back to the same bytes, and what the
// program computes and shows from a damaged page stays defined.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "loran/formats.h"
#include "loran/loran.h"
#include "state/book_records.h"
#include "state/config_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qf;
  fuzz::Input in(data, size);

  const auto config = in.Record<kConfigRecordSize>();
  fuzz::Require(EncodeConfig(DecodeConfig(config)) == config);

  const auto controlBytes = in.Record<kBookRecordSize>();
  const BookControlRecord control = DecodeControl(controlBytes);
  fuzz::Require(EncodeControl(control) == controlBytes);

  const auto pageBytes = in.Record<kBookRecordSize>();
  const WaypointRecord page = DecodePage(pageBytes);
  fuzz::Require(EncodePage(page) == pageBytes);

  const auto notesBytes = in.Record<kNotesRecordSize>();
  fuzz::Require(EncodeNotes(DecodeNotes(notesBytes)) == notesBytes);

  // The page as the edit screen and the reports show it, and its position from its TDs.
  for (double v : {page.td1, page.td2, page.latitudeDdmm, page.longitudeDdmm})
    for (int places : {3, 5}) (void)FormatFixed(v, places, 2);
  (void)StructureScreenName(page.structureType);
  (void)StructureLegendName(page.structureType);
  double latDdmm = 0, lonDdmm = 0, lat = 0, lon = 0;
  ToDegreesMinutes(page.latitude, page.longitude, latDdmm, lonDdmm);
  ToPackedDms(page.latitudeDdmm, page.longitudeDdmm, lat, lon);
  TripletGeometry geometry;
  if (SetUpTriplet(geometry, control.magneticCorrection, control.TripletCode()) ==
      TripletStatus::kOk) {
    double td1 = 0, td2 = 0, heading = 0, distance = 0;
    (void)TdToPosition(geometry, page.td1, page.td2, lat, lon);
    (void)PositionToTd(geometry, page.latitude, page.longitude, td1, td2);
    HeadingDistance(geometry, page.latitude, page.longitude, lat, lon, heading, distance);
  }
  return 0;
}
