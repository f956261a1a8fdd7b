// Reading whole files: the reason each kind of failure gives, pipes read like files.
#include "exchange/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace qf {
namespace {

class WholeFileTest : public ::testing::Test {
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

TEST_F(WholeFileTest, ReasonsForWhatCannotBeRead) {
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

TEST_F(WholeFileTest, APipeIsReadToItsEndOrCutOffPastTheLargest) {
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

}  // namespace
}  // namespace qf
