// The Files commands Export, Calibrate and Import, scripted on the headless terminal.
#include "files/commands.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>

#include "coast/asf.h"
#include "exchange/datum.h"
#include "exchange/exact_position.h"
#include "exchange/td_offsets.h"
#include "exchange/waypoint_fixture.h"
#include "keys.h"
#include "state/desktop.h"

namespace qf {
namespace {

class FilesCommands : public WaypointBookTest {
 public:
  // The exported waypoints of a GPX file on drive C:.
  std::vector<std::pair<double, double>> GpxPositions(const std::string& name) {
    std::vector<uint8_t> bytes = ReadBytes(name);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(bytes.data(), bytes.size())) << name;
    std::vector<std::pair<double, double>> at;
    for (pugi::xml_node w : doc.child("gpx").children("wpt"))
      at.emplace_back(w.attribute("lat").as_double(), -w.attribute("lon").as_double());
    return at;
  }
};

TEST_F(FilesCommands, CalibrateAtAKnownSpotThenExportThenClear) {
  WriteBook({Typed("BUOY", 27.6, 82.85), Typed("REEF", 27.74, 82.91)});
  // The buoy lies at 27 36.0810 N, 82 51.0000 W: 150 m north of where its TDs put it. The
  // position is typed as a new user would, straight into the fields.
  term.Type("1");
  term.Push(Key::kEnter);
  term.Type("2736.0810");
  term.Push(Key::kEnter);
  term.Type("8251.0000");
  term.Push(Key::kEnter);
  term.Push({kEnter, kEnter});  // Keep, then the closing alert
  CalibrateTds(ctx);
  EXPECT_TRUE(term.Shows("kept in C:QF50OFFS.TST:")) << term.Dump();
  EXPECT_EQ(term.Text(1, kPageNumberColumn, 5), "     ") << "the page number is left on row 1";
  OffsetsFile kept = ReadTdOffsets(dos, OffsetsFileName(config));
  ASSERT_EQ(kept.kind, OffsetsFile::kSet) << term.Dump();
  const double trueLat = 27.6 + 0.081 / 60, trueLon = 82.85;
  WaypointRecord buoy = PageOnDisk(2);
  // Typed from a GPS: on WGS 84.
  const GeoPoint model = Wgs84ToWgs72({trueLat, trueLon});
  ExactTds truth = *ExactPositionToTd(triplet, model.latitude, model.longitude);
  EXPECT_NEAR(kept.offsets.td1, buoy.td1 - truth.td1, 1e-9);
  EXPECT_NEAR(kept.offsets.td2, buoy.td2 - truth.td2, 1e-9);

  // Export applies the offsets; Enter on the format accepts the dialog, then the closing alert.
  term.Push({kEnter, kEnter});
  ExportWaypoints(ctx);
  EXPECT_TRUE(term.Shows("2 pages written to C:QF50TST.GPX.")) << term.Dump();
  auto moved = GpxPositions("QF50TST.GPX");
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_LT(DistanceMetres(moved[0].first, moved[0].second, trueLat, trueLon), 0.01);

  term.Type("1");
  term.Push({kEnter, kTab, kTab, kTab, kEnter, kEnter});  // Clear
  CalibrateTds(ctx);
  EXPECT_FALSE(FileExists("QF50OFFS.TST")) << term.Dump();

  // Replacing the file, now without offsets, puts the buoy back where its TDs say.
  term.Push({kEnter, kEnter, kEnter});
  ExportWaypoints(ctx);
  auto plain = GpxPositions("QF50TST.GPX");
  ASSERT_EQ(plain.size(), 2u);
  const GeoPoint buoyGps = Wgs72ToWgs84({27.6, 82.85});
  EXPECT_LT(DistanceMetres(plain[0].first, plain[0].second, buoyGps.latitude, buoyGps.longitude),
            0.05);
}

TEST_F(FilesCommands, CalibrateFromSeveralSpotsFitsThemAll) {
  WriteBook({Typed("BUOY", 27.6, 82.85), Typed("REEF", 27.74, 82.91), Typed("LEDGE", 27.8, 83.0)});
  // Each spot is really 150 m north of where its TDs say; typed as DDMM.mmmm from a GPS.
  auto ddmm = [](double degrees) {
    char text[24];
    std::snprintf(text, sizeof text, "%.4f",
                  std::floor(degrees) * 100 + (degrees - std::floor(degrees)) * 60);
    return std::string(text);
  };
  const double spots[][2] = {{27.6, 82.85}, {27.74, 82.91}, {27.8, 83.0}};
  for (int i = 0; i < 3; ++i) {
    const GeoPoint gps = Wgs72ToWgs84({spots[i][0] + 150.0 / 111000, spots[i][1]});
    term.Type(std::to_string(i + 1));
    term.Push(Key::kEnter);
    term.Type(ddmm(gps.latitude));
    term.Push(Key::kEnter);
    term.Type(ddmm(gps.longitude));
    if (i < 2) {
      // Tab past OK, Clear Offsets and Cancel to Another Spot.
      term.Push({kTab, kTab, kTab, kTab, kEnter});
    } else {
      term.Push(Key::kEnter);
    }
  }
  term.Push({kEnter, kEnter});  // Keep, then the closing alert
  CalibrateTds(ctx);
  EXPECT_TRUE(term.Shows("kept in C:QF50OFFS.TST:")) << term.Dump();
  OffsetsFile kept = ReadTdOffsets(dos, OffsetsFileName(config));
  ASSERT_EQ(kept.kind, OffsetsFile::kSet) << term.Dump();
  EXPECT_EQ(kept.note, "3 known spots, their mean");
  // Nearly the same offsets at every spot: each one left out lands within metres.
  EXPECT_GE(kept.expectedMetres, 0);
  EXPECT_LT(kept.expectedMetres, 20);
  const WaypointRecord buoy = PageOnDisk(2);
  const GeoPoint truth = Wgs84ToWgs72(Wgs72ToWgs84({27.6 + 150.0 / 111000, 82.85}));
  const ExactTds tds = *ExactPositionToTd(triplet, truth.latitude, truth.longitude);
  EXPECT_NEAR(kept.offsets.td1, buoy.td1 - tds.td1, 0.02);
}

// From File: the spots of a CSV file, TDs or a page number with the true position, fitted and
// reported as typed spots are. The box below the buttons (Down) fits them after the land-path
// delays, and the offsets file says so.
TEST_F(FilesCommands, CalibrateFromAFileOfSpots) {
  WriteBook({Typed("BUOY", 27.6, 82.85), Typed("REEF", 27.74, 82.91), Typed("LEDGE", 27.8, 83.0)});
  // Each spot 150 m north of where its TDs say, on WGS 84 as from a GPS.
  std::string csv = "name,page,td1,td2,latitude,longitude,triplet\n";
  for (int i = 0; i < 3; ++i) {
    const WaypointRecord p = PageOnDisk(i + 2);
    const GeoPoint gps = Wgs72ToWgs84(
        {double(UnpackDms(p.latitude)) + 150.0 / 111000, double(UnpackDms(p.longitude))});
    char row[160];
    // The first by its page, the others by their TDs.
    std::snprintf(row, sizeof row, "SPOT %d,%s,%s,%.9f,%.9f,7980WY\n", i + 1, i == 0 ? "1" : "",
                  i == 0 ? "," : (std::to_string(p.td1) + "," + std::to_string(p.td2)).c_str(),
                  gps.latitude, -gps.longitude);
    csv += row;
  }
  csv += "ELSEWHERE,,13970,25010,41.2,-70,9960WX\n";
  Save("SPOTS.CSV", csv);
  for (const bool landPath : {false, true}) {
    term.Type("1");
    term.Push(Key::kEnter);
    if (landPath)  // to OK, Down to the box, Space; back along the Tab order to From File
      term.Push({kTab, kTab, kDown, Event::Char(' '), kBackTab, kEnter});
    else  // Tab past OK, Clear Offsets, Cancel and Another Spot to From File
      term.Push({kTab, kTab, kTab, kTab, kTab, kTab, kEnter});
    term.Type("SPOTS.CSV");
    term.Push({kEnter, kEscape});  // the name, then Cancel at the report: nothing is kept
    CalibrateTds(ctx);
    EXPECT_TRUE(term.Shows("SPOT 1")) << term.Dump();
    EXPECT_TRUE(term.Shows("1 row on other triplets passed over")) << term.Dump();
    EXPECT_TRUE(term.Shows("expected error")) << term.Dump();
    EXPECT_FALSE(FileExists("QF50OFFS.TST"));

    term.Type("1");
    term.Push(Key::kEnter);
    if (landPath)
      term.Push({kTab, kTab, kDown, Event::Char(' '), kBackTab, kEnter});
    else
      term.Push({kBackTab, kEnter});
    term.Type("SPOTS.CSV");
    term.Push({kEnter, kEnter, kEnter});  // the name, Keep, then the closing alert
    CalibrateTds(ctx);
    EXPECT_TRUE(term.Shows("kept in C:QF50OFFS.TST:")) << term.Dump();
    OffsetsFile kept = ReadTdOffsets(dos, OffsetsFileName(config));
    ASSERT_EQ(kept.kind, OffsetsFile::kSet) << term.Dump();
    EXPECT_EQ(kept.note, "3 known spots, their mean");
    EXPECT_EQ(kept.model.coast, landPath);
    EXPECT_LT(kept.expectedMetres, 20) << landPath;
    ASSERT_EQ(ClearTdOffsets(dos, OffsetsFileName(config)), DosStatus::kOk);
  }
}

// A file that cannot be used is named with its line and the reason, and the offsets are as they
// were. Each case on a terminal of its own: the input ends at the report.
struct SpotsFileCase {
  const char* text;  // nullptr: no such file
  const char* shown;
};

class CalibrateFromAFile : public FilesCommands,
                           public ::testing::WithParamInterface<SpotsFileCase> {};

TEST_P(CalibrateFromAFile, RefusesWhatItCannotUse) {
  WriteBook({Typed("BUOY", 27.6, 82.85)});
  if (GetParam().text) Save("SPOTS.CSV", GetParam().text);
  term.Type("1");
  term.Push(Key::kEnter);
  term.Push({kBackTab, kEnter});  // From File, back from the latitude
  term.Type("SPOTS.CSV");
  term.Push(Key::kEnter);
  CalibrateTds(ctx);
  EXPECT_TRUE(term.Shows(GetParam().shown)) << term.Dump();
  EXPECT_FALSE(FileExists("QF50OFFS.TST"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CalibrateFromAFile,
    ::testing::Values(
        SpotsFileCase{nullptr, "SPOTS.CSV is not there."},
        SpotsFileCase{"name,td1,td2\nA,12454.8,47020.9\n", "line 1 names no latitude"},
        SpotsFileCase{"name,td1,td2,lat,lon\nA,1,2,27.6,-82.85\nB,12454.8,47020.9,95,-88\n",
                      "line 3: \"95\" is beyond 90"},
        SpotsFileCase{"name,page,lat,lon\nA,9,27.6,-82.85\n", "line 2: the book has no page"},
        SpotsFileCase{"name,td1,td2,lat,lon,triplet\nA,13970,25010,41.2,-70,9960WX\n",
                      "holds no spot on this book's triplet"},
        SpotsFileCase{"name,td1,td2,lat,lon\nNEAR,12454.8,47020.9,27.6,-82.85\n"
                      "FAR,12454.8,47020.9,60,10\n",
                      "No offsets were fitted: the spot FAR lies outside"}));

// Offsets fitted after the land-path delays are not taken by an export without them.
TEST_F(FilesCommands, ExportRefusesOffsetsOfTheOtherModel) {
  WriteBook({Typed("BUOY", 27.6, 82.85)});
  ASSERT_EQ(
      WriteTdOffsets(dos, OffsetsFileName(config), {0.5, -0.5}, "spots", 30, {true, coast::kLand}),
      DosStatus::kOk);
  term.Push({kEscape});
  ExportWaypoints(ctx);
  EXPECT_TRUE(term.Shows("+0.50 / -0.50 us (land-path)")) << term.Dump();
  term.Push({kEnter, kEnter});
  ExportWaypoints(ctx);
  EXPECT_TRUE(term.Shows("Nothing was exported: the book's TD offsets")) << term.Dump();
  EXPECT_FALSE(FileExists("QF50TST.GPX"));
}

TEST_F(FilesCommands, ExportAsCsvOfStoredPositions) {
  WriteBook({ByTds("LEDGE", 27.87, 83.09)});
  // Format CSV (Down, Space), positions As stored (Tab, Down, Space), then OK.
  term.Push({kDown, Event::Char(' '), kTab, kDown, Event::Char(' '), kTab, kEnter});
  ExportWaypoints(ctx);
  ASSERT_TRUE(FileExists("QF50TST.CSV")) << term.Dump();
  std::vector<uint8_t> bytes = ReadBytes("QF50TST.CSV");
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find(",stored,as stored\r\n"), std::string::npos) << text;
  EXPECT_TRUE(term.Shows("position: 0.0 m.")) << term.Dump();
}

TEST_F(FilesCommands, ExportLeavesOutPagesFlaggedCUnlessTheBoxIsTicked) {
  WaypointRecord secret = Typed("SECRET", 27.6, 82.6);
  secret.flags = "C    ";
  WriteBook({Typed("REEF", 27.5, 82.5), secret});
  term.Push({kEnter, kEnter});
  ExportWaypoints(ctx);
  EXPECT_TRUE(term.Shows("1 page written to C:QF50TST.GPX.")) << term.Dump();
  EXPECT_TRUE(term.Shows("1 page flagged C (not to be charted) was left out.")) << term.Dump();
  EXPECT_EQ(GpxPositions("QF50TST.GPX").size(), 1u);

  // The box sits below the positions: Tab, Down, Down, Space ticks it; Enter there accepts.
  term.Push({kTab, kDown, kDown, Event::Char(' '), kEnter, kEnter, kEnter});
  ExportWaypoints(ctx);
  EXPECT_TRUE(term.Shows("2 pages written to C:QF50TST.GPX.")) << term.Dump();
  EXPECT_EQ(GpxPositions("QF50TST.GPX").size(), 2u);
}

TEST_F(FilesCommands, ExportLessTheLandPathDelays) {
  WriteBook({ByTds("REEF", 30.0, 88.5)});
  // The second box below the positions: Tab, Down three times, Space ticks it.
  term.Push({kTab, kDown, kDown, kDown, Event::Char(' '), kEnter, kEnter});
  ExportWaypoints(ctx);
  EXPECT_TRUE(term.Shows("Positions less the land-path delays from the coast.")) << term.Dump();
  std::vector<uint8_t> bytes = ReadBytes("QF50TST.GPX");
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("<qf:position>exact with land-path delays</qf:position>"), std::string::npos)
      << text;
}

TEST_F(FilesCommands, ExportNeverReplacesTheBookItselfNorAnotherFileOfTheProgram) {
  WriteBook({Typed("HOME", 27.78, 82.79)});
  const std::vector<uint8_t> before = ReadBytes(BookFile());
  Save("QF50CNFG.PMS", "configuration");
  const std::pair<const char*, const char*> cases[] = {
      {"C:qf50book.tst", "C:QF50BOOK.TST belongs to the book itself:"},
      {"C:qf50cnfg.pms", "C:QF50CNFG.PMS is the configuration file:"},
      {"C:QF50BOOK.OLD", "C:QF50BOOK.OLD is a book:"},
  };
  for (const auto& [name, alert] : cases) {
    term.Push({kTab, kTab});
    // The field holds the name of the last export.
    for (int i = 0; i < 20; ++i) term.Push(Key::kBackspace);
    term.Type(name);
    term.Push({kEnter, kEnter});
    ExportWaypoints(ctx);
    EXPECT_TRUE(term.Shows(alert)) << term.Dump();
  }
  EXPECT_EQ(ReadBytes(BookFile()), before);
  const std::vector<uint8_t> config = ReadBytes("QF50CNFG.PMS");
  EXPECT_EQ(std::string(config.begin(), config.end()), "configuration");
}

TEST_F(FilesCommands, ImportNamesWhatItLeftOutAndRefusesADamagedFile) {
  WriteBook({Typed("HOME", 27.78, 82.79)});
  Save("SPOTS.CSV",
       "name,lat,lon,comment\r\nWRECK,27.7,-82.9,tug\r\nFAR,60,10,\r\n"
       "A LONG WAY FROM HOME WATERS,60,11,\r\n");
  term.Type("SPOTS.CSV");
  term.Push({kEnter, kEnter});
  ImportWaypointFile(ctx);
  EXPECT_TRUE(term.Shows("1 of 3 waypoints added to C:QF50BOOK.TST.")) << term.Dump();
  EXPECT_TRUE(term.Shows("FAR (line 3): outside the coverage")) << term.Dump();
  // A line too long for the box goes on indented like the others.
  int row = 1;
  while (row < kScreenRows && term.Row(row).find("A LONG WAY FROM HOME") == std::string::npos)
    ++row;
  EXPECT_EQ(term.Text(row + 1, 9, 15), " 1000 nm from t") << term.Dump();
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"HOME", "WRECK"}));

  const std::vector<uint8_t> before = ReadBytes(BookFile());
  Save("BAD.GPX", "<gpx>\n<wpt lat=\"27.7\" lon=\"-82.9\">\n<name>X\n</gpx>\n");
  term.Type("bad.gpx");
  term.Push({kEnter, kEnter});
  ImportWaypointFile(ctx);
  EXPECT_TRUE(term.Shows("BAD.GPX was refused:")) << term.Dump();
  EXPECT_TRUE(term.Shows("line 4: damaged XML")) << term.Dump();
  EXPECT_EQ(ReadBytes(BookFile()), before);
}

