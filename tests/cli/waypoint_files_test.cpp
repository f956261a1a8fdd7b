// Export and import of waypoint files on small books, read back by gpsbabel where it is
// installed, and the subcommands around them.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "exchange/csv.h"
#include "exchange/datum.h"
#include "exchange/exact_position.h"
#include "exchange/shell_command.h"
#include "exchange/td_offsets.h"
#include "exchange/waypoint_export.h"
#include "exchange/waypoint_fixture.h"
#include "exchange/waypoint_import.h"
#include "loran/formats.h"
#include "platform/text.h"

namespace qf {
namespace {

namespace fs = std::filesystem;

bool HaveGpsbabel() {
  static const bool have = Shell("gpsbabel -V").has_value();
  return have;
}

struct Point {
  std::string name;
  double lat, lon;  // east positive
};

// gpsbabel's reading of a file, as its own CSV (No,Latitude,Longitude,Name,...).
std::vector<Point> ReadByGpsbabel(const std::string& format, const fs::path& file) {
  std::optional<std::string> out =
      Shell("gpsbabel -i " + format + " -f '" + file.string() + "' -o unicsv -F -");
  EXPECT_TRUE(out) << file;
  auto parsed = ParseCsv(out.value_or(""));
  EXPECT_TRUE(parsed.has_value()) << parsed.error().reason;
  const std::vector<CsvRecord> rows = parsed ? *parsed : std::vector<CsvRecord>{};
  std::vector<Point> points;
  if (rows.empty()) return points;
  const auto& h = rows[0].fields;
  auto at = [&](const char* name) {
    return size_t(std::find(h.begin(), h.end(), name) - h.begin());
  };
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& f = rows[r].fields;
    points.push_back(
        {f.at(at("Name")), std::stod(f.at(at("Latitude"))), std::stod(f.at(at("Longitude")))});
  }
  return points;
}

class WaypointFiles : public WaypointBookTest {
 public:
  struct Exported : ExportSummary {
    std::string text;  // the file
  };
  Exported Export(ExportFormat format, TdOffsets offsets = {}) {
    Book b(ctx);
    EXPECT_TRUE(b.OpenBook(Book::Access::kRead, Book::Notes::kYes).ok());
    Exported e;
    EXPECT_TRUE(ExportBook(b, triplet, {format, PositionChoice::kExact, offsets}, e, [&](auto s) {
                  e.text += s;
                  return true;
                }).ok());
    return e;
  }

