#include "cli/cli.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qf::cli
