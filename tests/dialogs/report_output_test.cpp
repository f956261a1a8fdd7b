// The printer of the configuration as a report channel: what its failures tell the user.
#include "dialogs/report_output.h"

#include <filesystem>

#include "context_fixture.h"
#include "state/desktop.h"

namespace qf {
namespace {

class ReportPrinterTest : public ContextTest {
 protected:
  ReportPrinterTest() { config.printerPortName = "LPT1:"; }
};

TEST_F(ReportPrinterTest, AFailingCommandIsNamedWholeOnOneLine) {
  // The pipes of the command would otherwise break the alert's text into lines.
  env["QUILLFIN_LPT1"] = "|cat >/dev/null | exit 3";
  term.Push(Key::kEnter);  // the failure's alert
  ReportPrinter printer(ctx);
  printer.channel().Print("A LINE");
  printer.channel().EndLine();
  EXPECT_FALSE(printer.Close());
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_TRUE(
      term.EverShown(" The printer LPT1: (\xB3"
                     "cat >/dev/null \xB3 exit 3) could"));
}

TEST_F(ReportPrinterTest, TheMenuRowNamesWhereTheSheetsWentByWhatTellsItApart) {
  struct Case {
    std::string target, shown;
  };
  const Case cases[] = {
      // A long path keeps its file name; a long command its program.
      {(dir / "a/long/folder/of/reports.prn").string(), "1 sheet to /of/reports.prn"},
      {"|cat > /dev/null # $(date +%H%M%S).pdf", "1 sheet to |cat > /dev/nul"},
  };
  std::filesystem::create_directories(dir / "a/long/folder/of");
  for (const Case& c : cases) {
    env["QUILLFIN_LPT1"] = c.target;
    ReportPrinter printer(ctx);
    printer.channel().Print("A LINE");
    printer.channel().EndLine();
    printer.channel().Eject();
    ASSERT_TRUE(printer.Close()) << c.target;
    printer.SaySheetsSent();
    EXPECT_EQ(ui.screen().Text(1, kMessageColumn, kMessageWidth), c.shown);
  }
}

}  // namespace
}  // namespace qf
