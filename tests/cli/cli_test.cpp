#include "cli/cli.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli/run_cli.h"

namespace qf::cli {
namespace {

TEST(CommandLine, NoArgumentsStartsTheScreenProgram) {
  const char* argv[] = {"quillfin"};
  EXPECT_EQ(RunCommandLine(1, argv), std::nullopt);
}

TEST(CommandLine, VersionHelpAndAWrongCall) {
  Outcome version = RunWith({"--version"});
  EXPECT_EQ(version.status, kExitOk);
  EXPECT_EQ(version.out, "quillfin 5.04\n");

  Outcome help = RunWith({"--help"});
  EXPECT_EQ(help.status, kExitOk);
  EXPECT_NE(help.out.find("Usage: quillfin"), std::string::npos) << help.out;

  Outcome wrong = RunWith({"--no-such-option"});
  EXPECT_EQ(wrong.status, kExitUsage);
  EXPECT_NE(wrong.err.find("--no-such-option"), std::string::npos) << wrong.err;
}

// Every help speaks the program's language: no word of the parser's own, the arguments named
// BOOK, FILE and OUT alike, and one example to copy.
TEST(CommandLine, EveryHelpNamesItsArgumentsAlikeWithAnExample) {
  Outcome top = RunWith({"--help"});
  const std::string marker = "Subcommands:\n";
  const size_t list = top.out.find(marker);
  ASSERT_NE(list, std::string::npos) << top.out;
  std::vector<std::string> helps = {top.out};
  std::vector<std::string> names;
  for (size_t at = list + marker.size(); at + 2 < top.out.size() && top.out[at] == ' ';) {
    const size_t end = top.out.find(' ', at + 2);
    names.push_back(top.out.substr(at + 2, end - at - 2));
    at = top.out.find('\n', at) + 1;
  }
  ASSERT_GE(names.size(), 8u) << top.out;
  for (const std::string& name : names) {
    Outcome sub = RunWith({name.c_str(), "--help"});
    EXPECT_EQ(sub.status, kExitOk) << name;
    EXPECT_NE(sub.out.find("Example:\n  quillfin " + name + " "), std::string::npos) << sub.out;
    helps.push_back(sub.out);
  }
  const std::regex usage(R"(Usage: quillfin( [a-z0-9-]+)?(( \[?[A-Z0-9 ]+\]?)*)\n)");
  for (const std::string& help : helps) {
    for (const char* internal : {"TEXT", "INT", "FLOAT", "REQUIRED", "Needs", "0x)", "2x)", ":{"})
      EXPECT_EQ(help.find(internal), std::string::npos) << internal << " in\n" << help;
    EXPECT_TRUE(std::regex_search(help, usage)) << help;
  }
  EXPECT_NE(helps[0].find("QF50BOOK.xxx (xxx: its suffix) with its notes QF50NOTE.xxx beside it"),
            std::string::npos);
}

// A wrong call is named like every other message of its subcommand and says where to look.
TEST(CommandLine, WrongCallsNameTheSubcommand) {
  Outcome r = RunWith({"export"});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_EQ(r.err, "quillfin export: BOOK is required\nSee quillfin export --help.\n");
}

// A number option says what is wrong with the word given, in the help's own digits.
TEST(CommandLine, NumberOptionsSayWhatIsWrong) {
  struct Case {
    std::vector<const char*> args;
    std::string err;
  } cases[] = {
      {{"chart", "B", "--page", "abc"}, "quillfin chart: --page: abc is not a number"},
      {{"chart", "B", "--page", "1.5"}, "quillfin chart: --page: 1.5 is not a whole number"},
      {{"chart", "B", "--page", "2", "--radius", "0"},
       "quillfin chart: --radius: 0 is not between 0.01 and 3000"},
      {{"restore", "B", "x"}, "quillfin restore: NUMBER: x is not a number"},
      {{"restore", "B", "0"}, "quillfin restore: NUMBER: 0 is not between 1 and 32767"},
  };
  for (const Case& c : cases) {
    Outcome r = RunWith(c.args);
    EXPECT_EQ(r.status, kExitUsage) << c.err;
    EXPECT_EQ(r.err, c.err + "\nSee quillfin " + c.args[0] + " --help.\n");
  }
}

}  // namespace
}  // namespace qf::cli
