#include "platform/dos.h"
#include "platform/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/headless_terminal.h"
#include "platform/output_stream.h"
#include "platform/printer.h"
#include "test_directory.h"

namespace qf {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// A drive C: in a fresh directory, with an environment the test fills in.
class DosTest : public ::testing::Test, protected TestDirectory {
 protected:
  void SetUp() override { fs::create_directory(c_); }

  Dos MakeDos() const {
    auto env = env_;
    return Dos(c_, [env](std::string_view name) -> std::optional<std::string> {
      auto it = env.find(std::string(name));
      if (it == env.end()) return std::nullopt;
      return it->second;
    });
  }

  fs::path c_ = dir / "c";
  std::map<std::string, std::string> env_;
};

TEST_F(DosTest, DriveLettersMapToTheirDirectories) {
  fs::create_directory(dir / "d");
  fs::create_directory(dir / "f");
  env_["QUILLFIN_DRIVE_D"] = (dir / "d").string();
  env_["QUILLFIN_DRIVE_E"] = (dir / "no-such-dir").string();
  env_["QUILLFIN_DRIVE_F"] = (dir / "f").string();
  env_["QUILLFIN_DRIVE_G"] = "";
  Dos dos = MakeDos();

  EXPECT_EQ(dos.Drives(), (std::vector<char>{'C', 'D', 'F'}));
  EXPECT_TRUE(dos.DrivePresent('d'));
  EXPECT_FALSE(dos.DrivePresent('E'));
  EXPECT_EQ(dos.LastDrive(), 'D');  // the probe stops at the first missing letter

  Dos::Resolved r = dos.Resolve("d:Book.Dat");
  EXPECT_EQ(r.status, DosStatus::kOk);
  EXPECT_EQ(r.path, dir / "d" / "BOOK.DAT");
  EXPECT_EQ(dos.Resolve("NAME").path, c_ / "NAME");
  EXPECT_EQ(dos.Resolve("C:NAME").path, c_ / "NAME");

  // A missing drive is a status wherever a name is used.
  EXPECT_EQ(dos.Resolve("E:NAME").status, DosStatus::kNoDrive);
  EXPECT_FALSE(dos.Exists("E:NAME"));
  EXPECT_EQ(dos.Delete("G:NAME"), DosStatus::kNoDrive);
  EXPECT_TRUE(dos.Find("E:*.*").empty());
  DosStatus status = DosStatus::kOk;
  RecordFile f = RecordFile::Open(dos, "E:QF50BOOK.ABC", 128, RecordFile::Mode::kCreate, status);
  EXPECT_EQ(status, DosStatus::kNoDrive);
  EXPECT_FALSE(f.isOpen());
}

TEST_F(DosTest, NamesAreFoundWithoutRegardToCaseAndNewOnesAreUpperCase) {
  fs::create_directories(c_ / "Data" / "old");
  WriteAll(c_ / "qf50book.abc", "x");
  WriteAll(c_ / "Data" / "old" / "location.1", "y");
  Dos dos = MakeDos();

  EXPECT_EQ(dos.Resolve("C:QF50BOOK.ABC").path, c_ / "qf50book.abc");
  EXPECT_TRUE(dos.Exists("C:QF50BOOK.ABC"));
  EXPECT_EQ(dos.Resolve("DATA\\OLD\\LOCATION.1").path, c_ / "Data" / "old" / "location.1");
  EXPECT_EQ(dos.Resolve("c:\\data/Old/Location.1").path, c_ / "Data" / "old" / "location.1");
  EXPECT_EQ(dos.Resolve("data\\old\\new.dat").path, c_ / "Data" / "old" / "NEW.DAT");
  EXPECT_FALSE(dos.Exists("DATA"));  // a directory is not a file

  // Padding blanks and an empty extension, as a blank-filled suffix field produces them.
  WriteAll(c_ / "qf50book", "z");
  EXPECT_EQ(dos.Resolve(" C:QF50BOOK.ABC  ").path, c_ / "qf50book.abc");
  EXPECT_EQ(dos.Resolve("C:QF50BOOK.   ").path, c_ / "qf50book");

  EXPECT_EQ(dos.Resolve("NODIR\\NAME").status, DosStatus::kPathNotFound);
  EXPECT_EQ(dos.Resolve("QF50BOOK.ABC\\NAME").status, DosStatus::kPathNotFound);
}

TEST_F(DosTest, NamesThatCouldLeaveTheDriveAreRefused) {
  fs::create_directory(c_ / "SUB");
  Dos dos = MakeDos();
  const char* bad[] = {"",      "C:",     "..",    "C:..\\X", "SUB\\..\\..\\X",   "SUB\\\\X",
                       "SUB\\", "1:NAME", "NA*ME", "A:B:C",   "C:/../etc/passwd", "//etc/passwd",
                       "SUB/."};
  for (const char* name : bad) EXPECT_EQ(dos.Resolve(name).status, DosStatus::kBadName) << name;
  EXPECT_EQ(dos.Resolve(std::string_view("AB\0C", 4)).status, DosStatus::kBadName);

  // A leading separator is the drive's own directory, never the root of this system.
  EXPECT_EQ(dos.Resolve("\\SUB\\X").path, c_ / "SUB" / "X");
  EXPECT_EQ(dos.Resolve("/etc/passwd").status, DosStatus::kPathNotFound);
  EXPECT_EQ(dos.Resolve("./sub/x").path, c_ / "SUB" / "X");
}

TEST_F(DosTest, FindMatchesDosPatternsInSortedUpperCase) {
  for (const char* name : {"qf50book.xyz", "QF50BOOK.ABC", "qf50book.a", "QF50BOOK", "qf50note.abc",
                           "q.txt", "Q.TXT", "qf50book.abcd", "qf50book.abc~", ".hidden"})
    WriteAll(c_ / name, "");
  fs::create_directory(c_ / "QF50BOOK.DIR");
  fs::create_directory(c_ / "sub");
  WriteAll(c_ / "sub" / "location.dat", "");
  Dos dos = MakeDos();

  using Names = std::vector<std::string>;
  const std::pair<const char*, Names> cases[] = {
      {"C:QF50BOOK.*", {"QF50BOOK", "QF50BOOK.A", "QF50BOOK.ABC", "QF50BOOK.XYZ"}},
      {"qf50book.???", {"QF50BOOK", "QF50BOOK.A", "QF50BOOK.ABC", "QF50BOOK.XYZ"}},
      {"QF50BOOK.?", {"QF50BOOK", "QF50BOOK.A"}},
      {"*.ABC", {"QF50BOOK.ABC", "QF50NOTE.ABC"}},
      {"QF50?OOK.X*", {"QF50BOOK.XYZ"}},
      {"Q.TXT", {"Q.TXT"}},
      {"*", {"QF50BOOK"}},
      {"SUB\\LOCATION.*", {"LOCATION.DAT"}},
      {"NOSUB\\*.*", {}},
      {"*.NOPE", {}},
  };
  for (const auto& [pattern, expected] : cases) EXPECT_EQ(dos.Find(pattern), expected) << pattern;
}

TEST_F(DosTest, DeleteRemovesOnlyFiles) {
  WriteAll(c_ / "qf50rela.dat", "x");
  fs::create_directory(c_ / "DIR");
  Dos dos = MakeDos();
  EXPECT_EQ(dos.Delete("QF50RELA.DAT"), DosStatus::kOk);
  EXPECT_FALSE(fs::exists(c_ / "qf50rela.dat"));
  EXPECT_EQ(dos.Delete("QF50RELA.DAT"), DosStatus::kNotFound);
  EXPECT_EQ(dos.Delete("DIR"), DosStatus::kAccessDenied);
  EXPECT_TRUE(fs::is_directory(c_ / "DIR"));
}

TEST_F(DosTest, ClockTextsArePadded) {
  Dos dos = MakeDos();
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 1;
  dos.SetClock([t] { return t; });
  EXPECT_EQ(dos.Date(), "03-07-2026");
  EXPECT_EQ(dos.Time(), "09:05:01");
}

TEST_F(DosTest, RecordsPastTheEndReadAsZeroAndWritingThereExtendsTheFile) {
  Dos dos = MakeDos();
  DosStatus status = DosStatus::kIoError;
  RecordFile f = RecordFile::Open(dos, "c:new.dat", 4, RecordFile::Mode::kCreate, status);
  ASSERT_EQ(status, DosStatus::kOk);
  EXPECT_TRUE(fs::exists(c_ / "NEW.DAT"));

  std::array<uint8_t, 4> rec{9, 9, 9, 9};
  EXPECT_EQ(f.Read(3, rec), DosStatus::kOk);
  EXPECT_EQ(rec, (std::array<uint8_t, 4>{}));

  const std::array<uint8_t, 4> data{1, 2, 3, 4};
  EXPECT_EQ(f.Write(3, data), DosStatus::kOk);
  EXPECT_EQ(f.Size(), 12);
  EXPECT_EQ(f.RecordCount(), 3);
  EXPECT_EQ(ReadAll(c_ / "NEW.DAT"), std::string("\0\0\0\0\0\0\0\0\1\2\3\4", 12));
  EXPECT_EQ(f.Read(3, rec), DosStatus::kOk);
  EXPECT_EQ(rec, data);

  // Bad record numbers and buffer sizes are refused, not read into memory nearby.
  std::array<uint8_t, 3> shortBuffer{};
  EXPECT_EQ(f.Read(0, rec), DosStatus::kIoError);
  EXPECT_EQ(f.Read(1, shortBuffer), DosStatus::kIoError);
  EXPECT_EQ(f.Write(1, shortBuffer), DosStatus::kIoError);

  // A move hands the file over; the moved-from object is closed.
  RecordFile g = std::move(f);
  EXPECT_FALSE(f.isOpen());
  EXPECT_EQ(g.Write(1, data), DosStatus::kOk);
  g.Close();
  EXPECT_EQ(g.Write(1, data), DosStatus::kIoError);

  // A partial last record: its missing bytes read as zero.
  WriteAll(c_ / "PART.DAT", "abcdef");
  RecordFile p = RecordFile::Open(dos, "PART.DAT", 4, RecordFile::Mode::kReadOnly, status);
  ASSERT_EQ(status, DosStatus::kOk);
  EXPECT_EQ(p.Read(2, rec), DosStatus::kOk);
  EXPECT_EQ(rec, (std::array<uint8_t, 4>{'e', 'f', 0, 0}));
  EXPECT_EQ(p.RecordCount(), 1);
}

TEST_F(DosTest, RecordFileOpenFailuresAreStatuses) {
  WriteAll(c_ / "BOOK.DAT", "x");
  fs::create_directory(c_ / "DIR.DAT");
  Dos dos = MakeDos();
  using Mode = RecordFile::Mode;
  const std::tuple<const char*, Mode, DosStatus> cases[] = {
      {"MISSING.DAT", Mode::kExisting, DosStatus::kNotFound},
      {"MISSING.DAT", Mode::kReadOnly, DosStatus::kNotFound},
      {"NODIR\\BOOK.DAT", Mode::kCreate, DosStatus::kPathNotFound},
      {"DIR.DAT", Mode::kReadOnly, DosStatus::kAccessDenied},
      {"..\\BOOK.DAT", Mode::kCreate, DosStatus::kBadName},
  };
  for (const auto& [name, mode, expected] : cases) {
    DosStatus status = DosStatus::kOk;
    RecordFile f = RecordFile::Open(dos, name, 16, mode, status);
    EXPECT_EQ(status, expected) << name;
    EXPECT_FALSE(f.isOpen()) << name;
  }
  EXPECT_FALSE(fs::exists(c_ / "MISSING.DAT"));
}

TEST_F(DosTest, WritingAReadOnlyFileIsAccessDenied) {
  WriteAll(c_ / "BOOK.DAT", "1234");
  ::chmod((c_ / "BOOK.DAT").c_str(), 0444);
  Dos dos = MakeDos();
  const std::array<uint8_t, 4> data{1, 2, 3, 4};
  DosStatus status = DosStatus::kIoError;

  RecordFile ro = RecordFile::Open(dos, "BOOK.DAT", 4, RecordFile::Mode::kReadOnly, status);
  ASSERT_EQ(status, DosStatus::kOk);
  EXPECT_EQ(ro.Write(1, data), DosStatus::kAccessDenied);
  EXPECT_EQ(ReadAll(c_ / "BOOK.DAT"), "1234");

  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  RecordFile rw = RecordFile::Open(dos, "BOOK.DAT", 4, RecordFile::Mode::kExisting, status);
  EXPECT_EQ(status, DosStatus::kAccessDenied);
  EXPECT_FALSE(rw.isOpen());
}

TEST_F(DosTest, OutputFileIsEmptiedAndWrittenUnderItsExistingName) {
  WriteAll(c_ / "report.txt", "old contents");
  Dos dos = MakeDos();
  DosStatus status = DosStatus::kIoError;
  OutputStream out = OutputStream::OpenFile(dos, "REPORT.TXT", status);
  ASSERT_EQ(status, DosStatus::kOk);
  EXPECT_EQ(out.Write("new"), DosStatus::kOk);
  EXPECT_EQ(out.Close(), DosStatus::kOk);
  EXPECT_EQ(ReadAll(c_ / "report.txt"), "new");
  EXPECT_FALSE(fs::exists(c_ / "REPORT.TXT"));
}

// Everything a printer device receives, through the report channel.
DosStatus PrintThrough(const Dos& dos, std::string_view device, std::string_view text) {
  DosStatus status = DosStatus::kOk;
  OutputStream out = OutputStream::OpenPrinter(dos, device, status);
  if (status != DosStatus::kOk) return status;
  PrintChannel channel(SinkTo(out));
  channel.Print(text);
  channel.EndLine();
  return out.Close();
}

TEST_F(DosTest, PrinterAppendsToItsFile) {
  env_["QUILLFIN_LPT2"] = (dir / "printer.out").string();
  Dos dos = MakeDos();
  EXPECT_EQ(PrintThrough(dos, "LPT1:", "one"), DosStatus::kOk);
  EXPECT_EQ(PrintThrough(dos, "lpt1", "two"), DosStatus::kOk);
  EXPECT_EQ(ReadAll(c_ / "LPT1.PRN"), "one\r\ntwo\r\n");

  EXPECT_EQ(PrintThrough(dos, "LPT2: ", "a"), DosStatus::kOk);
  DosStatus status = DosStatus::kIoError;
  OutputStream viaName = OutputStream::OpenFile(dos, "LPT2", status);  // the device, not a file
  ASSERT_EQ(status, DosStatus::kOk);
  EXPECT_EQ(viaName.Write("b"), DosStatus::kOk);
  EXPECT_EQ(viaName.Close(), DosStatus::kOk);
  EXPECT_EQ(ReadAll(dir / "printer.out"), "a\r\nb");
  EXPECT_FALSE(fs::exists(c_ / "LPT2"));
}

TEST_F(DosTest, PrinterPipesToItsCommand) {
  fs::path out = dir / "piped.out";
  env_["QUILLFIN_LPT1"] = "|cat > '" + out.string() + "'";
  env_["QUILLFIN_LPT2"] = "|echo on the screen; echo on the screen >&2; cat >/dev/null";
  Dos dos = MakeDos();
  EXPECT_EQ(PrintThrough(dos, "LPT1:", "THE QUILLFIN\x8c"), DosStatus::kOk);
  EXPECT_EQ(ReadAll(out), "THE QUILLFIN\x8c\r\n");  // complete once Close has returned

  // The command's own output must not reach the terminal we draw on.
  fs::path screen = dir / "screen";
  std::fflush(stdout);
  std::fflush(stderr);
  int savedOut = ::dup(1), savedErr = ::dup(2);
  int capture = ::open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(capture, 1);
  ::dup2(capture, 2);
  DosStatus status = PrintThrough(dos, "LPT2:", "x");
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  for (int fd : {capture, savedOut, savedErr}) ::close(fd);
  EXPECT_EQ(status, DosStatus::kOk);
  EXPECT_EQ(ReadAll(screen), "");
}

TEST_F(DosTest, PrinterFailuresAreStatuses) {
  env_["QUILLFIN_LPT1"] = "|exit 3";
  env_["QUILLFIN_LPT2"] = "/dev/full";
  env_["QUILLFIN_LPT3"] = (dir / "no-dir" / "printer.out").string();
  Dos dos = MakeDos();
  EXPECT_EQ(PrintThrough(dos, "LPT1:", "x"), DosStatus::kIoError);
  EXPECT_EQ(PrintThrough(dos, "LPT2:", "x"), DosStatus::kDiskFull);
  EXPECT_EQ(PrintThrough(dos, "LPT3:", "x"), DosStatus::kPathNotFound);
  EXPECT_EQ(PrintThrough(dos, "LPT4:", "x"), DosStatus::kBadName);

  // A command that stops reading: the writes fail (no SIGPIPE ends the test) and so does Close.
  env_["QUILLFIN_LPT1"] = "|exec true";
  Dos gone = MakeDos();
  DosStatus status = DosStatus::kIoError;
  OutputStream s = OutputStream::OpenPrinter(gone, "LPT1:", status);
  ASSERT_EQ(status, DosStatus::kOk);
  const std::string block(1 << 16, 'x');
  DosStatus w = DosStatus::kOk;
  for (int i = 0; i < 64 && w == DosStatus::kOk; ++i) w = s.Write(block);
  EXPECT_EQ(w, DosStatus::kIoError);
  EXPECT_EQ(s.Write("more"), DosStatus::kIoError);
  EXPECT_EQ(s.Close(), DosStatus::kIoError);
}

TEST_F(DosTest, CommandInterpreterComesFromComspecThenShell) {
  EXPECT_EQ(MakeDos().CommandInterpreter(), "/bin/sh");
  env_["SHELL"] = "/bin/bash";
  EXPECT_EQ(MakeDos().CommandInterpreter(), "/bin/bash");
  env_["COMSPEC"] = "/bin/true";
  EXPECT_EQ(MakeDos().CommandInterpreter(), "/bin/true");
}

TEST_F(DosTest, CommandInterpreterRunsWithTheTerminalHandedOver) {
  // The interpreter interrupts its parent: the program must survive it, and have its own
  // SIGINT handling back afterwards.
  fs::path script = dir / "interrupt";
  WriteAll(script, "#!/bin/sh\nkill -INT $PPID\nkill -QUIT $PPID\nexit 4\n");
  ::chmod(script.c_str(), 0755);
  env_["COMSPEC"] = script.string();
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);

