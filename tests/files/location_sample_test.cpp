// The sample old data file shipped in data/ for `make run`: built here from the table of spots
// below with the program's own conversions, and compared byte for byte with the file in the
// repository. QF_REGENERATE=1 rewrites it.

#include "files/convert.h"
#include "platform/record_file.h"
#include "state/book_fixture.h"
#include "state/location_record.h"
#include "state/sample_files.h"

namespace qf {
namespace {

using Spot = testing::SampleSpot;

// Spots off the Florida Panhandle, from Pensacola to Apalachicola, on 7980 W and Y.
constexpr Spot kSpots[] = {
    {"PENSACOLA PASS", 3019.40, 8718.50, 5, 1, " H   ", "Home port, strong ebb current"},
    {"BATTLESHIP WRECK", 3017.70, 8718.90, 9, 2, "AG   ", "Old battleship in 26 ft"},
    {"DESTIN PASS", 3023.40, 8631.10, 5, 3, "     ", "Jetties, shoals at the mouth"},
    {"LIBERTY SHIP REEF", 3014.50, 8636.20, 7, 4, "a g  ", "Liberty ship, 80 ft"},
    {"PANAMA CITY PASS", 3007.10, 8543.80, 5, 5, "     ", "St. Andrew Bay entrance"},
    {"STRUCTURE B", 2959.30, 8550.00, 7, 6, "A    ", "Old platform legs, 100 ft"},
    {"SAN BLAS LEDGE", 2935.50, 8527.00, 2, 7, "AG   ", "Ledge edge, 120 ft"},
    {"APALACHICOLA BUOY", 2931.20, 8459.00, 8, 8, "T    ", "Sea buoy, West Pass"},
};

class SampleLocation : public BookTest {
 public:
  // LOCATION.DEM in the test directory: each spot as the older version stored it, its TDs in
  // that version's order.
  void Build() {
    ASSERT_EQ(SetUpTriplet(triplet, 0, "7980WY"), TripletStatus::kOk);
    std::vector<uint8_t> bytes;
    for (const Spot& s : kSpots) {
      LocationRecord r;
      testing::FillFromSpot(r, s, triplet);
      const auto record = EncodeLocation(r);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    WriteBytes("LOCATION.DEM", bytes);
  }
};

TEST_F(SampleLocation, ShippedFileIsWhatTheProgramBuildsFromTheSpots) {
  ASSERT_NO_FATAL_FAILURE(Build());
  testing::ExpectShippedSample(dir, "LOCATION.DEM");
}

// Converted, the file's TDs lead back to its positions, so TD1 and TD2 arrived in the page's
// order: within three seconds (the solver returns whole seconds, and the lines of position cross
// at a narrower angle here than off the west coast). Swapped TDs land miles away or nowhere.
TEST_F(SampleLocation, ConvertedTdsSolveBackToThePositions) {
  ASSERT_NO_FATAL_FAILURE(Build());
  DosStatus status;
  RecordFile old = RecordFile::Open(dos, "LOCATION.DEM", kLocationRecordSize,
                                    RecordFile::Mode::kReadOnly, status);
  ASSERT_TRUE(old.isOpen());
  const Conversion c = ConvertRecords(dos, old, "LOCATION.DEM", std::size(kSpots),
                                      NewBookControl(config), "C:QF50BOOK.NEW");
  ASSERT_TRUE(c.error.ok()) << c.error.Message();
  EXPECT_EQ(c.pages, static_cast<int>(std::size(kSpots)));
  EXPECT_EQ(c.damaged, 0);
  config.bookSuffix = "NEW";
  ASSERT_EQ(ControlOnDisk().lastRecord, static_cast<int>(std::size(kSpots)) + 1);
  for (int r = 2; r <= ControlOnDisk().lastRecord; ++r) {
    const WaypointRecord p = PageOnDisk(r);
    const Spot& s = kSpots[r - 2];
    EXPECT_EQ(p.flags, s.flags);
    EXPECT_NEAR(p.latitudeDdmm, s.latitudeDdmm, 1e-6) << s.name;
    ExpectTdsSolveBack(triplet, p, 3.0);
  }
}

}  // namespace
}  // namespace qf
