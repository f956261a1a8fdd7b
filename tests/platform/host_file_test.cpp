// Files named by a path: the reason each kind of read failure gives, pipes read like files;
// output that takes its name only when whole.
#include "platform/host_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>
#include <vector>

#include "test_directory.h"

namespace qf {
namespace {

class HostFileTest : public ::testing::Test, protected TestDirectory {
 protected:
  std::filesystem::path Write(const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
};

// The reason a read failed, or "" when it did not.
std::string Reason(const Expected<std::string>& read) {
  return read ? "" : read.error().reason;
}

TEST_F(HostFileTest, ReasonsForWhatCannotBeRead) {
  EXPECT_EQ(Reason(ReadWholeFile(dir / "none.csv")), "it is not there");
  EXPECT_EQ(Reason(ReadWholeFile(dir)), "it is a directory");
  EXPECT_EQ(Reason(ReadWholeFile(Write("big.csv", std::string((2 << 20) + 1, 'x')), 2 << 20)),
            "it is larger than 2 MB, more than a book could take");
  Expected<std::string> fit = ReadWholeFile(Write("fit.csv", std::string(2 << 20, 'x')), 2 << 20);
  ASSERT_TRUE(fit.has_value()) << fit.error().reason;
  EXPECT_EQ(fit->size(), size_t{2 << 20});
  Expected<std::string> empty = ReadWholeFile(Write("empty.csv", ""));
  ASSERT_TRUE(empty.has_value()) << empty.error().reason;
  EXPECT_EQ(*empty, "");
}

TEST_F(HostFileTest, APipeIsReadToItsEndOrCutOffPastTheLargest) {
  const std::filesystem::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (size_t size : {size_t{70000}, size_t{(1 << 20) + 1}}) {
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << std::string(size, 'a'); });
    Expected<std::string> bytes = ReadWholeFile(fifo, 1 << 20);
    writer.join();
    if (size <= (1 << 20)) {
      ASSERT_TRUE(bytes.has_value()) << bytes.error().reason;
      EXPECT_EQ(bytes->size(), size);
    } else {
      EXPECT_EQ(Reason(bytes), "it is larger than 1 MB, more than a book could take");
    }
  }
}

std::string Contents(const std::filesystem::path& path) {
  Expected<std::string> bytes = ReadWholeFile(path);
  EXPECT_EQ(Reason(bytes), "") << path;
  return bytes ? *bytes : "";
}

// Nothing but the named files in the directory: no scratch file left behind.
std::vector<std::string> Names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(HostFileTest, OutputTakesItsNameOnlyWhenWholeAndKeepsTheOldFileOnAnyFailure) {
  const std::filesystem::path out = Write("out.txt", "old");
  ::chmod(out.c_str(), 0640);
  // Each change the output makes fails in turn; the old file stays as it was.
  for (int failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    int seen = 0;
    auto hook = std::make_shared<ChangeHook>(
        [&](FileChange) { return ++seen == failAt ? DosStatus::kDiskFull : DosStatus::kOk; });
    Expected<void> done;
    {
      Expected<HostOutput> o = HostOutput::Open(out, hook);
      if (!o) done = Unexpect(o.error());
      if (done) done = o->Write("new ");
      if (done) done = o->Write("text");
      if (done) done = o->Commit();
    }
    if (done) {
      EXPECT_EQ(Contents(out), "new text");
      struct stat st;
      ASSERT_EQ(::stat(out.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0640u);
      break;
    }
    EXPECT_EQ(done.error().reason, out.string() + " cannot be written: disk full");
    EXPECT_EQ(Contents(out), "old");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"out.txt"});
  }
}

TEST_F(HostFileTest, OutputThroughALinkReplacesItsFileAndADeviceIsWrittenInPlace) {
  Write("target.txt", "old");
  std::filesystem::create_symlink("target.txt", dir / "link.txt");
  // All of "x" to the path, or the reason.
  auto write = [](const std::filesystem::path& path, std::string_view bytes) -> std::string {
    Expected<HostOutput> o = HostOutput::Open(path, nullptr);
    if (!o) return o.error().reason;
    Expected<void> done = o->Write(bytes);
    if (done) done = o->Commit();
    return done ? "" : done.error().reason;
  };
  EXPECT_EQ(write(dir / "link.txt", "new"), "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  EXPECT_EQ(Contents(dir / "target.txt"), "new");

  EXPECT_EQ(write("/dev/null", "gone"), "");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  EXPECT_EQ(write("/dev/full", "x"), "/dev/full cannot be written: No space left on device");
  EXPECT_EQ(write(dir / "no" / "such.txt", "x"),
            (dir / "no" / "such.txt").string() + " cannot be written: No such file or directory");
}

}  // namespace
}  // namespace qf