  HeadlessTerminal terminal;
  Dos::ShellResult r = MakeDos().RunCommandInterpreter(terminal);
  EXPECT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitStatus, 4);
  EXPECT_EQ(terminal.suspends(), 1);
  EXPECT_EQ(terminal.resumes(), 1);
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);

  env_["COMSPEC"] = "/bin/true";
  r = MakeDos().RunCommandInterpreter(terminal);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(DosTest, CommandInterpreterThatCannotStartIsReported) {
  // The variable names one program; it is never parsed by a shell.
  for (const char* comspec : {"C:\\COMMAND.COM", "/bin/echo hello"}) {
    env_["COMSPEC"] = comspec;
    HeadlessTerminal terminal;
    Dos::ShellResult r = MakeDos().RunCommandInterpreter(terminal);
    EXPECT_FALSE(r.started) << comspec;
    EXPECT_NE(r.error.find(comspec), std::string::npos) << r.error;
    EXPECT_EQ(terminal.resumes(), 1);
  }
}

TEST_F(DosTest, AMissingDriveSaysWhy) {
  fs::create_directory(dir / "d");
  WriteAll(dir / "file", "x");
  env_["QUILLFIN_DRIVE_D"] = (dir / "d").string();
  env_["QUILLFIN_DRIVE_E"] = (dir / "gone").string();
  env_["QUILLFIN_DRIVE_F"] = (dir / "file").string();
  Dos dos = MakeDos();
  EXPECT_EQ(dos.DriveProblem('c'), "");
  EXPECT_EQ(dos.DriveProblem('D'), "");
  EXPECT_EQ(dos.DriveProblem('E'),
            "QUILLFIN_DRIVE_E names " + (dir / "gone").string() + ", which does not exist");
  EXPECT_EQ(dos.DriveProblem('F'),
            "QUILLFIN_DRIVE_F names " + (dir / "file").string() + ", which is not a directory");
  EXPECT_EQ(dos.DriveProblem('G'), "QUILLFIN_DRIVE_G is not set");
}

