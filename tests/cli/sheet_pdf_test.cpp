// The printer stream as PDF and text, read back by real clients: pdfinfo and pdftotext.
#include "render/sheet_pdf.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "render/report_sheets.h"
#include "test_directory.h"

namespace qf::render {
namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  ::pclose(p);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines that print something, without trailing blanks and without the indent the page
// margin gives them. pdftotext guesses empty lines from the gaps and shortens long runs of
// them, so those are compared in the text form only.
std::vector<std::string> Normal(std::vector<std::string> lines) {
  for (std::string& l : lines) l.erase(l.find_last_not_of(" \f") + 1);
  std::erase(lines, "");
  size_t indent = std::string::npos;
  for (const std::string& l : lines)
    if (!l.empty()) indent = std::min(indent, l.find_first_not_of(' '));
  for (std::string& l : lines)
    if (!l.empty()) l.erase(0, indent);
  return lines;
}

class SheetPdfTest : public ::testing::Test, protected TestDirectory {
 protected:
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string WriteStream(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }

  // What pdfinfo says on one line, e.g. Info("Pages") is "3".
  static std::string Info(const std::string& pdf, const std::string& field) {
    for (const std::string& l : Lines(Shell("pdfinfo '" + pdf + "' 2>&1")))
      if (l.rfind(field + ":", 0) == 0) return l.substr(l.find_first_not_of(' ', field.size() + 1));
    return "(no " + field + ")";
  }
  // A page's text as pdftotext lays it out, on the column width the sheet was drawn at.
  static std::vector<std::string> PageText(const std::string& pdf, int page, int columns,
                                           double paperWidth = 612) {
    char pitch[32];
    std::snprintf(pitch, sizeof pitch, "%.4f", (paperWidth - 72) / columns);
    const std::string n = std::to_string(page);
    return Normal(Lines(Shell("pdftotext -layout -fixed " + std::string(pitch) + " -f " + n +
                              " -l " + n + " '" + pdf + "' -")));
  }
};

TEST_F(SheetPdfTest, ReportSheetsComeBackLineForLine) {
  const HandSheet sheets[] = {VicinitySheet(), FloatPlanSheet(), RegisterSheet()};
  std::string stream;
  for (const HandSheet& s : sheets) stream += StreamOf(s);
  const std::string prn = WriteStream("LPT1.PRN", stream), pdf = Path("reports.pdf");

  cli::Outcome r = cli::RunWith({"print-pdf", prn.c_str(), "-o", pdf.c_str()});
  ASSERT_EQ(r.status, cli::kExitOk) << r.err;
  EXPECT_EQ(Info(pdf, "Pages"), "3");
  EXPECT_EQ(Info(pdf, "Page size"), "612 x 792 pts (letter)");
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(PageText(pdf, k + 1, sheets[k].columns), Normal(TextOf(sheets[k])))
        << "sheet " << k + 1;

  // The same stream as text: the reset's line end leaves the first line empty.
  const std::string txt = Path("reports.txt");
  r = cli::RunWith({"print-text", prn.c_str(), "-o", txt.c_str()});
  ASSERT_EQ(r.status, cli::kExitOk) << r.err;
  std::string expected = "\n";
  for (int k = 0; k < 3; ++k) {
    if (k > 0) expected += "\f";
    for (const std::string& l : TextOf(sheets[k])) expected += l + "\n";
  }
  std::ifstream in(txt, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
}

// A printout the report tests expect, as its printer stream: each line ends at its "$" (CR LF),
// <ESC>, <140>, <0F>, <14> and <8C> stand for those bytes, and "#" lines are notes.
std::string FixtureStream(const std::string& name) {
  std::ifstream in(std::string(QF_SOURCE_DIR) + "/tests/tools/" + name, std::ios::binary);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("#")) continue;
    for (auto [token, byte] : {std::pair{"<ESC>", '\x1b'},
                               {"<140>", '\x8c'},
                               {"<0F>", '\x0f'},
                               {"<14>", '\x14'},
                               {"<8C>", '\x8c'},
                               {"$", '\n'}})
      for (size_t at; (at = line.find(token)) != std::string::npos;)
        line.replace(at, std::strlen(token), byte == '\n' ? "\r\n" : std::string(1, byte));
    out += line;
  }
  return out;
}

// The printouts of the vicinity, float plan and register tests, one after another as LPT1.PRN
// gathers them: a page each, the text as the fixture has it, the register at 132 columns.
TEST_F(SheetPdfTest, ThePrintoutsOfTheReportTestsComeBackLineForLine) {
  struct Printout {
    const char* file;
    int columns;
    std::vector<std::string> lines;  // what prints, the control bytes taken out by hand
  } printouts[] = {{"vicinity_sheet.expected", 80, {}},
                   {"float_plan.expected", 80, {}},
                   {"register_sheet.txt", 132, {}}};
  std::string stream;
  for (Printout& p : printouts) {
    const std::string bytes = FixtureStream(p.file);
    ASSERT_FALSE(bytes.empty()) << p.file;
    ASSERT_EQ(bytes.back(), '\x8c') << p.file;
    stream += bytes;
    std::string text;
    for (char c : bytes)
      if (c != '\r' && c != '\x0f' && c != '\x14' && c != '\x8c') text += c;
    text.erase(0, text.rfind("\x1b@", 0) == 0 ? 2 : 0);
    p.lines = Normal(Lines(text));
  }
  const std::string prn = WriteStream("LPT1.PRN", stream), pdf = Path("reports.pdf");
  cli::Outcome r = cli::RunWith({"print-pdf", prn.c_str(), "-o", pdf.c_str()});
  ASSERT_EQ(r.status, cli::kExitOk) << r.err;
  EXPECT_EQ(Info(pdf, "Pages"), "3");
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(PageText(pdf, k + 1, printouts[k].columns), printouts[k].lines) << printouts[k].file;
}

