// The test context with a current book QF50BOOK.TST on 7980 W and Y, and its records on disk.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "context_fixture.h"
#include "loran/formats.h"
#include "state/book_file.h"

namespace qf {

// The page's TDs solve to its position, within `seconds` in each coordinate.
inline void ExpectTdsSolveBack(const TripletGeometry& triplet, const WaypointRecord& p,
                               double seconds) {
  double lat = 0, lon = 0;
  ASSERT_TRUE(TdToPosition(triplet, p.td1, p.td2, lat, lon)) << p.name;
  EXPECT_NEAR(UnpackDms(lat), UnpackDms(p.latitude), seconds / 3600) << p.name;
  EXPECT_NEAR(UnpackDms(lon), UnpackDms(p.longitude), seconds / 3600) << p.name;
}

class BookTest : public ContextTest {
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
    WriteBytes(BookFile(), bytes);
  }

  // Lengthens the book to the most records lastRecord can count, the new ones zero.
  void HoldAllRecords() const {
    std::filesystem::resize_file(Path(BookFile()), uintmax_t{kBookRecordSize} * kMaxRecord);
  }

  // The current book's file in the test directory.
  std::string BookFile() const { return "QF50BOOK." + config.bookSuffix; }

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

 private:
  template <size_t N>
  std::array<uint8_t, N> RecordOnDisk(const std::string& name, int n) const {
    std::vector<uint8_t> all = ReadBytes(name);
    std::array<uint8_t, N> r{};
    for (size_t i = 0; i < N && (n - 1) * N + i < all.size(); ++i) r[i] = all[(n - 1) * N + i];
    return r;
  }
};

}  // namespace qf