// A link is followed for writing only to a file inside the drive's directory; reading follows
// any link.
TEST_F(DosTest, WritingNeverFollowsALinkOutOfTheDrive) {
  const fs::path outside = dir / "outside";
  fs::create_directory(outside);
  WriteAll(outside / "theirs", std::string(128, 't'));
  WriteAll(c_ / "MINE", std::string(128, 'm'));
  fs::create_symlink(outside / "made", c_ / "DANGLING");
  fs::create_symlink(outside / "theirs", c_ / "OUT");
  fs::create_symlink(c_ / "MINE", c_ / "IN");
  fs::create_directory_symlink(outside, c_ / "SUB");
  Dos dos = MakeDos();
  using Mode = RecordFile::Mode;
  struct Case {
    const char* name;
    Mode mode;
    bool opens;
  } cases[] = {
      {"DANGLING", Mode::kCreate, false}, {"DANGLING", Mode::kNew, false},
      {"OUT", Mode::kExisting, false},    {"OUT", Mode::kCreate, false},
      {"SUB\\NEW", Mode::kCreate, false}, {"OUT", Mode::kReadOnly, true},
      {"IN", Mode::kExisting, true},      {"IN", Mode::kNew, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(static_cast<int>(c.mode)));
    DosStatus status = DosStatus::kOk;
    RecordFile f = RecordFile::Open(dos, c.name, 128, c.mode, status);
    EXPECT_EQ(f.isOpen(), c.opens);
    if (!c.opens) {
      EXPECT_EQ(status, DosStatus::kAccessDenied);
    }
    if (f.isOpen() && c.mode != Mode::kReadOnly) {
      EXPECT_EQ(f.Write(1, std::vector<uint8_t>(128, 'w')), DosStatus::kOk);
    }
  }
  DosStatus status = DosStatus::kOk;
  OutputStream o = OutputStream::OpenFile(dos, "DANGLING", status);
  EXPECT_EQ(status, DosStatus::kAccessDenied);
  o = OutputStream::OpenFile(dos, "OUT", status);
  EXPECT_EQ(status, DosStatus::kAccessDenied);

  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1)
      << "nothing made outside";
  EXPECT_EQ(ReadAll(outside / "theirs"), std::string(128, 't'));
  EXPECT_EQ(ReadAll(c_ / "MINE"), std::string(128, 'w'));  // through the link inside
  EXPECT_TRUE(fs::is_symlink(c_ / "IN"));
}

