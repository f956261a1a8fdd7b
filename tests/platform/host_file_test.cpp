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

namespace qf {
namespace {

class HostFileTest : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qf_whole_file_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path Write(const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
};

TEST_F(HostFileTest, ReasonsForWhatCannotBeRead) {
  std::string bytes = "left over";
  EXPECT_EQ(ReadWholeFile(dir / "none.csv", bytes), "it is not there");
  EXPECT_EQ(ReadWholeFile(dir, bytes), "it is a directory");
  EXPECT_EQ(ReadWholeFile(Write("big.csv", std::string((2 << 20) + 1, 'x')), bytes, 2 << 20),
            "it is larger than 2 MB, more than a book could take");
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(ReadWholeFile(Write("fit.csv", std::string(2 << 20, 'x')), bytes, 2 << 20),
            std::nullopt);
  EXPECT_EQ(bytes.size(), size_t{2 << 20});
  EXPECT_EQ(ReadWholeFile(Write("empty.csv", ""), bytes), std::nullopt);
  EXPECT_EQ(bytes, "");
}

TEST_F(HostFileTest, APipeIsReadToItsEndOrCutOffPastTheLargest) {
  const std::filesystem::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (size_t size : {size_t{70000}, size_t{(1 << 20) + 1}}) {
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << std::string(size, 'a'); });
    std::string bytes;
    std::optional<std::string> why = ReadWholeFile(fifo, bytes, 1 << 20);
    writer.join();
    if (size <= (1 << 20)) {
      EXPECT_EQ(why, std::nullopt);
      EXPECT_EQ(bytes.size(), size);
    } else {
      EXPECT_EQ(why, "it is larger than 1 MB, more than a book could take");
    }
  }
}

std::string Contents(const std::filesystem::path& path) {
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(path, bytes), std::nullopt) << path;
  return bytes;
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
    std::string error;
    HostOutput o = HostOutput::Open(out, hook, error);
    const bool done =
        o.isOpen() && o.Write("new ", error) && o.Write("text", error) && o.Commit(error);
    o = HostOutput();
    if (done) {
      EXPECT_EQ(Contents(out), "new text");
      struct stat st;
      ASSERT_EQ(::stat(out.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0640u);
      break;
    }
    EXPECT_EQ(error, out.string() + " cannot be written: disk full");
    EXPECT_EQ(Contents(out), "old");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"out.txt"});
  }
}

TEST_F(HostFileTest, OutputThroughALinkReplacesItsFileAndADeviceIsWrittenInPlace) {
  Write("target.txt", "old");
  std::filesystem::create_symlink("target.txt", dir / "link.txt");
  std::string error;
  HostOutput o = HostOutput::Open(dir / "link.txt", nullptr, error);
  ASSERT_TRUE(o.Write("new", error) && o.Commit(error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  EXPECT_EQ(Contents(dir / "target.txt"), "new");

  o = HostOutput::Open("/dev/null", nullptr, error);
  EXPECT_TRUE(o.Write("gone", error) && o.Commit(error)) << error;
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  o = HostOutput::Open("/dev/full", nullptr, error);
  EXPECT_FALSE(o.Write("x", error));
  EXPECT_EQ(error, "/dev/full cannot be written: No space left on device");

  o = HostOutput::Open(dir / "no" / "such.txt", nullptr, error);
  EXPECT_FALSE(o.isOpen());
  EXPECT_EQ(error,
            (dir / "no" / "such.txt").string() + " cannot be written: No such file or directory");
}

}  // namespace
}  // namespace qf
