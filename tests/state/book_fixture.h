// A book context around a headless terminal and a temporary directory as drive C:.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "loran/formats.h"
#include "platform/recording_terminal.h"
#include "state/book_file.h"
#include "state/context.h"

namespace qf {

// The page's TDs solve to its position, within `seconds` in each coordinate.
inline void ExpectTdsSolveBack(const TripletGeometry& triplet, const WaypointRecord& p,
                               double seconds) {
  double lat = 0, lon = 0;
  ASSERT_TRUE(TdToPosition(triplet, p.td1, p.td2, lat, lon)) << p.name;
  EXPECT_NEAR(UnpackDms(lat), UnpackDms(p.latitude), seconds / 3600) << p.name;
  EXPECT_NEAR(UnpackDms(lon), UnpackDms(p.longitude), seconds / 3600) << p.name;
}

class BookTest : public ::testing::Test {
 public:
  BookTest() {
    config.dataDrive = "C:";
    config.bookSuffix = "TST";
    config.gri = "7980";
    config.secondary1 = "W";
    config.secondary2 = "Y";
    config.lastStartDate = "12-20-26";
    config.expertMode = 2;
  }
  ~BookTest() override {
    for (const std::string& path : immutable_) SetImmutable(path, false);
    std::filesystem::remove_all(dir_);
  }

  // Makes a file of the test directory unwritable, for root too through the immutable flag;
  // false where the file system has no such flag.
  bool MakeUnwritable(const std::string& name) {
    const std::string path = (dir_ / name).string();
    if (::geteuid() != 0) return ::chmod(path.c_str(), 0444) == 0;
    if (!SetImmutable(path, true)) return false;
    immutable_.push_back(path);
    return true;
  }

  // A page with a name and a position; the other fields as a new page has them.
  static WaypointRecord Page(std::string name, int16_t notesRecord = 0) {
    WaypointRecord p;
    p.name = std::move(name);
    p.triplet = "7980WY";
    p.notesRecord = notesRecord;
    return p;
  }

  // Writes QF50BOOK.TST with the given pages (lastRecord counts them).
  void WriteBook(const std::vector<WaypointRecord>& pages, int16_t notesUsed = 0) {
    BookControlRecord c = Control();
    c.lastRecord = static_cast<int16_t>(pages.size() + 1);
    c.notesUsed = notesUsed;
    WriteBook(c, pages);
  }
  static BookControlRecord Control() {
    BookControlRecord c;
    c.gri = "7980";
    c.secondary1 = "W";
    c.secondary2 = "Y";
    c.magneticCorrection = -2.5;
    c.created = "01-02-26";
    return c;
  }
  void WriteBook(const BookControlRecord& c, const std::vector<WaypointRecord>& pages) {
    std::vector<uint8_t> bytes;
    auto add = [&](const auto& record) { bytes.insert(bytes.end(), record.begin(), record.end()); };
    add(EncodeControl(c));
    for (const WaypointRecord& p : pages) add(EncodePage(p));
    WriteFile(BookFile(), bytes);
  }

  // Lengthens the book to the most records lastRecord can count, the new ones zero.
  void HoldAllRecords() const {
    std::filesystem::resize_file(dir_ / BookFile(), uintmax_t{kBookRecordSize} * kMaxRecord);
  }

  // The current book's file in the test directory.
  std::string BookFile() const { return "QF50BOOK." + config.bookSuffix; }

  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }

  std::vector<uint8_t> FileBytes(const std::string& name) const {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(dir_ / name, ec);
    if (ec) return {};
    std::vector<uint8_t> bytes(size);
    std::ifstream in(dir_ / name, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<long>(bytes.size()));
    return bytes;
  }
  bool FileExists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  BookControlRecord ControlOnDisk() const {
    return DecodeControl(RecordOnDisk<128>(BookFile(), 1));
  }
  WaypointRecord PageOnDisk(int record) const {
    return DecodePage(RecordOnDisk<128>(BookFile(), record));
  }
  NotesRecord NotesOnDisk(int n) const {
    return DecodeNotes(RecordOnDisk<256>("QF50NOTE." + config.bookSuffix, n));
  }

  // The names of the pages on disk, record 2 to lastRecord.
  std::vector<std::string> PageNames() const {
    std::vector<std::string> names;
    for (int r = 2; r <= ControlOnDisk().lastRecord; ++r) names.push_back(Trim(PageOnDisk(r).name));
    return names;
  }

  static std::string Trim(const std::string& s) {
    size_t e = s.find_last_not_of(' ');
    return e == std::string::npos ? "" : s.substr(0, e + 1);
  }

  static std::filesystem::path MakeDir() {
    static int serial = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("qf_books_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(dir);
    return dir;
  }
  static std::optional<std::string> NoEnvironment(std::string_view) { return std::nullopt; }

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
  std::filesystem::path dir_ = MakeDir();
  Dos dos{dir_, NoEnvironment};
  RecordingTerminal term;
  Ui ui{term};
  ConfigRecord config;
  ColourScheme colours = kColourPalette;
  BookBuffers book;
  TripletGeometry triplet;
  Context ctx{config, colours, book, triplet, ui, dos};

 private:
  template <size_t N>
  std::array<uint8_t, N> RecordOnDisk(const std::string& name, int n) const {
    std::vector<uint8_t> all = FileBytes(name);
    std::array<uint8_t, N> r{};
    for (size_t i = 0; i < N && (n - 1) * N + i < all.size(); ++i) r[i] = all[(n - 1) * N + i];
    return r;
  }
};

}  // namespace qf