TEST_F(DosTest, TheChangeHookFailsWritesSyncsAndCloses) {
  Dos dos = MakeDos();
  std::vector<FileChange> seen;
  FileChange failing = FileChange::kRename;  // none yet
  dos.SetChangeHook([&](FileChange c) {
    seen.push_back(c);
    return c == failing ? DosStatus::kIoError : DosStatus::kOk;
  });
  DosStatus status = DosStatus::kOk;
  RecordFile f = RecordFile::Open(dos, "A.DAT", 128, RecordFile::Mode::kCreate, status);
  ASSERT_TRUE(f.isOpen());
  const std::vector<uint8_t> record(128, 'a');
  failing = FileChange::kWrite;
  EXPECT_EQ(f.Write(1, record), DosStatus::kIoError);
  EXPECT_EQ(f.Size(), 0);
  failing = FileChange::kSync;
  EXPECT_EQ(f.Sync(), DosStatus::kOk) << "nothing written: nothing to sync";
  EXPECT_EQ(f.Write(1, record), DosStatus::kOk);
  EXPECT_EQ(f.Sync(), DosStatus::kIoError);
  failing = FileChange::kClose;
  EXPECT_EQ(f.Close(), DosStatus::kIoError) << "a written file's failed close is a failed write";
  EXPECT_EQ(seen,
            (std::vector<FileChange>{FileChange::kCreate, FileChange::kWrite, FileChange::kWrite,
                                     FileChange::kSync, FileChange::kClose}));
  f = RecordFile::Open(dos, "A.DAT", 128, RecordFile::Mode::kReadOnly, status);
  EXPECT_EQ(f.Close(), DosStatus::kOk) << "an unwritten file closes without a change";

  failing = FileChange::kWrite;
  OutputStream o = OutputStream::OpenFile(dos, "OUT.TXT", status);
  EXPECT_EQ(o.Write("x"), DosStatus::kIoError);
  EXPECT_EQ(o.Close(), DosStatus::kIoError);
}