  struct Outcome {
    int status;
    std::string out, err;
  };
  static Outcome Cli(std::vector<std::string> args) {
    std::vector<const char*> argv = {"quillfin"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Outcome o;
    o.status = cli::RunCommandLine(int(argv.size()), argv.data()).value_or(-1);
    o.out = ::testing::internal::GetCapturedStdout();
    o.err = ::testing::internal::GetCapturedStderr();
    return o;
  }
  std::string BookPath() const { return (dir / BookFile()).string(); }
};

// Where an exported page lands: the model's position on WGS 84.
GeoPoint Gps(double latitude, double longitudeWest) {
  return Wgs72ToWgs84({latitude, longitudeWest});
}

std::vector<pugi::xml_node> Waypoints(const pugi::xml_document& doc) {
  std::vector<pugi::xml_node> w;
  for (pugi::xml_node n : doc.child("gpx").children("wpt")) w.push_back(n);
  return w;
}

TEST_F(WaypointFiles, PagesFlaggedCAreLeftOutUnlessAsked) {
  WaypointRecord secret = Typed("SECRET", 27.6, 82.6), mine = Typed("MINE", 27.7, 82.7),
                 third = Typed("THIRD FLAG", 27.8, 82.8);
  secret.flags = "C    ";
  mine.flags = " c   ";
  third.flags = "  C  ";  // only Flag1 and Flag2 say it
  WriteBook({Typed("REEF", 27.5, 82.5), secret, mine, third});

  Exported s = Export(ExportFormat::kCsv);
  EXPECT_EQ(s.written, 2);
  EXPECT_EQ(s.uncharted, 2);
  EXPECT_EQ(s.text.find("SECRET"), std::string::npos) << s.text;
  EXPECT_NE(s.text.find("THIRD FLAG"), std::string::npos) << s.text;
  {
    Book b(ctx);
    ASSERT_TRUE(b.OpenBook(Book::Access::kRead, Book::Notes::kYes).ok());
    ExportOptions all{ExportFormat::kCsv, PositionChoice::kExact, {}};
    all.includeUncharted = true;
    ASSERT_TRUE(ExportBook(b, triplet, all, s, [](auto) { return true; }).ok());
    EXPECT_EQ(s.written, 4);
    EXPECT_EQ(s.uncharted, 0);
  }

  Outcome o = Cli({"export", BookPath()});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("2 pages flagged C (not to be charted) left out; --include-uncharted"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(o.out.find("SECRET"), std::string::npos);
  o = Cli({"export", "--include-uncharted", BookPath()});
  EXPECT_NE(o.out.find("SECRET"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("flagged C"), std::string::npos) << o.err;
}

TEST_F(WaypointFiles, GpxHoldsEastPositiveExactPositionsAndEscapedNames) {
  WaypointRecord odd = Typed("FISH & <CHIPS> caf\x82", 27.5, 82.5);
  odd.structureType = 9;
  WaypointRecord unsolved = Typed("STALE TDS", 27.6, 82.7);
  unsolved.td1 = 1;  // below the coding delay: no crossing
  WaypointRecord nothing = Page("NOWHERE");
  WriteBook({odd, ByTds("BY TDS", 27.75, 82.95), unsolved, nothing});

  const Exported s = Export(ExportFormat::kGpx);
  EXPECT_EQ(s.written, 3);
  EXPECT_EQ(s.unsolved, 1);
  EXPECT_EQ(s.leftOut, std::vector<int>{4});
  EXPECT_NE(s.text.find("FISH &amp; &lt;CHIPS&gt; caf\xC3\xA9"), std::string::npos) << s.text;

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(s.text.c_str()));
  auto w = Waypoints(doc);
  ASSERT_EQ(w.size(), 3u);
  // The book's 82 30' west is -82.5 in the file, on WGS 84.
  EXPECT_NEAR(w[0].attribute("lon").as_double(), -Gps(27.5, 82.5).longitude, 1e-6);
  EXPECT_NEAR(w[0].attribute("lat").as_double(), Gps(27.5, 82.5).latitude, 1e-6);
  EXPECT_STREQ(w[0].child_value("sym"), "Wreck");
  // The page typed as TDs lands on the place the TDs came from, not on the closed form's fix.
  const GeoPoint byTds = Gps(27.75, 82.95);
  EXPECT_LT(DistanceMetres(w[1].attribute("lat").as_double(), -w[1].attribute("lon").as_double(),
                           byTds.latitude, byTds.longitude),
            0.01);
  EXPECT_STREQ(w[1].child("extensions").child_value("qf:datum"), "WGS 84");
  EXPECT_GT(s.largestShiftMetres, 1);
  EXPECT_STREQ(w[2].child("extensions").child_value("qf:position"), "stored: TDs do not solve");
  EXPECT_STREQ(w[2].child("extensions").child_value("qf:datum"), "as stored");
  EXPECT_NEAR(w[2].attribute("lon").as_double(), -82.7, 1e-6);
}

TEST(CsvText, QuotesWhatNeedsItAndSplitsMinutesWithoutSixty) {
  ExportedPage p;
  p.page = 7;
  p.record.name = FitText("SAY \"HI\", BOB", 20);
  p.record.comments = FitText("line one", 30);
  p.record.flags = " H   ";
  p.latitude = 27.99999999999;
  p.longitude = 82.5;
  p.found = Found::kExact;
  const std::string text = CsvText({p});
  EXPECT_EQ(
      text.substr(text.find("\r\n") + 2),
      "7,\"SAY \"\"HI\"\", BOB\",28.000000000,-82.500000000,2800.0000,-8230.0000,0,0,,, H   ,0,"
      "line one,,exact,WGS 84\r\n");
}

TEST(CsvText, CellsASpreadsheetWouldRunAreGuardedAndReadBackAsTheyWere) {
  struct Case {
    const char* name;
    const char* cell;  // as written
  };
  const Case cases[] = {
      {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
      {"+1 REEF", "'+1 REEF"},
      {"-EAST LEDGE", "'-EAST LEDGE"},
      {"-12.5", "-12.5"},  // a number stays one
      {"@SUM(A1)", "'@SUM(A1)"},
      {"'=QUOTED", "''=QUOTED"},
      {"'PLAIN", "'PLAIN"},
      {"REEF", "REEF"},
  };
  for (const Case& c : cases) {
    ExportedPage p;
    p.page = 1;
    p.record.name = FitText(c.name, 20);
    p.latitude = 27.5;
    p.longitude = 82.5;
    p.found = Found::kExact;
    const std::string text = CsvText({p});
    EXPECT_NE(text.find("\r\n1," + std::string(c.cell) + ","), std::string::npos) << text;
    EXPECT_NE(CsvText({p}, true).find("\r\n1," + std::string(c.name) + ","), std::string::npos);
    auto back = ReadWaypointFile(text);
    ASSERT_TRUE(back.has_value()) << back.error().Message();
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ((*back)[0].name, c.name);
  }
}

TEST_F(WaypointFiles, ALargeBookComesOutInPageOrderAsEachPageAlone) {
  // More pages than one block, some without any position, solved on every core.
  std::vector<WaypointRecord> pages;
  for (int i = 0; i < 5000; ++i)
    pages.push_back(i % 997 == 5
                        ? Page("NOWHERE")
                        : ByTds("P" + std::to_string(i), 27 + i % 50 / 50.0, 82 + i / 50 / 100.0));
  WriteBook(pages);
  for (ExportFormat format : {ExportFormat::kGpx, ExportFormat::kCsv}) {
    std::vector<ExportedPage> alone;
    for (size_t i = 0; i < pages.size(); ++i) {
      ExportedPage p;
      p.page = int(i) + 1;
      p.record = pages[i];
      if (PositionPage(triplet, PositionChoice::kExact, {}, p)) alone.push_back(p);
    }
    const Exported e = Export(format);
    EXPECT_EQ(e.written, int(alone.size()));
    EXPECT_EQ(e.leftOut, (std::vector<int>{6, 1003, 2000, 2997, 3994, 4991}));
    EXPECT_TRUE(e.text == (format == ExportFormat::kGpx ? GpxText(alone) : CsvText(alone)));
  }
}

TEST_F(WaypointFiles, GpsbabelReadsBothFormatsBack) {
  if (!HaveGpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
  WriteBook({Typed("FISH & <CHIPS> caf\x82", 27.5, 82.5), ByTds("BY, \"TDS\"", 27.75, 82.95),
             Typed("JOHNS PASS", 27.78, 82.79)});
  const std::vector<std::string> names = {"FISH & <CHIPS> caf\xC3\xA9", "BY, \"TDS\"",
                                          "JOHNS PASS"};
  for (ExportFormat format : {ExportFormat::kGpx, ExportFormat::kCsv}) {
    const bool gpx = format == ExportFormat::kGpx;
    std::string text = Export(format).text;
    std::vector<Point> read =
        ReadByGpsbabel(gpx ? "gpx" : "unicsv", Save(gpx ? "out.gpx" : "out.csv", text));
    pugi::xml_document doc;
    if (gpx) doc.load_string(text.c_str());
    ASSERT_EQ(read.size(), names.size()) << text;
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(read[i].name, names[i]);
      if (gpx) {
        EXPECT_NEAR(read[i].lat, Waypoints(doc)[i].attribute("lat").as_double(), 1e-6);
        EXPECT_NEAR(read[i].lon, Waypoints(doc)[i].attribute("lon").as_double(), 1e-6);
      }
    }
    EXPECT_NEAR(read[0].lon, -Gps(27.5, 82.5).longitude, 1e-6);
    EXPECT_NEAR(read[1].lat, Gps(27.75, 82.95).latitude, 1e-6);
    EXPECT_NEAR(read[1].lon, -Gps(27.75, 82.95).longitude, 1e-6);
  }
}

TEST_F(WaypointFiles, OffsetsFromAKnownSpotMoveEveryPageAndClearingRestoresThem) {
  WriteBook(
      {Typed("BUOY", 27.6, 82.85), Typed("REEF", 27.74, 82.91), ByTds("LEDGE", 27.87, 83.09)});
  const Exported plain = Export(ExportFormat::kGpx);

  // The buoy is really 150 m further north than its TDs say.
  const double trueLat = 27.6 + 150.0 / 111000, trueLon = double(UnpackDms(PackPosition(82.85)));
  ExactTds truth = *ExactPositionToTd(triplet, trueLat, trueLon);
  WaypointRecord buoy = Typed("BUOY", 27.6, 82.85);
  const std::string name = OffsetsFileName(config);
  ASSERT_EQ(WriteTdOffsets(dos, name, {buoy.td1 - truth.td1, buoy.td2 - truth.td2}, "page 1"),
            DosStatus::kOk);
  OffsetsFile file = ReadTdOffsets(dos, name);
  ASSERT_EQ(file.kind, OffsetsFile::kSet);
  EXPECT_EQ(file.note, "page 1");

  const Exported moved = Export(ExportFormat::kGpx, file.offsets);
  pugi::xml_document a, b;
  a.load_string(plain.text.c_str());
  b.load_string(moved.text.c_str());
  auto before = Waypoints(a), after = Waypoints(b);
  ASSERT_EQ(after.size(), 3u);
  const GeoPoint trueGps = Gps(trueLat, trueLon);
  EXPECT_LT(
      DistanceMetres(after[0].attribute("lat").as_double(), -after[0].attribute("lon").as_double(),
                     trueGps.latitude, trueGps.longitude),
      0.01);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_GT(DistanceMetres(
                  before[i].attribute("lat").as_double(), -before[i].attribute("lon").as_double(),
                  after[i].attribute("lat").as_double(), -after[i].attribute("lon").as_double()),
              50)
        << i;
    EXPECT_STREQ(after[i].child("extensions").child_value("qf:position"), "exact with TD offsets");
  }

  ASSERT_EQ(ClearTdOffsets(dos, name), DosStatus::kOk);
  EXPECT_EQ(ReadTdOffsets(dos, name).kind, OffsetsFile::kNone);
  EXPECT_EQ(Export(ExportFormat::kGpx, ReadTdOffsets(dos, name).offsets).text, plain.text);

  Save("QF50OFFS.TST", "td1 = 0.5\r\n");
  EXPECT_EQ(ReadTdOffsets(dos, name).kind, OffsetsFile::kDamaged);
}

TEST_F(WaypointFiles, ImportAddsWhatTheTripletCoversAndNamesTheRest) {
  WriteBook({Typed("HOME", 27.78, 82.79)});
  const std::string gpx =
      "<?xml version=\"1.0\"?>\n"
      "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
      "  <wpt lat=\"27.61234567\" lon=\"-82.84567891\"><name>A VERY LONG NAME FOR A BUOY "
      "caf\xC3\xA9</name>\n"
      "    <cmt>green can</cmt><desc>lit, 4 s</desc><sym>Navigation aid</sym></wpt>\n"
      "  <wpt lat=\"-33.85\" lon=\"151.2\"><name>SYDNEY</name></wpt>\n"
      "  <wpt lat=\"27.9\" lon=\"-83.1\"><name>LEDGE</name><desc>only a desc</desc></wpt>\n"
      // The same text as cmt and desc: no notes for a short one, notes for one the comments cut.
      "  <wpt lat=\"27.7\" lon=\"-82.9\"><name>TWICE</name><cmt>tug</cmt><desc>tug</desc></wpt>\n"
      "  <wpt lat=\"27.8\" lon=\"-82.9\"><name>LONG</name><cmt>upright tug in 40 ft, bow to the "
      "north</cmt><desc>upright tug in 40 ft, bow to the north</desc></wpt>\n"
      "</gpx>\n";
  auto waypoints = ReadWaypointFile(gpx);
  ASSERT_TRUE(waypoints.has_value()) << waypoints.error().Message();
  Book b(ctx);
  ASSERT_TRUE(b.OpenBook(Book::Access::kWrite, Book::Notes::kYes).ok());
  ImportSummary summary;
  ASSERT_TRUE(ImportWaypoints(b, triplet, *waypoints, summary).ok());
  b.Close();

  EXPECT_EQ(summary.added, 4);
  ASSERT_EQ(summary.leftOut.size(), 1u);
  EXPECT_EQ(summary.leftOut[0].rfind("SYDNEY (line 5): outside the coverage", 0), 0u)
      << summary.leftOut[0];
  EXPECT_EQ(PageNames(),
            (std::vector<std::string>{"HOME", "A VERY LONG NAME FOR", "LEDGE", "TWICE", "LONG"}));
  WaypointRecord buoy = PageOnDisk(3);
  EXPECT_EQ(Trim(buoy.comments), "green can");
  EXPECT_EQ(buoy.structureType, 8);
  EXPECT_EQ(buoy.triplet, "7980WY");
  EXPECT_EQ(Trim(NotesOnDisk(buoy.notesRecord).notesText), "lit, 4 s");
  // The file's position is on WGS 84, the TDs on the model's WGS 72.
  auto fix = ExactTdToPosition(triplet, buoy.td1, buoy.td2);
  ASSERT_TRUE(fix);
  const GeoPoint gps = Gps(fix->latitude, fix->longitude);
  EXPECT_LT(DistanceMetres(gps.latitude, gps.longitude, 27.61234567, 82.84567891), 1);
  EXPECT_EQ(Trim(PageOnDisk(4).comments), "only a desc");
  EXPECT_EQ(PageOnDisk(4).notesRecord, 0);
  EXPECT_EQ(PageOnDisk(5).notesRecord, 0);
  WaypointRecord cut = PageOnDisk(6);
  EXPECT_EQ(Trim(cut.comments), "upright tug in 40 ft, bow to t");
  EXPECT_EQ(Trim(NotesOnDisk(cut.notesRecord).notesText), "upright tug in 40 ft, bow to the north");
}

// Outside the triplet's coverage a waypoint is left out and the status is 1; forced, it becomes a
// page with the TDs of its position, named on its own line.
TEST_F(WaypointFiles, ImportForcedAddsWaypointsOutsideCoverageAndNamesThem) {
  const std::string file = Save("far.csv", "name,lat,lon\nLEDGE,27.9,-83.1\nSYDNEY,-33.85,151.2\n");
  WriteBook({});
  Outcome o = Cli({"import", file.c_str(), BookPath()});
  EXPECT_EQ(o.status, cli::kExitFailure);
  EXPECT_NE(o.out.find("left out: SYDNEY (line 3): outside the coverage"), std::string::npos)
      << o.out;
  EXPECT_EQ(PageNames(), std::vector<std::string>{"LEDGE"});

  WriteBook({});
  o = Cli({"import", "--force", file.c_str(), BookPath()});
  EXPECT_EQ(o.status, cli::kExitOk) << o.err;
  EXPECT_NE(o.out.find("2 of 2 waypoints added"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("added all the same: SYDNEY (line 3): outside the coverage"),
            std::string::npos)
      << o.out;
  EXPECT_EQ(o.out.find("LEDGE (line 2)"), std::string::npos) << o.out;
  ASSERT_EQ(PageNames(), (std::vector<std::string>{"LEDGE", "SYDNEY"}));
  const GeoPoint model = Wgs84ToWgs72({-33.85, -151.2});
  double td1, td2;
  PositionToTd(triplet, PackDegrees(model.latitude), PackDegrees(model.longitude), td1, td2);
  EXPECT_DOUBLE_EQ(PageOnDisk(3).td1, td1);
  EXPECT_DOUBLE_EQ(PageOnDisk(3).td2, td2);

  // On the way out it keeps the place it came with: wherever its TDs solve, it is not there.
  const std::string out = (dir / "out.csv").string();
  o = Cli({"export", BookPath(), "-o", out.c_str()});
  EXPECT_EQ(o.status, cli::kExitFailure);
  EXPECT_NE(o.err.find("page 2: it or its TDs' solution lies outside the coverage"),
            std::string::npos)
      << o.err;
  const std::vector<uint8_t> bytes = ReadBytes("out.csv");
  const std::string csv(bytes.begin(), bytes.end());
  const size_t sydney = csv.find("SYDNEY");
  ASSERT_NE(sydney, std::string::npos) << csv;
  EXPECT_NE(csv.find("stored: outside the coverage,as stored", sydney), std::string::npos) << csv;
}

TEST_F(WaypointFiles, OwnCsvAndGpxComeBackAsTheSamePages) {
  WaypointRecord wreck = Typed("TUG \"MARY\", 1962", 27.71, 82.93);
  wreck.comments = FitText("upright, 40 ft", 30);
  wreck.structureType = 9;
  WriteBook({wreck, ByTds("LEDGE", 27.87, 83.09)});
  for (const char* name : {"own.csv", "own.gpx"}) {
    ASSERT_EQ(Cli({"export", BookPath(), "-o", (dir / name).string()}).status, cli::kExitOk);
    WriteBook({});
    Outcome o = Cli({"import", (dir / name).string(), BookPath()});
    ASSERT_EQ(o.status, cli::kExitOk) << o.err;
    ASSERT_EQ(PageNames(), (std::vector<std::string>{"TUG \"MARY\", 1962", "LEDGE"})) << name;
    WaypointRecord back = PageOnDisk(2);
    EXPECT_EQ(Trim(back.comments), "upright, 40 ft") << name;
    EXPECT_EQ(back.structureType, 9) << name;
    auto fix = ExactTdToPosition(triplet, PageOnDisk(3).td1, PageOnDisk(3).td2);
    ASSERT_TRUE(fix);
    EXPECT_LT(DistanceMetres(fix->latitude, fix->longitude, 27.87, 83.09), 1) << name;
    WriteBook({wreck, ByTds("LEDGE", 27.87, 83.09)});
  }
}

TEST(ReadWaypointFile, RefusesDamagedAndForeignFilesWithTheLine) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"unclosed GPX", "<?xml version=\"1.0\"?>\n<gpx>\n<wpt lat=\"1\" lon=\"2\">\n</gpx>\n", 4,
       "damaged XML"},
      {"other XML", "<?xml version=\"1.0\"?>\n<kml></kml>\n", 2, "not a GPX file"},
      {"GPX without lon", "<gpx>\n<wpt lat=\"27\"/>\n</gpx>", 2, "no longitude"},
      {"CSV short row", "name,lat,lon\r\nA,27,-82\r\nB,27\r\n", 3, "2 fields"},
      {"CSV bad number", "name,lat,lon\nA,27,-82\nB,north,-82\n", 3, "latitude"},
      {"CSV open quote", "name,lat,lon\n\"A,27,-82\n", 2, "not closed"},
      {"plain text", "hello\nworld\n", 1, "not a GPX or CSV"},
      {"binary", std::string("\x01\x02\n\0\x03", 5), 2, "binary"},
  };
  for (const Case& c : cases) {
    auto waypoints = ReadWaypointFile(c.text);
    ASSERT_FALSE(waypoints.has_value()) << c.what;
    const FileProblem& problem = waypoints.error();
    EXPECT_EQ(problem.line, c.line) << c.what << ": " << problem.Message();
    EXPECT_NE(problem.reason.find(c.reason), std::string::npos) << c.what << ": " << problem.reason;
  }
}

TEST_F(WaypointFiles, GpxWrittenByGpsbabelImportsWithinAMetre) {
  if (!HaveGpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
  WriteBook({});
  const std::vector<Point> known = {{"ALPHA", 27.512345, -82.612345},
                                    {"BRAVO", 28.123456, -83.456789},
                                    {"CHARLIE", 26.987654, -82.234567}};
  std::string csv = "name,lat,lon\n";
  char line[96];
  for (const Point& p : known) {
    std::snprintf(line, sizeof line, "%s,%.6f,%.6f\n", p.name.c_str(), p.lat, p.lon);
    csv += line;
  }
  fs::path in = Save("known.csv", csv), gpx = dir / "known.gpx";
  ASSERT_TRUE(
      Shell("gpsbabel -i unicsv -f '" + in.string() + "' -o gpx -F '" + gpx.string() + "'"));
  Outcome o = Cli({"import", gpx.string(), BookPath()});
  ASSERT_EQ(o.status, cli::kExitOk) << o.err;
  EXPECT_NE(o.out.find("3 of 3 waypoints added"), std::string::npos) << o.out;
  ASSERT_EQ(ControlOnDisk().lastRecord, 4);
  for (size_t i = 0; i < known.size(); ++i) {
    WaypointRecord p = PageOnDisk(int(i) + 2);
    EXPECT_EQ(Trim(p.name), known[i].name);
    auto fix = ExactTdToPosition(triplet, p.td1, p.td2);
    ASSERT_TRUE(fix);
    const GeoPoint gps = Gps(fix->latitude, fix->longitude);
    EXPECT_LT(DistanceMetres(gps.latitude, gps.longitude, known[i].lat, -known[i].lon), 1);
  }
}

// A name a spreadsheet would run goes out with its guard, which gpsbabel carries through both
// ways, and comes back in as it was.
TEST_F(WaypointFiles, GuardedNamesComeBackThroughGpsbabel) {
  if (!HaveGpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
  const std::vector<std::string> names = {"=SUM(A1)", "+1 CALL",  "-RIDGE",
                                          "@HOME",    "'=QUOTED", "-12.5"};
  std::vector<WaypointRecord> pages;
  for (size_t i = 0; i < names.size(); ++i)
    pages.push_back(Typed(names[i], 27.5 + 0.05 * double(i), 82.5 + 0.05 * double(i)));
  WriteBook(pages);
  const fs::path out = dir / "out.csv", back = dir / "back.csv";
  ASSERT_EQ(Cli({"export", BookPath(), "-o", out.string()}).status, cli::kExitOk);
  ASSERT_TRUE(
      Shell("gpsbabel -i unicsv -f '" + out.string() + "' -o unicsv -F '" + back.string() + "'"));
  // What gpsbabel wrote is as safe in a spreadsheet: the guard is still there.
  const std::vector<Point> read = ReadByGpsbabel("unicsv", back);
  ASSERT_EQ(read.size(), names.size());
  for (size_t i = 0; i + 1 < names.size(); ++i) EXPECT_EQ(read[i].name, "'" + names[i]);
  EXPECT_EQ(read.back().name, "-12.5");  // a number needs no guard
  WriteBook({});
  Outcome o = Cli({"import", back.string(), BookPath()});
  ASSERT_EQ(o.status, cli::kExitOk) << o.err;
  EXPECT_EQ(PageNames(), names);
}

// A book exported and imported again, or a file imported twice, gains nothing: a waypoint of
// a page's name (in any case) and TDs is there already; --allow-duplicates adds it anyway.
TEST_F(WaypointFiles, ImportedTwiceAddsNothingTheSecondTime) {
  WriteBook({Typed("HOME", 27.78, 82.79)});
  const std::string gpx = (dir / "back.gpx").string();
  ASSERT_EQ(Cli({"export", BookPath(), "-o", gpx}).status, cli::kExitOk);
  const fs::path csv = Save("new.csv", "name,lat,lon\nReef,27.5,-82.9\nREEF,27.5,-82.9\n");
  struct Step {
    std::vector<std::string> args;
    std::string out;
    int pages;  // in the book after the step
  };
  const Step steps[] = {
      {{"import", gpx, BookPath()},
       "0 of 1 waypoints added to " + BookPath() +
           ", 1 in the book already (--allow-duplicates adds them)\nin the book already: HOME "
           "(line 3)",
       1},
      {{"import", csv.string(), BookPath()}, "1 of 2 waypoints added", 2},  // the same one twice
      {{"import", csv.string(), BookPath()}, "0 of 2 waypoints added", 2},
      {{"import", "--allow-duplicates", csv.string(), BookPath()}, "2 of 2 waypoints added", 4},
  };
  for (const Step& s : steps) {
    Outcome o = Cli(s.args);
    EXPECT_EQ(o.status, cli::kExitOk) << o.err;
    EXPECT_NE(o.out.find(s.out), std::string::npos) << o.out;
    EXPECT_EQ(ControlOnDisk().lastRecord, s.pages + 1) << s.out;
  }
}

TEST_F(WaypointFiles, CommandLineRefusalsLeaveTheBookAndSayWhy) {
  WriteBook({Typed("HOME", 27.78, 82.79)});
  const std::vector<uint8_t> before = ReadBytes(BookFile());
  const fs::path damaged = Save("bad.gpx", "<gpx>\n<wpt lat=\"27\" lon=\"-82\">\n<name>A</gpx>\n");
  const fs::path shortCsv = Save("short.csv", "name,lat,lon\nA,27.5,-82.5\nB,27.6\n");
  const fs::path notABook = Save("QF50BOOK.BAD", std::string(128, 'x'));
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
    const char* absent = nullptr;  // text the message must not hold
  };
  const Case cases[] = {
      {{"import", damaged.string(), BookPath()}, cli::kExitFailure, "line 3"},
      {{"import", shortCsv.string(), BookPath()}, cli::kExitFailure, "line 3: 2 fields"},
      {{"import", shortCsv.string(), (dir / "QF50BOOK.NOT").string()}, cli::kExitFailure, "line 3"},
      {{"export", (dir / "QF50BOOK.NOT").string()}, cli::kExitFailure, "does not exist"},
      // A missing file is missing, not misnamed; one that is there is told what a book is.
      {{"export", (dir / "NOPE.DEM").string()},
       cli::kExitFailure,
       "NOPE.DEM does not exist",
       "named like"},
      {{"export", damaged.string()},
       cli::kExitFailure,
       "bad.gpx is not named like a book: a book is a file named QF50BOOK.xxx, with its notes "
       "QF50NOTE.xxx beside it"},
      {{"export", BookPath(), "-o", (dir / "no/such/dir/out.gpx").string()},
       cli::kExitFailure,
       "cannot be written"},
      {{"export", "--td-offset", "1;2", BookPath()}, cli::kExitUsage, "--td-offset"},
      {{"export", "--format", "kml", BookPath()}, cli::kExitUsage, "kml"},
      // The output may not replace the book it is read from, nor its notes (not made yet, and
      // named in lower case).
      {{"export", BookPath(), "-o", BookPath()}, cli::kExitFailure, "belongs to the book"},
      {{"export", BookPath(), "-o", (dir / "qf50note.tst").string()},
       cli::kExitFailure,
       "belongs to the book"},
      {{"export", BookPath(), "-o", dir.string()}, cli::kExitFailure, "cannot be written: "},
      {{"export", notABook.string()},
       cli::kExitFailure,
       "QF50BOOK.BAD is not a Quillfin data book.",
       "Data File"},
      {{"import", dir.string(), BookPath()}, cli::kExitFailure, "cannot be read", "empty"},
      {{"import", (dir / "none.gpx").string(), BookPath()}, cli::kExitFailure, "is not there"},
      // Offsets are for solving TDs: stored positions neither take nor mention them.
      {{"export", "--positions", "stored", "--td-offset", "1,2", BookPath(), "-o",
        (dir / "stored.gpx").string()},
       cli::kExitOk,
       "1 pages written with their stored positions",
       "TD offsets"},
  };
  for (const Case& c : cases) {
    Outcome o = Cli(c.args);
    EXPECT_EQ(o.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    if (c.absent) {
      EXPECT_EQ(o.err.find(c.absent), std::string::npos) << o.err;
    }
  }
  EXPECT_EQ(ReadBytes(BookFile()), before);
  EXPECT_FALSE(FileExists("qf50note.tst"));

  // A notes file that cannot be opened is named as such, by its path.
  fs::create_directory(dir / "QF50NOTE.TST");
  const fs::path good = Save("good.csv", "name,lat,lon\nA,27.5,-82.5\n");
  Outcome notes = Cli({"import", good.string(), BookPath()});
  EXPECT_EQ(notes.status, cli::kExitFailure);
  EXPECT_NE(notes.err.find((dir / "QF50NOTE.TST").string() + " cannot be opened: "),
            std::string::npos)
      << notes.err;
  EXPECT_EQ(notes.err.find("  "), std::string::npos) << notes.err;
  fs::remove(dir / "QF50NOTE.TST");

  Outcome help = Cli({"export", "--help"});
  EXPECT_EQ(help.status, cli::kExitOk);
  EXPECT_NE(help.out.find("--positions"), std::string::npos) << help.out;
  Outcome top = Cli({"--help"});
  EXPECT_NE(top.out.find("import"), std::string::npos) << top.out;

  Outcome csv = Cli({"export", BookPath(), "-o", (dir / "out.csv").string()});
  EXPECT_EQ(csv.status, cli::kExitOk) << csv.err;
  EXPECT_EQ(ReadBytes("out.csv").at(0), 'p');  // the CSV header, chosen by the name
}

// A reef off Mississippi as a receiver recorded it on 7980 W/Y, and where it lies (WGS 84).
TEST_F(WaypointFiles, LandPathDelaysOutAndBack) {
  WaypointRecord reef = Page("FH-9 CULVERTS A");
  reef.td1 = 12227.0;
  reef.td2 = 47082.2;
  WriteBook({reef});
  const double lat = 30.2650500, lon = -88.8980500;
  const std::string gpx = (dir / "reef.gpx").string();
  double miss[2];
  for (int coast = 0; coast < 2; ++coast) {
    std::vector<std::string> args = {"export", BookPath(), "-o", gpx};
    if (coast) args.insert(args.end(), {"--asf", "coast"});
    Outcome r = Cli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("land-path delays from the coast") != std::string::npos, coast == 1)
        << r.err;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(gpx.c_str()));
    const pugi::xml_node w = Waypoints(doc).at(0);
    EXPECT_STREQ(w.child("extensions").child_value("qf:position"),
                 coast ? "exact with land-path delays" : "exact");
    miss[coast] =
        DistanceMetres(w.attribute("lat").as_double(), -w.attribute("lon").as_double(), lat, -lon);
  }
  EXPECT_LT(miss[1], miss[0] - 50);

  // The GPS position imported with the same estimate gives back what the receiver read: the
  // very page, so it is taken only as a duplicate.
  Outcome r = Cli({"import", gpx, BookPath(), "--asf", "coast", "--allow-duplicates"});
  ASSERT_EQ(r.status, 0) << r.err;
  const WaypointRecord back = PageOnDisk(3);  // page 2
  EXPECT_NEAR(back.td1, reef.td1, 0.01);
  EXPECT_NEAR(back.td2, reef.td2, 0.01);
}

}  // namespace
}  // namespace qf
