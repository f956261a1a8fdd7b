// Byte codecs of the book and notes records. Fields sit at fixed offsets with no alignment, so
// every value is assembled byte by byte (little-endian), never through a packed struct.
#include <algorithm>
#include <bit>
#include <cstring>

#include "books/records.h"

namespace qf {
namespace {

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  int16_t Int(int offset) const {
    return static_cast<int16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
  }
  double Real(int offset) const {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes_[offset + i];
    return std::bit_cast<double>(bits);
  }
  std::string Text(int offset, int width) const {
    return std::string(reinterpret_cast<const char*>(&bytes_[offset]), width);
  }
  template <size_t N>
  std::array<uint8_t, N> Raw(int offset) const {
    std::array<uint8_t, N> a;
    std::copy_n(bytes_.begin() + offset, N, a.begin());
    return a;
  }

 private:
  std::span<const uint8_t> bytes_;
};

class Writer {
 public:
  explicit Writer(std::span<uint8_t> bytes) : bytes_(bytes) {}
  void Int(int offset, int16_t v) {
    bytes_[offset] = static_cast<uint8_t>(v & 0xff);
    bytes_[offset + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
  }
  void Real(int offset, double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) bytes_[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  // Longer text is cut, shorter text blank-filled.
  void Text(int offset, int width, const std::string& text) {
    for (int i = 0; i < width; ++i)
      bytes_[offset + i] = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : ' ';
  }
  template <size_t N>
  void Raw(int offset, const std::array<uint8_t, N>& a) {
    std::copy(a.begin(), a.end(), bytes_.begin() + offset);
  }

 private:
  std::span<uint8_t> bytes_;
};

// Control record offsets.
enum : int {
  kMarker = 0,
  kGri = 8,
  kSecondary1 = 12,
  kSecondary2 = 13,
  kLastRecord = 14,
  kReserved16 = 16,
  kNotesUsed = 18,
  kCorrection = 20,
  kCreated = 28,
  kReserved36 = 36,
};

// Page offsets; the integers at 63, 65, 67 and the reals at 99, 107 are unaligned.
enum : int {
  kTd1 = 0,
  kTd2 = 8,
  kLatitude = 16,
  kLongitude = 24,
  kName = 32,
  kTriplet = 52,
  kFlags = 58,
  kLoranMemory = 63,
  kNotesRecord = 65,
  kStructure = 67,
  kComments = 69,
  kLatitudeDdmm = 99,
  kLongitudeDdmm = 107,
  kReserved115 = 115,
};

enum : int { kOwner = 0, kNotesText = 2 };

}  // namespace

BookControlRecord DecodeControl(std::span<const uint8_t, kBookRecordSize> bytes) {
  Reader in(bytes);
  BookControlRecord r;
  r.marker = in.Text(kMarker, 8);
  r.gri = in.Text(kGri, 4);
  r.secondary1 = in.Text(kSecondary1, 1);
  r.secondary2 = in.Text(kSecondary2, 1);
  r.lastRecord = in.Int(kLastRecord);
  r.reserved16 = in.Int(kReserved16);
  r.notesUsed = in.Int(kNotesUsed);
  r.magneticCorrection = in.Real(kCorrection);
  r.created = in.Text(kCreated, 8);
  r.reserved36 = in.Raw<92>(kReserved36);
  return r;
}

std::array<uint8_t, kBookRecordSize> EncodeControl(const BookControlRecord& r) {
  std::array<uint8_t, kBookRecordSize> bytes{};
  Writer out(bytes);
  out.Text(kMarker, 8, r.marker);
  out.Text(kGri, 4, r.gri);
  out.Text(kSecondary1, 1, r.secondary1);
  out.Text(kSecondary2, 1, r.secondary2);
  out.Int(kLastRecord, r.lastRecord);
  out.Int(kReserved16, r.reserved16);
  out.Int(kNotesUsed, r.notesUsed);
  out.Real(kCorrection, r.magneticCorrection);
  out.Text(kCreated, 8, r.created);
  out.Raw(kReserved36, r.reserved36);
  return bytes;
}

WaypointRecord DecodePage(std::span<const uint8_t, kBookRecordSize> bytes) {
  Reader in(bytes);
  WaypointRecord p;
  p.td1 = in.Real(kTd1);
  p.td2 = in.Real(kTd2);
  p.latitude = in.Real(kLatitude);
  p.longitude = in.Real(kLongitude);
  p.name = in.Text(kName, 20);
  p.triplet = in.Text(kTriplet, 6);
  p.flags = in.Text(kFlags, 5);
  p.loranMemory = in.Int(kLoranMemory);
  p.notesRecord = in.Int(kNotesRecord);
  p.structureType = in.Int(kStructure);
  p.comments = in.Text(kComments, 30);
  p.latitudeDdmm = in.Real(kLatitudeDdmm);
  p.longitudeDdmm = in.Real(kLongitudeDdmm);
  p.reserved115 = in.Raw<13>(kReserved115);
  return p;
}

std::array<uint8_t, kBookRecordSize> EncodePage(const WaypointRecord& p) {
  std::array<uint8_t, kBookRecordSize> bytes{};
  Writer out(bytes);
  out.Real(kTd1, p.td1);
  out.Real(kTd2, p.td2);
  out.Real(kLatitude, p.latitude);
  out.Real(kLongitude, p.longitude);
  out.Text(kName, 20, p.name);
  out.Text(kTriplet, 6, p.triplet);
  out.Text(kFlags, 5, p.flags);
  out.Int(kLoranMemory, p.loranMemory);
  out.Int(kNotesRecord, p.notesRecord);
  out.Int(kStructure, p.structureType);
  out.Text(kComments, 30, p.comments);
  out.Real(kLatitudeDdmm, p.latitudeDdmm);
  out.Real(kLongitudeDdmm, p.longitudeDdmm);
  out.Raw(kReserved115, p.reserved115);
  return bytes;
}

NotesRecord DecodeNotes(std::span<const uint8_t, kNotesRecordSize> bytes) {
  Reader in(bytes);
  return {in.Int(kOwner), in.Text(kNotesText, kNotesRecordSize - kNotesText)};
}

std::array<uint8_t, kNotesRecordSize> EncodeNotes(const NotesRecord& n) {
  std::array<uint8_t, kNotesRecordSize> bytes{};
  Writer out(bytes);
  out.Int(kOwner, n.ownerRecord);
  out.Text(kNotesText, kNotesRecordSize - kNotesText, n.notesText);
  return bytes;
}

bool IsBookControl(std::span<const uint8_t, kBookRecordSize> bytes) {
  return std::memcmp(bytes.data(), kBookMarker, 8) == 0;
}

namespace {
struct StructureName {
  const char* screen;
  const char* legend;
};
constexpr StructureName kStructureNames[] = {
    {"", ""},
    {"DEPRESSION", "Depression"},
    {"DROPOFF/LEDGE", "Dropoff/Ledge"},
    {"MOUND/ROCKS", "Mound/Rocks"},
    {"UNDERCUT", "Undercut/Cave"},
    {"PASS/INLET", "Pass/Inlet"},
    {"LANDMARK", "Landmark"},
    {"MANMADE OBSTRUCTION", "Manmade obstruction"},
    {"NAVIGATION AID", "Navigation aid"},
    {"WRECK", "Wreck"},
};
}  // namespace

std::string StructureScreenName(int type) {
  if (type < 0 || type > 9) return std::to_string(type);
  return kStructureNames[type].screen;
}

std::string StructureLegendName(int type) {
  if (type < 0 || type > 9) return std::to_string(type);
  return kStructureNames[type].legend;
}

}  // namespace qf
