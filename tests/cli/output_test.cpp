// The output files of the subcommands: never in place of the program's own files, and a failed
// write is a failure with its reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/run_cli.h"
#include "test_directory.h"

namespace qf::cli {
namespace {

namespace fs = std::filesystem;

class OutputTest : public ::testing::Test, protected TestDirectory {
 protected:
  void SetUp() override {
    for (const char* name : {"QF50BOOK.DEM", "QF50NOTE.DEM", "QF50CNFG.PMS"})
      fs::copy_file(fs::path(QF_SOURCE_DIR) / "data" / name, dir / name);
    std::ofstream(dir / "LPT1.PRN", std::ios::binary) << "REPORT\r\n\214";
    std::ofstream(dir / "QF50OFFS.DEM", std::ios::binary) << "td1 = 0\r\ntd2 = 0\r\n";
  }
  std::string Path(const char* name) const { return (dir / name).string(); }
  static std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(OutputTest, NoSubcommandWritesOverABookItsCompanionsOrTheConfiguration) {
  fs::create_symlink("QF50OFFS.DEM", dir / "chart.pdf");
  const std::string book = Path("QF50BOOK.DEM"), stream = Path("LPT1.PRN");
  struct Case {
    std::vector<std::string> args;
    const char* kind;
  };
  const Case cases[] = {
      {{"print-text", stream, "-o", book}, "is a book"},
      {{"print-pdf", stream, "-o", Path("qf50note.dem")}, "is the notes of a book"},
      {{"print-text", stream, "-o", Path("QF50BOOK.NEW")}, "is a book"},
      {{"export", book, "-o", Path("QF50CNFG.PMS")}, "is the configuration file"},
      {{"export", Path("QF50BOOK.DEM"), "--format", "csv", "-o", Path("QF50BOOK.XYZ")},
       "is a book"},
      {{"chart", book, "-o", Path("chart.pdf")}, "is the TD offsets of a book"},
      {{"export", book, "-o", Path("QF50DELE.DEM")}, "is the deleted pages of a book"},
      {{"print-text", stream, "-o", Path("qf50deln.dem")},
       "is the notes of the deleted pages of a book"},
  };
  std::vector<std::string> before;
  for (const auto& entry : fs::directory_iterator(dir)) before.push_back(Bytes(entry.path()));
  for (const Case& c : cases) {
    std::vector<const char*> args;
    for (const std::string& a : c.args) args.push_back(a.c_str());
    Outcome o = RunWith(args);
    EXPECT_EQ(o.status, kExitFailure) << c.args[0] << " " << c.args.back();
    EXPECT_NE(o.err.find(c.kind), std::string::npos) << o.err;
  }
  std::vector<std::string> after;
  for (const auto& entry : fs::directory_iterator(dir)) after.push_back(Bytes(entry.path()));
  EXPECT_EQ(after, before);
  EXPECT_FALSE(fs::exists(dir / "QF50BOOK.NEW"));
}

}  // namespace
}  // namespace qf::cli