// SIGTERM or SIGHUP while the interpreter runs is passed on to it and the program waits for it
// to end, then ends itself; an interpreter that ignores SIGTERM gets SIGHUP after a while.
TEST_F(DosTest, CommandInterpreterGetsTheEndingSignalsPassedOn) {
  struct Case {
    int sig;
    const char* traps;
    const char* got;
  } cases[] = {
      {SIGTERM, "trap 'echo TERM > got; exit 0' TERM", "TERM"},
      {SIGHUP, "trap 'echo HUP > got; exit 0' HUP", "HUP"},
      {SIGTERM, "trap '' TERM; trap 'echo HUP > got; exit 0' HUP", "HUP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.traps);
    fs::remove(dir / "got");
    fs::remove(dir / "pid");
    fs::path script = dir / "shell";
    WriteAll(script, "#!/bin/sh\ncd " + dir.string() + "\n" + c.traps +
                         "\necho $$ > pid.new; mv pid.new pid\nwhile :; do sleep 0.05; done\n");
    ::chmod(script.c_str(), 0755);
    env_["COMSPEC"] = script.string();
    Dos dos = MakeDos();
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
      // A curses terminal opened earlier in this process left handlers of its own.
      std::signal(SIGTERM, SIG_DFL);
      std::signal(SIGHUP, SIG_DFL);
      HeadlessTerminal terminal;
      dos.RunCommandInterpreter(terminal);
      ::_exit(0);  // not reached: the signal ends the program
    }
    for (int i = 0; i < 500 && !fs::exists(dir / "pid"); ++i) ::usleep(10000);
    const pid_t shell = std::stoi(ReadAll(dir / "pid"));
    ASSERT_EQ(::kill(child, c.sig), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << "status " << status;
    EXPECT_EQ(ReadAll(dir / "got"), std::string(c.got) + "\n");
    EXPECT_NE(::kill(shell, 0), 0) << "the interpreter was waited for";
  }
}

}  // namespace
}  // namespace qf
