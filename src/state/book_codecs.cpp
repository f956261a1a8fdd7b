// Byte codecs of the book and notes records. Fields sit at fixed offsets with no alignment, so
// every value is assembled byte by byte (little-endian), never through a packed struct.
#include <cstring>

#include "platform/record_codec.h"
#include "state/book_records.h"

namespace qf {
namespace {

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
  FieldReader in(bytes);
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
  r.reserved36 = in.Bytes<92>(kReserved36);
  return r;
}

std::array<uint8_t, kBookRecordSize> EncodeControl(const BookControlRecord& r) {
  std::array<uint8_t, kBookRecordSize> bytes{};
  FieldWriter out(bytes);
  out.Text(kMarker, 8, r.marker);
  out.Text(kGri, 4, r.gri);
  out.Text(kSecondary1, 1, r.secondary1);
  out.Text(kSecondary2, 1, r.secondary2);
  out.Int(kLastRecord, r.lastRecord);
  out.Int(kReserved16, r.reserved16);
  out.Int(kNotesUsed, r.notesUsed);
  out.Real(kCorrection, r.magneticCorrection);
  out.Text(kCreated, 8, r.created);
  out.Bytes(kReserved36, r.reserved36);
  return bytes;
}

WaypointRecord DecodePage(std::span<const uint8_t, kBookRecordSize> bytes) {
  FieldReader in(bytes);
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
  p.reserved115 = in.Bytes<13>(kReserved115);
  return p;
}

std::array<uint8_t, kBookRecordSize> EncodePage(const WaypointRecord& p) {
  std::array<uint8_t, kBookRecordSize> bytes{};
  FieldWriter out(bytes);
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
  out.Bytes(kReserved115, p.reserved115);
  return bytes;
}

NotesRecord DecodeNotes(std::span<const uint8_t, kNotesRecordSize> bytes) {
  FieldReader in(bytes);
  return {in.Int(kOwner), in.Text(kNotesText, kNotesRecordSize - kNotesText)};
}

std::array<uint8_t, kNotesRecordSize> EncodeNotes(const NotesRecord& n) {
  std::array<uint8_t, kNotesRecordSize> bytes{};
  FieldWriter out(bytes);
  out.Int(kOwner, n.ownerRecord);
  out.Text(kNotesText, kNotesRecordSize - kNotesText, n.notesText);
  return bytes;
}

int16_t NotesRecordOf(std::span<const uint8_t, kBookRecordSize> page) {
  return FieldReader(page).Int(kNotesRecord);
}

bool IsUncharted(const WaypointRecord& page) {
  for (size_t i = 0; i < 2 && i < page.flags.size(); ++i)
    if (page.flags[i] == 'C' || page.flags[i] == 'c') return true;
  return false;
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
