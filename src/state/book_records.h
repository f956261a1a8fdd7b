// The book file (control record + pages, 128-byte records) and the notes file (256-byte
// records): layouts and their byte codecs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace qf {

inline constexpr int kBookRecordSize = 128;
inline constexpr int kNotesRecordSize = 256;
inline constexpr char kBookMarker[] = "QF50CTRL";
// lastRecord and notesUsed are 16-bit: a book holds at most kMaxRecord - 1 pages and its notes
// file at most kMaxRecord notes records.
inline constexpr int kMaxRecord = 32767;

// Record 1 is the control record; page p is record p + 1.
constexpr int PageToRecord(int page) {
  return page + 1;
}

template <size_t N>
constexpr std::array<uint8_t, N> Blanks() {
  std::array<uint8_t, N> a{};
  a.fill(' ');
  return a;
}

// Text fields hold exactly their width in bytes (blank-padded code page 437); a default
// record is what a new book, a new page or a cleared notes buffer holds.
struct BookControlRecord {
  std::string marker = "QF50CTRL";  // 8
  std::string gri = "    ";         // 4
  std::string secondary1 = " ";     // 1
  std::string secondary2 = " ";     // 1
  int16_t lastRecord = 1;
  int16_t reserved16 = 0;
  int16_t notesUsed = 0;
  double magneticCorrection = 0;
  std::string created = "        ";  // 8, MM-DD-YY
  std::array<uint8_t, 92> reserved36 = Blanks<92>();

  std::string TripletCode() const { return gri + secondary1 + secondary2; }
};

struct WaypointRecord {
  double td1 = 0, td2 = 0;
  double latitude = 0, longitude = 0;       // PackedDms, west positive; latitude 0 = no position
  std::string name = std::string(20, ' ');  // 20
  std::string triplet = "      ";           // 6, TripletCode of the book
  std::string flags = "     ";              // 5, upper case
  int16_t loranMemory = 0;
  int16_t notesRecord = 0;
  int16_t structureType = 0;
  std::string comments = std::string(30, ' ');  // 30
  double latitudeDdmm = 0, longitudeDdmm = 0;
  std::array<uint8_t, 13> reserved115 = Blanks<13>();
};

struct NotesRecord {
  int16_t ownerRecord = 0;
  std::string notesText = std::string(254, ' ');  // 254
};

BookControlRecord DecodeControl(std::span<const uint8_t, kBookRecordSize> bytes);
std::array<uint8_t, kBookRecordSize> EncodeControl(const BookControlRecord& record);
WaypointRecord DecodePage(std::span<const uint8_t, kBookRecordSize> bytes);
std::array<uint8_t, kBookRecordSize> EncodePage(const WaypointRecord& page);
NotesRecord DecodeNotes(std::span<const uint8_t, kNotesRecordSize> bytes);
std::array<uint8_t, kNotesRecordSize> EncodeNotes(const NotesRecord& notes);

// A page's notesRecord, read without decoding the rest.
int16_t NotesRecordOf(std::span<const uint8_t, kBookRecordSize> page);

// True when the first eight bytes of record 1 are the book marker.
bool IsBookControl(std::span<const uint8_t, kBookRecordSize> bytes);

// Flag C in Flag1 or Flag2, any case: "Don't chart this number". Charts and waypoint exports
// leave such a page out unless asked to take it.
bool IsUncharted(const WaypointRecord& page);

// Screen and printed-legend names of the bottom structure types 0..9 ("" for 0). Other values
// give their number as text.
std::string StructureScreenName(int type);
std::string StructureLegendName(int type);

// The single set of book buffers shared by every book function.
struct BookBuffers {
  BookControlRecord control;
  WaypointRecord page;
  NotesRecord notes;
};

}  // namespace qf
