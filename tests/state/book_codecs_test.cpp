#include <gtest/gtest.h>

#include <cstring>

#include "state/book_records.h"

namespace qf {
namespace {

int16_t IntAt(const std::array<uint8_t, kBookRecordSize>& b, int offset) {
  return static_cast<int16_t>(b[offset] | b[offset + 1] << 8);
}

double RealAt(const std::array<uint8_t, kBookRecordSize>& b, int offset) {
  double v;
  std::memcpy(&v, &b[offset], 8);  // the host is little-endian like the file
  return v;
}

std::string TextAt(const std::array<uint8_t, kBookRecordSize>& b, int offset, int width) {
  return std::string(reinterpret_cast<const char*>(&b[offset]), width);
}

TEST(PageCodec, FieldsSitAtTheirOffsetsIncludingTheUnalignedOnes) {
  WaypointRecord p;
  p.td1 = 14257.1;
  p.td2 = -61234.56;
  p.latitude = 27.4512;
  p.longitude = 82.5030;
  p.name = "KINGFISH HOLE";
  p.triplet = "7980WY";
  p.flags = "AH  Z";
  p.loranMemory = 42;
  p.notesRecord = -2;  // a negative value shows the sign bit lands in the high byte
  p.structureType = 9;
  p.comments = "30 ft, ledge runs N-S";
  p.latitudeDdmm = 2745.2;
  p.longitudeDdmm = 8250.5;

  const auto b = EncodePage(p);
  EXPECT_EQ(RealAt(b, 0), 14257.1);
  EXPECT_EQ(RealAt(b, 8), -61234.56);
  EXPECT_EQ(RealAt(b, 16), 27.4512);
  EXPECT_EQ(RealAt(b, 24), 82.5030);
  EXPECT_EQ(TextAt(b, 32, 20), "KINGFISH HOLE       ");
  EXPECT_EQ(TextAt(b, 52, 6), "7980WY");
  EXPECT_EQ(TextAt(b, 58, 5), "AH  Z");
  EXPECT_EQ(IntAt(b, 63), 42);
  EXPECT_EQ(IntAt(b, 65), -2);
  EXPECT_EQ(IntAt(b, 67), 9);
  EXPECT_EQ(TextAt(b, 69, 30), "30 ft, ledge runs N-S         ");
  EXPECT_EQ(RealAt(b, 99), 2745.2);
  EXPECT_EQ(RealAt(b, 107), 8250.5);
  EXPECT_EQ(TextAt(b, 115, 13), std::string(13, ' '));

  const WaypointRecord back = DecodePage(b);
  EXPECT_EQ(EncodePage(back), b);
  EXPECT_EQ(back.latitudeDdmm, 2745.2);
  EXPECT_EQ(back.longitudeDdmm, 8250.5);
  EXPECT_EQ(back.notesRecord, -2);
}

TEST(PageCodec, RealsAreCarriedBitForBit) {
  std::array<uint8_t, kBookRecordSize> b{};
  // A NaN payload and a negative zero survive, as no conversion is made.
  const uint8_t nan[8] = {1, 2, 3, 4, 5, 6, 0xf8, 0x7f};
  std::memcpy(&b[99], nan, 8);
  b[114] = 0x80;  // longitudeDdmm = -0.0
  const auto again = EncodePage(DecodePage(b));
  EXPECT_EQ(0, std::memcmp(&again[99], &b[99], 16));
}

TEST(PageCodec, NamesAreCutOrBlankFilledToTwentyCharacters) {
  struct Case {
    std::string typed, stored;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST"},
      {"", std::string(20, ' ')},
  };
  for (const Case& c : cases) {
    WaypointRecord p;
    p.name = c.typed;
    EXPECT_EQ(TextAt(EncodePage(p), 32, 20), c.stored) << c.typed;
  }
}

TEST(ControlCodec, NewBookRecordLayout) {
  BookControlRecord r;
  r.gri = "7980";
  r.secondary1 = "W";
  r.secondary2 = "Y";
  r.notesUsed = 3;
  r.magneticCorrection = -2.5;
  r.created = "12-20-26";
  const auto b = EncodeControl(r);
  EXPECT_EQ(TextAt(b, 0, 14), "QF50CTRL7980WY");
  EXPECT_EQ(IntAt(b, 14), 1);
  EXPECT_EQ(IntAt(b, 16), 0);
  EXPECT_EQ(IntAt(b, 18), 3);
  EXPECT_EQ(RealAt(b, 20), -2.5);
  EXPECT_EQ(TextAt(b, 28, 8), "12-20-26");
  EXPECT_EQ(TextAt(b, 36, 92), std::string(92, ' '));
  EXPECT_TRUE(IsBookControl(b));
  EXPECT_EQ(EncodeControl(DecodeControl(b)), b);

  std::array<uint8_t, kBookRecordSize> other = b;
  other[7] = 'X';
  EXPECT_FALSE(IsBookControl(other));
}

TEST(NotesCodec, OwnerAndTextOf254Characters) {
  NotesRecord n;
  n.ownerRecord = 300;
  n.notesText = std::string(250, 'a') + "bcdef1";  // 256 typed, 254 kept
  const auto b = EncodeNotes(n);
  EXPECT_EQ(b[0] | b[1] << 8, 300);
  EXPECT_EQ(b[255], 'e');
  const NotesRecord back = DecodeNotes(b);
  EXPECT_EQ(back.notesText, std::string(250, 'a') + "bcde");
  EXPECT_EQ(back.ownerRecord, 300);
}

TEST(StructureNames, KnownTypesByNameOthersByNumber) {
  EXPECT_EQ(StructureScreenName(0), "");
  EXPECT_EQ(StructureLegendName(0), "");
  EXPECT_EQ(StructureScreenName(4), "UNDERCUT");
  EXPECT_EQ(StructureLegendName(4), "Undercut/Cave");
  EXPECT_EQ(StructureScreenName(9), "WRECK");
  EXPECT_EQ(StructureScreenName(10), "10");
  EXPECT_EQ(StructureScreenName(-3), "-3");
  EXPECT_EQ(StructureLegendName(12345), "12345");
}

}  // namespace
}  // namespace qf
