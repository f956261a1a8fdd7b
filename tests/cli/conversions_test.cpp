// td2pos, pos2td and import-tds on the command line.
#include "cli/conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <sstream>

#include "cli/cli.h"
#include "cli/run_cli.h"
#include "exchange/exact_position.h"
#include "loran/coverage.h"
#include "loran/formats.h"
#include "loran/geodesy.h"
#include "state/book_fixture.h"

namespace qf::cli {
namespace {

TripletGeometry Triplet(std::string_view code) {
  TripletGeometry g;
  EXPECT_TRUE(SetUpTypedTriplet(code, g).has_value());
  return g;
}

struct Lines {
  int status;
  std::string out, err;
};

// In the model's own frame unless told otherwise: the examples are the model's figures.
Lines Convert(bool td2pos, std::string_view code, std::vector<std::string> given,
              const std::string& input = "", bool exact = false, Datum datum = Datum::kWgs72) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const TripletGeometry g = Triplet(code);
  const ConversionOptions options{exact, datum};
  const int status = td2pos ? Td2PosLines(g, options, given, in, out, err)
                            : Pos2TdLines(g, options, given, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(Conversions, TheLoranExamplesBothWays) {
  struct Case {
    const char* triplet;
    std::vector<std::string> in;
    bool td2pos;
    const char* out;
  };
  const Case cases[] = {
      {"9960XW", {"25602.16", "14257.10"}, true, "4130.70N 07100.01W 41.511667 -71.000278 near\n"},
      {"9960XW", {"25602,16", "14257,10"}, true, "4130.70N 07100.01W 41.511667 -71.000278 near\n"},
      {"9960-x-w",
       {"25602.16", "14257.10"},
       true,
       "4130.70N 07100.01W 41.511667 -71.000278 near\n"},
      {"7980WY", {"14244.97", "44816.14"}, true, "2758.66N 08250.01W 27.977778 -82.833611 near\n"},
      {"9960YW", {"43610.50", "14805.14"}, true, "4030.66N 07200.00W 40.511111 -72.000000 near\n"},
      // Cut to two decimals as the screens show a page at that position (25602.155...).
      {"9960XW", {"41.511111", "-71"}, false, "25602.15 14257.09\n"},
      {"9960XW", {"41.511111N", "71W"}, false, "25602.15 14257.09\n"},
      {"9960XW", {"4130.6667", "07100.00W"}, false, "25602.15 14257.09\n"},
      {"9960WX", {"41.511111", "-71"}, false, "14257.09 25602.15\n"},  // the letters swapped
      {"7980WY", {"27.966667", "-82.833333"}, false, "14243.17 44811.26\n"},
  };
  for (const Case& c : cases) {
    Lines r = Convert(c.td2pos, c.triplet, c.in);
    EXPECT_EQ(r.status, kExitOk) << c.triplet << " " << r.err;
    EXPECT_EQ(r.out, c.out) << c.triplet;
  }
  // The exact solution lands within a few metres of the closed form's.
  Lines exact = Convert(true, "9960XW", {"25602.16", "14257.10"}, "", true);
  EXPECT_EQ(exact.out.substr(0, 19), "4130.66N 07100.00W ") << exact.out;
}

TEST(Conversions, GpsPositionsAreOnWgs84) {
  // The command line's default: the same TDs some 15 m from the model's frame, and back.
  for (bool exact : {false, true}) {
    const std::vector<std::string> tds = {"25602.16", "14257.10"};
    double lat72, lon72, lat84, lon84;
    Lines model = Convert(true, "9960XW", tds, "", exact, Datum::kWgs72);
    Lines gps = Convert(true, "9960XW", tds, "", exact, Datum::kWgs84);
    ASSERT_EQ(std::sscanf(model.out.c_str(), "%*s %*s %lf %lf", &lat72, &lon72), 2);
    ASSERT_EQ(std::sscanf(gps.out.c_str(), "%*s %*s %lf %lf", &lat84, &lon84), 2);
    const double moved = DistanceMetres(lat72, -lon72, lat84, -lon84);
    EXPECT_GT(moved, 5) << exact;
    EXPECT_LT(moved, 25) << exact;
    char lat[32], lon[32];
    std::snprintf(lat, sizeof lat, "%.7f", lat84);
    std::snprintf(lon, sizeof lon, "%.7f", lon84);
    // The closed form reads a position to the whole second, as the book keeps it.
    if (!exact) continue;
    Lines back = Convert(false, "9960XW", {lat, lon}, "", exact, Datum::kWgs84);
    EXPECT_EQ(back.out, "25602.16 14257.10\n");
  }
}

TEST(Conversions, NothingOutsideTheCoveragePassesUnlessForced) {
  // Sydney on 9960: refused, or computed and marked when forced.
  Lines refused = Convert(false, "9960WX", {"-33.9", "151.2"});
  EXPECT_EQ(refused.status, kExitFailure);
  EXPECT_NE(refused.err.find("outside the coverage"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out, "");
  std::istringstream in;
  std::ostringstream out, err;
  ConversionOptions forced;
  forced.force = true;
  EXPECT_EQ(Pos2TdLines(Triplet("9960WX"), forced, {"-33.9", "151.2"}, in, out, err), kExitOk);
  EXPECT_TRUE(out.str().ends_with(" outside\n")) << out.str();

  // TDs whose crossing lies out in the Atlantic, far beyond the ground wave's reach.
  for (bool exact : {false, true}) {
    Lines far = Convert(true, "9960WX", {"12077.35", "25001.91"}, "", exact);
    EXPECT_EQ(far.status, kExitFailure) << far.out;
    EXPECT_NE(far.err.find("outside the coverage"), std::string::npos) << far.err;
  }
}

TEST(Conversions, PairsNearABaselineExtensionSolveWithBothCrossings) {
  // Off Nantucket, near the X baseline extension of 9960, where the closed form's lines of
  // position miss each other; the last pair is what the closed form gives for 41.138 N 70.018 W.
  const std::vector<std::vector<std::string>> pairs = {{"13970", "25010"},
                                                       {"13980", "25020"},
                                                       {"13990", "25030"},
                                                       {"14000", "25040"},
                                                       {"14000.33", "25041.21"}};
  for (const auto& pair : pairs)
    for (bool exact : {false, true}) {
      Lines r = Convert(true, "9960WX", pair, "", exact);
      ASSERT_EQ(r.status, kExitOk) << pair[0] << " " << r.err;
      double lat, lon;
      ASSERT_EQ(std::sscanf(r.out.c_str(), "%*s %*s %lf %lf", &lat, &lon), 2) << r.out;
      EXPECT_LT(DistanceMetres(lat, -lon, 41.25, 70.0), 40000) << pair[0] << ": " << r.out;
    }
  // The two crossings of the program's own pair lie either side of where it came from.
  Lines own = Convert(true, "9960WX", {"14000.33", "25041.21"}, "", true);
  double lat[2], lon[2];
  char label[2][8];
  ASSERT_EQ(std::sscanf(own.out.c_str(), "%*s %*s %lf %lf %7s %*s %*s %lf %lf %7s", &lat[0],
                        &lon[0], label[0], &lat[1], &lon[1], label[1]),
            6)
      << own.out;
  EXPECT_STREQ(label[0], "near");
  EXPECT_STREQ(label[1], "far");
  for (int i = 0; i < 2; ++i) EXPECT_LT(DistanceMetres(lat[i], -lon[i], 41.138, 70.018), 1500);
  EXPECT_GT(lat[0], 41.138);
  EXPECT_LT(lat[1], 41.138);
}

TEST(Conversions, BadValuesAreNamed) {
  struct Case {
    bool td2pos;
    std::vector<std::string> in;
    const char* err;
  };
  const Case cases[] = {
      {true, {"17000", "25602.16"}, "TD1 17000 lies outside 11000.00 to 16594.40"},
      {true, {"14257.1", "abc"}, "TD2 \"abc\" is not a TD"},
      {true, {"14257.1", "2.56e4"}, "TD2 \"2.56e4\" is not a TD"},
      {true, {"14257.1"}, "give TD1 and TD2"},
      {false, {"91", "71"}, "\"91\" is beyond 90 degrees"},
      {false, {"4165.00N", "71"}, "more than 59 minutes"},
      {false, {"41.5E", "71"}, "\"41.5E\" is no latitude"},
      {false, {"41.5", "-71W"}, "\"-71W\" is no longitude"},
  };
  for (const Case& c : cases) {
    Lines r = Convert(c.td2pos, "9960WX", c.in);
    EXPECT_EQ(r.status, kExitFailure);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  TripletGeometry g;
  EXPECT_NE(SetUpTypedTriplet("9960WW", g).error().reason.find("no triplet"), std::string::npos);
}

// What a program that sends a line and waits for its answer before the next sees: the answers
// as they are written, counted while the conversion runs on other threads.
class Answers : public std::streambuf {
 public:
  // Whether `lines` answers came within 10 s.
  bool WaitFor(size_t lines) {
    std::unique_lock lock(m_);
    return written_.wait_for(lock, std::chrono::seconds(10), [&] {
      return size_t(std::count(text_.begin(), text_.end(), '\n')) >= lines;
    });
  }
  std::string Text() {
    std::lock_guard lock(m_);
    return text_;
  }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    {
      std::lock_guard lock(m_);
      text_.append(s, size_t(n));
    }
    written_.notify_all();
    return n;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
  }

 private:
  std::mutex m_;
  std::condition_variable written_;
  std::string text_;
};

// Its input: the next line only once every line before it is answered. A conversion that waits
// for more input before answering what it has would never get it: the test fails after 10 s.
class LineByLine : public std::streambuf {
 public:
  LineByLine(std::vector<std::string> lines, Answers& answers)
      : lines_(std::move(lines)), answers_(answers) {}

 protected:
  int_type underflow() override {
    if (!answers_.WaitFor(next_)) {
      ADD_FAILURE() << "line " << next_ << " was not answered";
      return traits_type::eof();
    }
    if (next_ == lines_.size()) return traits_type::eof();
    line_ = lines_[next_++] + "\n";
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
  }

 private:
  std::vector<std::string> lines_;
  Answers& answers_;
  size_t next_ = 0;
  std::string line_;
};

TEST(Conversions, EachLineIsAnsweredBeforeTheNextIsAwaited) {
  Answers answers;
  std::ostream out(&answers);
  std::ostringstream err;
  LineByLine feed({"41.5 -71", "bad", "40.5 -72.5"}, answers);
  std::istream in(&feed);
  EXPECT_EQ(Pos2TdLines(Triplet("9960WX"), {}, {}, in, out, err), kExitFailure);
  const std::string text = answers.Text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
  EXPECT_EQ(err.str(),
            "quillfin pos2td: line 2: give the latitude and the longitude, two values\n");
}

// A reef off Mississippi whose signals from the master and from Y crossed Florida.
TEST(Conversions, LandPathDelaysOnRequest) {
  Outcome exact = RunWith({"pos2td", "--triplet", "7980WY", "--exact", "29.99267", "-88.53117"});
  Outcome coast =
      RunWith({"pos2td", "--triplet", "7980WY", "--asf", "coast", "29.99267", "-88.53117"});
  ASSERT_EQ(coast.status, kExitOk) << coast.err;
  double e1 = 0, e2 = 0, c1 = 0, c2 = 0;
  ASSERT_EQ(std::sscanf(exact.out.c_str(), "%lf %lf", &e1, &e2), 2) << exact.out;
  ASSERT_EQ(std::sscanf(coast.out.c_str(), "%lf %lf", &c1, &c2), 2) << coast.out;
  // The master's path holds the most land: its signal is the latest, so TD1 (W) reads smaller.
  EXPECT_LT(c1, e1 - 0.1);
  EXPECT_NE(c2, e2);
  // And back to the same place, to what TDs printed to 0.01 us tell (a few metres here).
  Outcome back = RunWith({"td2pos", "--triplet", "7980WY", "--asf", "coast",
                          std::to_string(c1).c_str(), std::to_string(c2).c_str()});
  ASSERT_EQ(back.status, kExitOk) << back.err;
  double lat = 0, lon = 0;
  ASSERT_EQ(std::sscanf(back.out.c_str(), "%*s %*s %lf %lf", &lat, &lon), 2) << back.out;
  EXPECT_LT(DistanceMetres(lat, -lon, 29.99267, 88.53117), 5);

  struct Wrong {
    std::vector<const char*> args;
    const char* says;
  } wrongs[] = {
      {{"--asf", "sea"}, "--asf"},
      {{"--land", "5,15"}, "--land goes with --asf coast"},
      {{"--asf", "coast", "--land", "0,15"}, "--land 0,15: give the conductivity in mS/m"},
      {{"--asf", "coast", "--land", "5"}, "--land 5: give"},
  };
  for (const Wrong& w : wrongs) {
    std::vector<const char*> args = {"pos2td", "--triplet", "7980WY"};
    args.insert(args.end(), w.args.begin(), w.args.end());
    args.insert(args.end(), {"29.99267", "-88.53117"});
    Outcome r = RunWith(args);
    EXPECT_EQ(r.status, kExitUsage) << w.says;
    EXPECT_NE(r.err.find(w.says), std::string::npos) << r.err;
  }
  ::setenv("QUILLFIN_GSHHG_DIR", "/nonexistent", 1);
  Outcome none = RunWith({"td2pos", "--triplet", "7980WY", "--asf", "coast", "12454.8", "47020.9"});
  ::unsetenv("QUILLFIN_GSHHG_DIR");
  EXPECT_NE(none.err.find("no coastline data in /nonexistent"), std::string::npos) << none.err;
  EXPECT_EQ(none.out, "");
}

TEST(Conversions, AThousandLinesFromStandardInputRoundTrip) {
  std::string positions;
  for (int i = 0; i < 1000; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%.6f, %.6f\n", 40.5 + (i % 40) * 0.03,
                  -72.5 + (i / 40) * 0.08);
    positions += line;
    if (i == 500) positions += "here, there\n";  // one bad line
  }
  Lines tds = Convert(false, "9960WX", {}, positions, true);
  EXPECT_EQ(tds.status, kExitFailure);
  EXPECT_EQ(tds.err, "quillfin pos2td: line 502: \"here\" is no latitude\n");
  Lines back = Convert(true, "9960WX", {}, tds.out, true);
  EXPECT_EQ(back.status, kExitOk) << back.err;  // the empty line is passed on as empty

  // The exact solutions both ways: back to where the TDs came from, to the TDs' two decimals.
  // Some 20 metres: the printed TDs are cut, up to 0.01 below the exact ones.
  constexpr double kRoundTrip = 2e-4;
  std::istringstream in(positions), out(back.out);
  std::string typed, solved;
  int lines = 0;
  while (std::getline(in, typed) && std::getline(out, solved)) {
    ++lines;
    if (typed.starts_with("here")) {
      EXPECT_EQ(solved, "");
      continue;
    }
    double lat, lon, solvedLat, solvedLon;
    ASSERT_EQ(std::sscanf(typed.c_str(), "%lf, %lf", &lat, &lon), 2);
    ASSERT_EQ(std::sscanf(solved.c_str(), "%*s %*s %lf %lf", &solvedLat, &solvedLon), 2) << solved;
    EXPECT_NEAR(solvedLat, lat, kRoundTrip) << typed;
    EXPECT_NEAR(solvedLon, lon, kRoundTrip) << typed;
  }
  EXPECT_EQ(lines, 1001);
  EXPECT_FALSE(std::getline(out, solved));
}

// The command line computes in double; every line it prints, and every message, must be the one
// long double prints. 60,000 lines each way over several triplets: TDs anywhere in range, many
// within a hair of the range's ends (the baseline extensions), positions out to past the
// coverage's edge, in either frame, outside lines printed too.
TEST(Conversions, DoublePrintsWhatLongDoublePrints) {
  std::mt19937 rng(26);
  std::uniform_real_distribution<double> unit(0, 1);
  int triplets = 0;
  for (const char* code : {"9960WX", "9960XY", "7980WY", "7980YZ", "5990XY"}) {
    const TripletGeometry g = Triplet(code);
    const Datum datum = ++triplets % 2 ? Datum::kWgs84 : Datum::kWgs72;
    std::string tds, positions;
    char line[96];
    for (int n = 0; n < 12000; ++n) {
      double td[2];
      for (int k = 0; k < 2; ++k) {
        double f = 0.05 + 0.9 * unit(rng);
        if (n % 4 == 0)
          f = unit(rng) < 0.5 ? std::pow(10.0, -7 * unit(rng)) : 1 - std::pow(10.0, -7 * unit(rng));
        td[k] = g.pair[k].codingDelay + 2 * g.pair[k].baselineTime * f;
      }
      std::snprintf(line, sizeof line, "%.2f %.2f\n", td[0], td[1]);
      tds += line;
      // Out to 1100 nm round the master, and a tenth of a metre either side of the edge.
      const long double reach = kCoverageMiles / kNauticalMilesPerRadian;
      const long double arc =
          n % 4 == 0 ? reach * (1 + (unit(rng) - 0.5) * 3e-8) : reach * 1.1L * std::sqrt(unit(rng));
      const DirectResult at =
          GeodesicDirect(g.pair[0].masterLat, g.pair[0].masterLon, kTwoPi * unit(rng), arc);
      const long double lat = std::atan(std::tan(at.beta2) / (1 - kFlattening));
      std::snprintf(line, sizeof line, "%.7f %.7f\n", double(lat / kRadiansPerDegree),
                    double(-at.lambda2 / kRadiansPerDegree));
      positions += line;
    }
    for (bool td2pos : {true, false}) {
      Lines printed[2];
      for (bool extended : {false, true}) {
        std::istringstream in(td2pos ? tds : positions);
        std::ostringstream out, err;
        ConversionOptions options{false, datum};
        options.force = true;
        options.extended = extended;
        (td2pos ? Td2PosLines : Pos2TdLines)(g, options, {}, in, out, err);
        printed[extended] = {0, out.str(), err.str()};
      }
      EXPECT_EQ(printed[0].out, printed[1].out) << code << (td2pos ? " td2pos" : " pos2td");
      EXPECT_EQ(printed[0].err, printed[1].err) << code << (td2pos ? " td2pos" : " pos2td");
      // Both kinds of line were there: answers, and TDs that cannot be converted.
      EXPECT_NE(printed[0].out.find('.'), std::string::npos);
      EXPECT_TRUE(!td2pos || !printed[0].err.empty()) << code;
    }
  }
}

class ImportTdsCommand : public BookTest {
 public:
  void SetUp() override { WriteBook({Page("FIRST")}); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string List(const std::string& text) {
    WriteBytes("list.txt", std::vector<uint8_t>(text.begin(), text.end()));
    return Path("list.txt");
  }
};

TEST_F(ImportTdsCommand, ImportsWhatCanBeTakenAndListsTheRest) {
  const std::string list = List("Name;W;Y\nA;4244,97;44816.14\nB;744.97;44816.14\n");
  const std::string book = Path("qf50book.tst");  // found whatever its case
  const std::vector<uint8_t> before = ReadBytes(BookFile());

  Outcome dry = RunWith({"import-tds", list.c_str(), book.c_str(), "--dry-run"});
  EXPECT_EQ(dry.status, kExitFailure);  // a row was refused
  EXPECT_NE(dry.out.find("    2  A                    14244.97* 44816.14 "), std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find("1 row would be imported"), std::string::npos) << dry.out;
  EXPECT_NE(dry.err.find("line 3: TD1 (7980W) \"744.97\" could be"), std::string::npos) << dry.err;
  EXPECT_EQ(ReadBytes(BookFile()), before);

  Outcome real = RunWith({"import-tds", list.c_str(), book.c_str()});
  EXPECT_NE(real.out.find("1 row imported into " + book + " as page 2, 1 refused."),
            std::string::npos)
      << real.out;
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"FIRST", "A"}));
  EXPECT_EQ(PageOnDisk(3).td1, 14244.97);
}

// Three-digit shorthand alone is open; --leading settles it, and names only the book's own
// secondaries.
TEST_F(ImportTdsCommand, LeadingDigitsCompleteShorthandTheListLeavesOpen) {
  const std::string list = List("A;244.97;816.14\n"), book = Path(BookFile());
  Outcome open = RunWith({"import-tds", list.c_str(), book.c_str(), "--dry-run"});
  EXPECT_EQ(open.status, kExitFailure);
  EXPECT_NE(open.err.find("--leading gives the first digits"), std::string::npos) << open.err;

  Outcome given =
      RunWith({"import-tds", list.c_str(), book.c_str(), "--leading", "7980W=14, y=44"});
  EXPECT_EQ(given.status, kExitOk) << given.err;
  EXPECT_EQ(PageOnDisk(3).td1, 14244.97);
  EXPECT_EQ(PageOnDisk(3).td2, 44816.14);

  for (const char* bad : {"9960W=14", "W=", "W=1x", "W"}) {
    Outcome r = RunWith({"import-tds", list.c_str(), book.c_str(), "--leading", bad});
    EXPECT_EQ(r.status, kExitUsage) << bad;
    EXPECT_NE(r.err.find("--leading: \""), std::string::npos) << r.err;
  }
}

// Run twice, an import adds nothing the second time: rows whose name and TDs a page has are
// listed and counted, and --allow-duplicates takes them.
TEST_F(ImportTdsCommand, ImportedTwiceAddsNothingTheSecondTime) {
  const std::string text = "A;14244.97;44816.14\nB;14250.00;44820.00\n";
  const std::string list = List(text), book = Path(BookFile());
  Outcome first = RunWith({"import-tds", list.c_str(), book.c_str()});
  EXPECT_EQ(first.status, kExitOk) << first.err;
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"FIRST", "A", "B"}));

  const std::string more = List("a;14244.971;44816.14\nC;14260.00;44830.00\n");
  Outcome again = RunWith({"import-tds", more.c_str(), book.c_str()});
  EXPECT_EQ(again.status, kExitOk) << again.err;
  EXPECT_NE(again.out.find("line 1: a is in the book already, with the same TDs"),
            std::string::npos)
      << again.out;
  EXPECT_NE(again.out.find("1 row imported into " + book +
                           " as page 4, 1 in the book already (--allow-duplicates takes "
                           "them)."),
            std::string::npos)
      << again.out;
  List(text);  // the same file name again
  Outcome nothing = RunWith({"import-tds", list.c_str(), book.c_str()});
  EXPECT_EQ(nothing.status, kExitOk) << nothing.err;
  EXPECT_NE(nothing.out.find("Nothing new"), std::string::npos) << nothing.out;
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"FIRST", "A", "B", "C"}));

  Outcome allowed = RunWith({"import-tds", list.c_str(), book.c_str(), "--allow-duplicates"});
  EXPECT_EQ(allowed.status, kExitOk) << allowed.err;
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"FIRST", "A", "B", "C", "A", "B"}));
}

