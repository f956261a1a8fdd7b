// The printer of the configuration as a report channel: what its failures tell the user.
#include "dialogs/report_output.h"

#include "context_fixture.h"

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

}  // namespace
}  // namespace qf