TEST_F(SheetPdfTest, A4AndStreamsWithoutAnEject) {
  struct Case {
    const char* what;
    std::string stream;
    std::vector<const char*> options;
    std::string pages, size;
    std::vector<std::string> lastPage;
  };
  const Case cases[] = {
      {"an empty stream is one blank page", "", {}, "1", "612 x 792 pts (letter)", {}},
      {"no final eject",
       "ONE\r\n\x8cTWO\r\n  2",
       {"--paper", "A4"},
       "2",
       "595.276 x 841.89 pts (A4)",
       {"TWO", "  2"}},
  };
  for (const Case& c : cases) {
    const std::string prn = WriteStream("in.prn", c.stream), pdf = Path("out.pdf");
    std::vector<const char*> args = {"print-pdf", prn.c_str(), "-o", pdf.c_str()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    cli::Outcome r = cli::RunWith(args);
    ASSERT_EQ(r.status, cli::kExitOk) << c.what << ": " << r.err;
    EXPECT_EQ(Info(pdf, "Pages"), c.pages) << c.what;
    EXPECT_EQ(Info(pdf, "Page size"), c.size) << c.what;
    const double width = c.options.empty() ? 612 : 595.276;
    EXPECT_EQ(PageText(pdf, std::stoi(c.pages), 80, width), c.lastPage) << c.what;
  }
}

TEST_F(SheetPdfTest, ErrorsAreNamed) {
  const std::string missing = Path("NOSUCH.PRN");
  cli::Outcome r = cli::RunWith({"print-pdf", missing.c_str(), "-o", Path("x.pdf").c_str()});
  EXPECT_EQ(r.status, cli::kExitFailure);
  EXPECT_NE(r.err.find("NOSUCH.PRN cannot be read: it is not there"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("x.pdf")));

  r = cli::RunWith({"print-pdf", missing.c_str(), "--paper", "a3"});
  EXPECT_EQ(r.status, cli::kExitUsage);

  const std::string prn = WriteStream("in.prn", "A\r\n");
  r = cli::RunWith({"print-text", prn.c_str(), "-o", Path("no/such/dir.txt").c_str()});
  EXPECT_EQ(r.status, cli::kExitFailure);
  EXPECT_NE(r.err.find("dir.txt"), std::string::npos) << r.err;
}

// A book, its notes or any other binary file is no printer stream: refused with the reason,
// nothing written, and printed all the same with --force. Streams with ESC commands still pass.
TEST_F(SheetPdfTest, InputThatIsNoPrinterStreamIsRefusedUnlessForced) {
  const std::string data = std::string(QF_SOURCE_DIR) + "/data/";
  std::string binary;
  for (int i = 0; i < 1024; ++i) binary += char(i * 7 % 256);
  struct Case {
    std::string file;
    const char* reason;  // nullptr: taken
  };
  const Case cases[] = {
      {data + "QF50BOOK.DEM", "is refused: it is a book (QF50BOOK.xxx), not a printer stream"},
      {data + "QF50NOTE.DEM", "is refused: it is a book's notes file (QF50NOTE.xxx)"},
      {WriteStream("image.bin", binary), "control bytes that no report writes"},
      {WriteStream("esc.prn",
                   "\x1b@\x1bW\x01WIDE\x1bW0\r\n\x1b"
                   "3\x18TWO\r\n\x8c"),
       nullptr},
  };
  for (const Case& c : cases) {
    const std::string pdf = Path("out.pdf");
    fs::remove(pdf);
    cli::Outcome r = cli::RunWith({"print-pdf", c.file.c_str(), "-o", pdf.c_str()});
    if (!c.reason) {
      EXPECT_EQ(r.status, cli::kExitOk) << c.file << ": " << r.err;
      continue;
    }
    EXPECT_EQ(r.status, cli::kExitFailure) << c.file;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(pdf)) << c.file;
    r = cli::RunWith({"print-text", c.file.c_str(), "-o", Path("out.txt").c_str()});
    EXPECT_EQ(r.status, cli::kExitFailure) << c.file;
    r = cli::RunWith({"print-pdf", "--force", c.file.c_str(), "-o", pdf.c_str()});
    EXPECT_EQ(r.status, cli::kExitOk) << c.file << ": " << r.err;
  }
}

}  // namespace
}  // namespace qf::render