TEST_F(FilesCommands, ImportWithTheLandPathDelays) {
  WriteBook({Typed("HOME", 27.78, 82.79)});
  Save("SPOTS.CSV", "name,lat,lon\r\nWRECK,30.0,-88.5\r\n");
  term.Type("SPOTS.CSV");
  term.Push({kEnter, kEnter});
  ImportWaypointFile(ctx);
  EXPECT_FALSE(term.EverShown("delays from the coast")) << term.Dump();
  // The box below the name: Down, Space ticks it, Enter accepts. Tab leaves the focus alone.
  term.Type("SPOTS.CSV");
  term.Push({kTab, kDown, Event::Char(' '), kEnter, kEnter});
  ImportWaypointFile(ctx);
  EXPECT_TRUE(term.Shows("TDs with the land-path delays from the coast.")) << term.Dump();
  ASSERT_EQ(PageNames(), (std::vector<std::string>{"HOME", "WRECK", "WRECK"}));
  // What a receiver reads there: the sea-water TDs plus the estimate's corrections.
  auto asf = coast::AsfEstimate::Open();
  ASSERT_TRUE(asf) << asf.error().reason;
  const GeoPoint model = Wgs84ToWgs72({30.0, 88.5});
  const std::array<double, 2> c = (*asf)->TdCorrections(triplet, model.latitude, model.longitude);
  EXPECT_GT(std::fabs(c[0]) + std::fabs(c[1]), 0.1);
  EXPECT_NEAR(PageOnDisk(4).td1 - PageOnDisk(3).td1, c[0], 0.01);
  EXPECT_NEAR(PageOnDisk(4).td2 - PageOnDisk(3).td2, c[1], 0.01);
}

}  // namespace
}  // namespace qf
