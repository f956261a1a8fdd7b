// quillfin calibrate on the published reef spots off Mississippi (chain 7980).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/run_cli.h"
#include "exchange/csv.h"
#include "exchange/td_offsets.h"
#include "state/book_fixture.h"

namespace qf::cli {
namespace {

class CalibrateCommand : public BookTest {
 public:
  static std::string Spots() {
    std::ifstream in(std::string(QF_SOURCE_DIR) + "/tests/data/known_spots_7980.csv");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteBookOn(const char* secondary2) {
    BookControlRecord c = Control();
    c.secondary2 = secondary2;
    c.lastRecord = 1;
    WriteBook(c, {});
  }
  Outcome Calibrate(const std::string& spots, const char* asf = "none") {
    WriteBytes("spots.csv", std::vector<uint8_t>(spots.begin(), spots.end()));
    const std::string book = Path(BookFile()).string(), file = Path("spots.csv").string();
    return RunWith({"calibrate", "--asf", asf, book.c_str(), file.c_str()});
  }
  struct Row {
    std::string name;
    double before, after, leftOut;
    bool outlier;
  };
  static std::vector<Row> Rows(const std::string& out) {
    std::vector<Row> rows;
    std::istringstream in(out);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line) && line.size() > 40 && line[0] != 'T') {
      Row r;
      r.name = line.substr(0, 40);
      std::istringstream numbers(line.substr(40));
      numbers >> r.before >> r.after >> r.leftOut;
      r.outlier = line.find("not in the fit") != std::string::npos;
      rows.push_back(r);
    }
    return rows;
  }
};

TEST_F(CalibrateCommand, ReefSpotsComeWithinAboutAHundredMetresFromTheOthers) {
  for (const char* pair : {"X", "Y"}) {
    WriteBookOn(pair);
    Outcome o = Calibrate(Spots());
    ASSERT_EQ(o.status, kExitOk) << o.err;
    std::vector<Row> rows = Rows(o.out);
    ASSERT_EQ(rows.size(), 7u) << o.out;
    int outliers = 0;
    for (const Row& r : rows) {
      outliers += r.outlier;
      if (r.outlier) continue;
      EXPECT_GT(r.before, 200) << pair << r.name;
      EXPECT_LT(r.after, r.before) << pair << r.name;
      EXPECT_LT(r.leftOut, 150) << pair << r.name;
    }
    EXPECT_LE(outliers, 1) << o.out;
    EXPECT_NE(o.out.find("7 rows on other triplets passed over"), std::string::npos);
    EXPECT_NE(o.out.find("expected error of exported positions: "), std::string::npos);
    OffsetsFile kept = ReadTdOffsets(dos, OffsetsFileName(config));
    EXPECT_EQ(kept.kind, OffsetsFile::kSet);
    EXPECT_TRUE(kept.offsets.any());
  }
}

// The offsets fitted on what remains after the land-path estimate.
TEST_F(CalibrateCommand, EstimateFirstLeavesTheReefSpotsWithinAboutAHundredMetres) {
  for (const char* pair : {"X", "Y"}) {
    WriteBookOn(pair);
    Outcome o = Calibrate(Spots(), "coast");
    ASSERT_EQ(o.status, kExitOk) << o.err;
    int outliers = 0;
    for (const Row& r : Rows(o.out)) {
      outliers += r.outlier;
      if (!r.outlier) {
        EXPECT_LT(r.leftOut, 200) << pair << r.name;
      }
    }
    EXPECT_LE(outliers, 1) << o.out;
    OffsetsFile kept = ReadTdOffsets(dos, OffsetsFileName(config));
    ASSERT_EQ(kept.kind, OffsetsFile::kSet);
    EXPECT_TRUE(kept.model.coast);
    EXPECT_EQ(kept.model, (OffsetsModel{true, coast::kLand}));
    EXPECT_GT(kept.expectedMetres, 0);
    EXPECT_LT(kept.expectedMetres, 100) << pair << o.out;
    EXPECT_NE(o.out.find("on the land-path estimate"), std::string::npos) << o.out;
  }
}

// Offsets fitted under one model are taken under that model only: an import and an export under
// it bring a waypoint back where it was; under the other the book's offsets would count the
// land's delay twice or not at all, so both refuse, say why and leave everything as it was.
TEST_F(CalibrateCommand, OffsetsAreTakenUnderTheirOwnModelOnly) {
  const std::string waypoint = "name,lat,lon\nMARK,30.05,-88.6\n";
  WriteBytes("mark.csv", std::vector<uint8_t>(waypoint.begin(), waypoint.end()));
  const std::string book = Path(BookFile()).string(), mark = Path("mark.csv").string(),
                    out = Path("out.csv").string();
  for (const char* fitted : {"none", "coast"}) {
    const char* other = std::string(fitted) == "none" ? "coast" : "none";
    WriteBookOn("X");
    ASSERT_EQ(Calibrate(Spots(), fitted).status, kExitOk) << fitted;

    Outcome refused = RunWith({"import", "--asf", other, mark.c_str(), book.c_str()});
    EXPECT_EQ(refused.status, kExitFailure) << fitted;
    EXPECT_NE(refused.err.find("the book's TD offsets were fitted on"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find(std::string("import with --asf ") + fitted), std::string::npos)
        << refused.err;
    refused = RunWith({"export", "--asf", other, book.c_str(), "-o", out.c_str()});
    EXPECT_EQ(refused.status, kExitFailure) << fitted;
    EXPECT_NE(refused.err.find(std::string("export with --asf ") + fitted), std::string::npos)
        << refused.err;
    EXPECT_FALSE(FileExists("out.csv"));

    Outcome in = RunWith({"import", "--asf", fitted, mark.c_str(), book.c_str()});
    ASSERT_EQ(in.status, kExitOk) << in.err;
    EXPECT_NE(in.out.find("their TDs hold the book's TD offsets"), std::string::npos) << in.out;
    Outcome exported = RunWith({"export", "--asf", fitted, book.c_str(), "-o", out.c_str()});
    ASSERT_EQ(exported.status, kExitOk) << exported.err;
    const std::vector<uint8_t> bytes = ReadBytes("out.csv");
    const std::string csv(bytes.begin(), bytes.end());
    Expected<std::vector<CsvRecord>, CsvError> parsed = ParseCsv(csv);
    ASSERT_TRUE(parsed) << parsed.error().reason;
    const std::vector<CsvRecord>& rows = *parsed;
    ASSERT_EQ(rows.size(), 2u) << csv;
    EXPECT_EQ(rows[1].fields.at(1), "MARK");
    // Within 10 cm of the waypoint.
    EXPECT_NEAR(std::stod(rows[1].fields.at(2)), 30.05, 1e-6) << fitted;
    EXPECT_NEAR(std::stod(rows[1].fields.at(3)), -88.6, 1e-6) << fitted;
    std::filesystem::remove(Path("out.csv"));
  }
}

TEST_F(CalibrateCommand, AWrongPositionIsNamedAndLeftOut) {
  WriteBookOn("X");
  // The DISH wreck's latitude mistyped by two minutes, some 3.7 km.
  std::string spots = Spots();
  for (size_t at; (at = spots.find("29.9971500")) != std::string::npos;)
    spots.replace(at, 10, "29.9638167");
  Outcome o = Calibrate(spots);
  ASSERT_EQ(o.status, kExitOk) << o.err;
  for (const Row& r : Rows(o.out)) {
    EXPECT_EQ(r.outlier, r.name.find("DISH Wreck") != std::string::npos) << o.out;
    if (!r.outlier) {
      EXPECT_LT(r.leftOut, 150) << r.name;
    }
  }
  EXPECT_NE(o.out.find("6 known spots, their mean, one left out"), std::string::npos) << o.out;
}

TEST_F(CalibrateCommand, RefusesWhatItCannotUse) {
  WriteBookOn("Y");
  struct Case {
    const char* spots;
    const char* err;
  } cases[] = {
      {"name,td1,td2\nA,12454.8,47020.9\n", "names no latitude and longitude"},
      {"name,td1,td2,lat,lon\nA,12454.8,47020.9,95,-88\n", "line 2: \"95\" is beyond 90"},
      {"name,page,lat,lon\nA,3,29.99,-88.53\n", "the book has no page \"3\""},
      {"triplet,td1,td2,lat,lon\n9960WX,13970,25010,41.2,-70\n", "no spot on the book's triplet"},
      {"name,td1,td2,lat,lon\nA,12454.8,47020.9,29.9926667,-88.5311667\nFAR,12454.8,47020.9,60,"
       "10\n",
       "the spot FAR lies outside the coverage of the triplet"},
  };
  for (const Case& c : cases) {
    Outcome o = Calibrate(c.spots);
    EXPECT_EQ(o.status, kExitFailure) << c.spots;
    EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
  }
  EXPECT_FALSE(FileExists("QF50OFFS.TST"));
}

// A plane keeps its slopes and centre; a file of two offsets (one spot) still reads as before.
TEST_F(CalibrateCommand, OffsetsFileKeepsAPlaneAndReadsTwoOffsetsAsBefore) {
  TdOffsets plane{0.5, -1.25, 0.1, -0.2, 0.3, 0.04, 30.1, 88.6};
  ASSERT_EQ(WriteTdOffsets(dos, "QF50OFFS.TST", plane, "spots"), DosStatus::kOk);
  OffsetsFile read = ReadTdOffsets(dos, "QF50OFFS.TST");
  ASSERT_EQ(read.kind, OffsetsFile::kSet);
  EXPECT_TRUE(read.offsets.plane());
  const TdOffsets at = read.offsets.At(30.6, 88.1);
  EXPECT_NEAR(at.td1, 0.5 + 0.1 * 0.5 - 0.2 * -0.5, 1e-12);
  EXPECT_NEAR(at.td2, -1.25 + 0.3 * 0.5 + 0.04 * -0.5, 1e-12);

  EXPECT_FALSE(read.model.coast);

  const std::string old = "# measured at page 2\r\ntd1 = 1.5\r\ntd2 = -0.25\r\n";
  WriteBytes("QF50OFFS.TST", std::vector<uint8_t>(old.begin(), old.end()));
  read = ReadTdOffsets(dos, "QF50OFFS.TST");
  ASSERT_EQ(read.kind, OffsetsFile::kSet);
  EXPECT_FALSE(read.offsets.plane());
  EXPECT_EQ(read.offsets.At(10, 10).td1, 1.5);
  EXPECT_FALSE(read.model.coast);  // written before offsets named their model: sea water
}

// The model the offsets belong to comes back as written; one this program does not know makes
// the file unusable rather than taken under a guess.
TEST_F(CalibrateCommand, OffsetsFileKeepsItsModel) {
  const OffsetsModel coastal{true, {0.0025, 12}};
  ASSERT_EQ(WriteTdOffsets(dos, "QF50OFFS.TST", {0.5, -1.25}, "spots", 40, coastal),
            DosStatus::kOk);
  OffsetsFile read = ReadTdOffsets(dos, "QF50OFFS.TST");
  ASSERT_EQ(read.kind, OffsetsFile::kSet);
  EXPECT_EQ(read.model, coastal);
  EXPECT_FALSE(read.model == (OffsetsModel{true, coast::kLand}));
  EXPECT_TRUE(CheckOffsetsModel(read, coastal));
  EXPECT_NE(CheckOffsetsModel(read, {}).error().reason.find("would not count at all"),
            std::string::npos);
  for (const char* model : {"model = coast\r\n", "model = fresh water\r\n"}) {
    const std::string text = std::string(model) + "td1 = 1.5\r\ntd2 = -0.25\r\n";
    WriteBytes("QF50OFFS.TST", std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(ReadTdOffsets(dos, "QF50OFFS.TST").kind, OffsetsFile::kDamaged) << model;
  }
}

}  // namespace
}  // namespace qf::cli
