// The sample book shipped in data/ for `make run`: built here from the table of spots below with
// the program's own conversions, and compared byte for byte with the files in the repository.
// QF_REGENERATE=1 rewrites them.
#include <cmath>

#include "state/book_fixture.h"
#include "state/sample_files.h"

namespace qf {
namespace {

using Spot = testing::SampleSpot;

// Spots off the west coast of Florida, from Anclote Key to Naples.
constexpr Spot kSpots[] = {
    {"JOHNS PASS", 2746.80, 8247.40, 5, 1, " H   ", "Home port, fuel at the marina",
     "Bridge clearance 25 ft at mean high water. Ramp and bait on the north side."},
    {"EGMONT SEA BUOY", 2736.10, 8250.90, 8, 2, "A    ", "Sea buoy, main ship channel", nullptr},
    {"TREASURE IS REEF", 2744.25, 8254.60, 7, 3, "A G  ", "Artificial reef, culverts", nullptr},
    {"PINELLAS LEDGE", 2752.40, 8305.15, 2, 4, "AG   ", "3 ft ledge in 32 ft of water",
     "Ledge runs north-south for about a quarter mile. Best on a falling tide; anchor up "
     "current and drift back. Gag grouper in the fall."},
    {"TUG WRECK", 2741.70, 8312.30, 9, 5, "AG   ", "Steel tug, 48 ft, upright",
     "Sits upright in 60 ft. Amberjack over the wheelhouse."},
    {"CUTTER WRECK", 2736.40, 8300.90, 9, 6, "T    ", "Sunk cutter, 80 ft, dive site", nullptr},
    {"SOUTH PASS MOUND", 2733.85, 8307.20, 3, 7, "B    ", "Rock pile, 40 ft", nullptr},
    {"TEN MILE HOLE", 2738.50, 8301.75, 1, 8, "B    ", "Sand hole, 6 ft deeper", nullptr},
    {"ANNA MARIA REEF", 2731.40, 8246.30, 7, 9, "A    ", "Bridge rubble, 25 ft", nullptr},
    {"LONGBOAT LEDGE", 2724.90, 8247.85, 2, 10, "B G  ", "Low ledge, hogfish", nullptr},
    {"SARASOTA SEA BUOY", 2719.30, 8236.70, 8, 11, "     ", "Entrance buoy", nullptr},
    {"SIESTA ROCKS", 2714.20, 8237.80, 3, 12, "T    ", "Snorkel rocks near the beach", nullptr},
    {"VENICE JETTY", 2706.70, 8228.10, 5, 13, "     ", "Inlet, strong ebb current", nullptr},
    {"VENICE BARGES", 2703.40, 8233.95, 7, 14, "A G  ", "Two barges, 45 ft", nullptr},
    {"STUMP PASS", 2653.90, 8220.20, 5, 15, "     ", "Shoals, local knowledge", nullptr},
    {"BOCA GRANDE PASS", 2642.90, 8216.15, 5, 16, "T    ", "Tarpon in May and June",
     "Deep pass, 70 ft in the middle. Heavy boat traffic in tarpon season."},
    {"BOCA GRANDE WRECK", 2640.20, 8222.60, 9, 17, "A    ", "Old freighter, broken up", nullptr},
    {"SANIBEL LEDGE", 2622.50, 8217.30, 2, 18, "B    ", "Ledge, 2 ft, sand around", nullptr},
    {"CAPTIVA HOLE", 2631.70, 8222.80, 1, 19, "B    ", "Depression, 4 ft", nullptr},
    {"GORDON PASS", 2605.45, 8148.90, 5, 20, "     ", "Naples inlet", nullptr},
    {"NAPLES REEF", 2609.30, 8154.70, 7, 21, "A G  ", "Concrete modules, 30 ft", nullptr},
    {"THE GROUPER HOLE", 2650.00, 8310.40, 4, 22, "AG  X", "Undercut ledge, 65 ft",
     "Undercut on the west face. Red grouper all year; keep the anchor off the ledge."},
    {"40 MILE LEDGE", 2726.60, 8328.90, 2, 23, "AG   ", "Ledge edge, 90 ft", nullptr},
    {"MIDDLE GROUNDS N", 2814.30, 8342.50, 3, 24, "A    ", "Coral heads, 100 ft", nullptr},
    {"CLEARWATER PASS", 2757.80, 8249.60, 5, 25, "     ", "Inlet under the bridge", nullptr},
    {"CALADESI MOUND", 2802.40, 8300.40, 3, 26, "B    ", "Rock mound, 30 ft", nullptr},
    {"ANCLOTE KEY LIGHT", 2810.00, 8250.70, 6, 27, "T    ", "Lighthouse on the key", nullptr},
    {"SKYWAY BRIDGE", 2737.20, 8239.40, 6, 28, "T    ", "Bridge span, channel marker", nullptr},
    {"PRIVATE SPOT", 2720.55, 8315.25, 0, 29, "CC   ", "Do not chart", nullptr},
    {"OLD PIER PILINGS", 2700.00, 8245.00, 7, 0, "B   Z", "Pilings, sheepshead", nullptr},
};

class SampleBook : public BookTest {
 public:
  // Builds QF50BOOK.DEM and QF50NOTE.DEM in the test directory as the add and edit functions
  // would store the spots.
  void Build() {
    config.bookSuffix = "DEM";
    config.lastStartDate = "01-15-26";
    config.correctionHundredths = 500;
    ASSERT_TRUE(CreateBook(ctx).ok());
    Book b(ctx);
    ASSERT_TRUE(b.OpenBook(Book::Access::kWrite, Book::Notes::kYes).ok());
    for (const Spot& s : kSpots) {
      WaypointRecord& p = b.page();
      p = WaypointRecord{};
      p.triplet = config.TripletCode();
      p.latitudeDdmm = s.latitudeDdmm;
      p.longitudeDdmm = s.longitudeDdmm;
      testing::FillFromSpot(p, s, triplet);
      ASSERT_TRUE(b.AppendPage().ok());
      if (!s.notes) continue;
      const int record = b.lastRecord();
      ASSERT_TRUE(b.AllocateNotes(record).ok());
      ASSERT_TRUE(b.WritePage(record).ok());
      b.notes().notesText = s.notes;
      ASSERT_TRUE(b.WriteNotes(p.notesRecord).ok());
    }
  }
};

TEST_F(SampleBook, ShippedFilesAreWhatTheProgramBuildsFromTheSpots) {
  ASSERT_NO_FATAL_FAILURE(Build());
  for (const char* name : {"QF50BOOK.DEM", "QF50NOTE.DEM"}) testing::ExpectShippedSample(dir, name);
}

// The stored TDs lead back to the stored position, so the book agrees with the program whichever
// form a user reads: within a second and a half (the solver returns whole seconds).
TEST_F(SampleBook, TdsSolveBackToThePositions) {
  ASSERT_NO_FATAL_FAILURE(Build());
  ASSERT_EQ(ControlOnDisk().lastRecord, static_cast<int>(std::size(kSpots)) + 1);
  for (int r = 2; r <= ControlOnDisk().lastRecord; ++r)
    ExpectTdsSolveBack(triplet, PageOnDisk(r), 1.5);
}

}  // namespace
}  // namespace qf
