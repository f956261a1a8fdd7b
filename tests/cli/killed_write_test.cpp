// A write ended by SIGTERM, SIGHUP or SIGINT leaves no scratch file: not the hidden one beside a
// command line output, not the .TMP of a delete on the screen.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "cli/files.h"
#include "cli/run_cli.h"
#include "platform/terminal_signals.h"
#include "state/book_file.h"
#include "state/book_fixture.h"

namespace qf::cli {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

class KilledWriteTest : public BookTest {
 protected:
  KilledWriteTest() { dos.ShareChangeHook(CommandLineHook()); }

  // Runs `write` in a child that stops for good at its first change of kind `at`; signals it
  // there and gives its wait status.
  int KillAt(FileChange at, int sig, const std::function<void()>& write) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      dos.SetChangeHook([&](FileChange change) {
        if (change == at) {
          (void)!::write(ready[1], "x", 1);
          for (;;) ::pause();
        }
        return DosStatus::kOk;
      });
      write();
      ::_exit(0);
    }
    ::close(ready[1]);
    char c;
    EXPECT_EQ(::read(ready[0], &c, 1), 1) << "the write never reached the change";
    ::close(ready[0]);
    EXPECT_TRUE(HasScratch()) << "no scratch file to remove";
    ::kill(pid, sig);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }

  bool HasScratch() const {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".tmp") || name.ends_with(".TMP")) return true;
    }
    return false;
  }
};

TEST_F(KilledWriteTest, ACommandLineOutputLeavesNoScratchFile) {
  WriteBook({Page("HOME"), Page("WRECK")});
  const std::string book = Path(BookFile()).string(), out = Path("OUT.GPX").string();
  for (int sig : kSignals) {
    SCOPED_TRACE(strsignal(sig));
    const int status = KillAt(FileChange::kWrite, sig, [&] {
      (void)RunWith({"export", book.c_str(), "-o", out.c_str()});
    });
    // Ended by the signal itself, as the shell expects of a killed program.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_FALSE(HasScratch());
    EXPECT_FALSE(FileExists("OUT.GPX"));
  }
}

TEST_F(KilledWriteTest, ADeleteOnTheScreenLeavesNoTmpFile) {
  for (int sig : kSignals) {
    SCOPED_TRACE(strsignal(sig));
    WriteBook({Page("HOME"), Page("WRECK"), Page("LEDGE")});
    const int status = KillAt(FileChange::kRename, sig, [&] {
      TerminalSignals signals(-1, -1);
      signals.Install();
      Book b(ctx);
      if (b.OpenBook(Book::Access::kWrite).ok()) (void)b.DeletePage(3);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig) << status;
    EXPECT_FALSE(HasScratch());
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"HOME", "WRECK", "LEDGE"}));
  }
}

}  // namespace
}  // namespace qf::cli
