// The one test context: a test directory (test_directory.h) as drive C:, an environment of the
// test's own, a fixed clock, the recording terminal, the shared records and the Context over them.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/headless_terminal.h"
#include "platform/recording_terminal.h"
#include "state/context.h"
#include "test_directory.h"

namespace qf {

class ContextTest : public ::testing::Test, public TestDirectory {
 public:
  ContextTest()
      : dos(dir, [this](std::string_view name) -> std::optional<std::string> {
          auto it = env.find(name);
          if (it == env.end()) return std::nullopt;
          return it->second;
        }) {
    dos.SetClock([] {
      std::tm t{};
      t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 20;
      t.tm_hour = 9, t.tm_min = 30;
      return t;
    });
  }
  ~ContextTest() override {
    // Before the directory goes.
    for (const std::string& path : immutable_) SetImmutable(path, false);
  }

  std::filesystem::path Path(const std::string& name) const { return dir / name; }
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  // Empty when the file is missing.
  std::vector<uint8_t> ReadBytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool FileExists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  // Makes a file of the test directory unwritable, for root too through the immutable flag;
  // false where the file system has no such flag.
  bool MakeUnwritable(const std::string& name) {
    const std::string path = Path(name).string();
    if (::geteuid() != 0) return ::chmod(path.c_str(), 0444) == 0;
    if (!SetImmutable(path, true)) return false;
    immutable_.push_back(path);
    return true;
  }
  void WriteConfigFile(const ConfigRecord& record) const {
    auto bytes = EncodeConfig(record);
    WriteBytes(kConfigFileName, {bytes.begin(), bytes.end()});
  }
  ConfigRecord ConfigOnDisk() const {
    std::vector<uint8_t> bytes = ReadBytes(kConfigFileName);
    EXPECT_EQ(bytes.size(), size_t{kConfigRecordSize});
    bytes.resize(kConfigRecordSize);
    return DecodeConfig(std::span<const uint8_t, kConfigRecordSize>(bytes.data(), bytes.size()));
  }
  // An empty file under the book's name is enough for the default-book check.
  void CreateEmptyBook(const std::string& suffix) const { WriteBytes("QF50BOOK." + suffix, {}); }
  // A directory for drive `letter`, named in the environment.
  void AddDrive(char letter) {
    std::filesystem::path d = dir / (std::string("drive_") + letter);
    std::filesystem::create_directory(d);
    env[std::string("QUILLFIN_DRIVE_") + letter] = d.string();
  }

  static bool SetImmutable(const std::string& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }

  std::vector<std::string> immutable_;
  std::map<std::string, std::string, std::less<>> env;
  Dos dos;
  RecordingTerminal term;
  Ui ui{term};
  ConfigRecord config;
  ColourScheme colours = kColourPalette;
  BookBuffers book;
  TripletGeometry triplet;
  Context ctx{config, colours, book, triplet, ui, dos};
};

namespace testing {

// The offsets at which two byte strings of the same length differ.
inline std::set<size_t> DifferingOffsets(const std::vector<uint8_t>& a,
                                         const std::vector<uint8_t>& b) {
  EXPECT_EQ(a.size(), b.size());
  std::set<size_t> out;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out.insert(i);
  return out;
}

// A configuration as supplied: drive C:, LPT1:, colour, expert mode 1, the 7980 W/Y book DEM.
inline ConfigRecord SampleConfig() {
  ConfigRecord c;
  c.dataDriveLetter = 'C';
  c.dataDrive = "C:";
  c.printerPort = 1;
  c.printerPortName = "LPT1:";
  c.chainIndex = 8;
  c.gri = "7980";
  c.chainName = FitText("Southeast USA", 20);
  c.secondary1 = "W";
  c.secondary2 = "Y";
  c.monochrome = 0;
  c.expertMode = 1;
  c.bookSuffix = "DEM";
  for (std::string* text :
       {&c.vesselName, &c.captain, &c.vhfCallLetters, &c.vesselRegistration, &c.telephoneMin})
    text->clear();
  c.lastStartDate = "";
  c.startMarker = 100;
  c.registerSortLimit = 1250;
  return c;
}

}  // namespace testing
}  // namespace qf