TEST_F(ImportTdsCommand, NewMakesTheBookForATriplet) {
  const std::string list = List("A 25602.16 14257.10\n"), book = Path("QF50BOOK.NEW");
  Outcome r = RunWith({"import-tds", list.c_str(), book.c_str(), "--new", "9960-x-w"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  config.bookSuffix = "NEW";
  EXPECT_EQ(ControlOnDisk().TripletCode(), "9960XW");
  EXPECT_EQ(ControlOnDisk().magneticCorrection, 0);
  EXPECT_EQ(PageNames(), std::vector<std::string>{"A"});
  EXPECT_EQ(PageOnDisk(2).triplet, "9960XW");

  Outcome again = RunWith({"import-tds", list.c_str(), book.c_str(), "--new", "9960XW"});
  EXPECT_EQ(again.status, kExitFailure);
  EXPECT_NE(again.err.find("exists already: leave out --new to import into it"), std::string::npos)
      << again.err;
  Outcome badName =
      RunWith({"import-tds", list.c_str(), Path("QF50BOOK.WX").c_str(), "--new", "9960XW"});
  EXPECT_EQ(badName.status, kExitFailure);
  EXPECT_NE(badName.err.find("is not named like a book"), std::string::npos) << badName.err;
  EXPECT_EQ(badName.err.find("--new"), std::string::npos) << badName.err;
  Outcome noDirectory =
      RunWith({"import-tds", list.c_str(), Path("none/QF50BOOK.NEW").c_str(), "--new", "9960XW"});
  EXPECT_EQ(noDirectory.status, kExitFailure);
  EXPECT_NE(noDirectory.err.find("there is no directory"), std::string::npos) << noDirectory.err;
  EXPECT_EQ(PageNames(), std::vector<std::string>{"A"});
}

TEST_F(ImportTdsCommand, FailuresSayWhyAndLeaveTheBookAlone) {
  const std::vector<uint8_t> before = ReadBytes(BookFile());
  const std::string book = Path(BookFile()), good = List("A,14244.97,44816.14\n");
  const std::string missing = Path("none.csv"), noTds = Path("notds.csv");
  WriteBytes("notds.csv", {'a', ',', 'b', '\n'});
  const std::string other = Path("QF50BOOK.ZZZ"), wrongName = Path("book.dat");
  struct Case {
    std::vector<const char*> args;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {{"import-tds", missing.c_str(), book.c_str()}, kExitFailure, "none.csv cannot be read"},
      {{"import-tds", noTds.c_str(), book.c_str()}, kExitFailure, "has no TD columns"},
      {{"import-tds", good.c_str(), other.c_str()}, kExitFailure, "QF50BOOK.ZZZ does not exist"},
      {{"import-tds", good.c_str(), wrongName.c_str()}, kExitFailure, "book.dat does not exist"},
      {{"import-tds", good.c_str(), noTds.c_str()}, kExitFailure, "is not named like a book"},
  };
  for (const Case& c : cases) {
    Outcome r = RunWith(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  if (MakeUnwritable(BookFile())) {
    Outcome r = RunWith({"import-tds", good.c_str(), book.c_str()});
    EXPECT_EQ(r.status, kExitFailure);
    EXPECT_NE(r.err.find("cannot be opened"), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadBytes(BookFile()), before);
}

}  // namespace
}  // namespace qf::cli
