// The record of the vicinity scratch file QF50RELA.DAT: one page of the book with its distance
// and heading from the chosen centre. Written by every vicinity run, read back only by it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qf {

inline constexpr int kVicinityRecordSize = 130;
inline constexpr char kScratchFileName[] = "QF50RELA.DAT";

struct VicinityRecord {
  double td1 = 0, td2 = 0;
  double latitude = 0, longitude = 0;  // PackedDms, as on the page
  double distance = 0;                 // nautical miles from the centre
  int16_t heading = 0;                 // degrees from the centre, rounded
  int16_t loranMemory = 0;
  int16_t pageRecord = 0;                       // book record number (page + 1)
  std::string name = std::string(20, ' ');      // 20
  std::string comments = std::string(30, ' ');  // 30
};

VicinityRecord DecodeVicinity(std::span<const uint8_t, kVicinityRecordSize> bytes);
// The reserved bytes are written as zeros.
std::array<uint8_t, kVicinityRecordSize> EncodeVicinity(const VicinityRecord& record);

// The name of a listed entry in `width` cells (at most 21): the name cut to 20, or, with a memory
// number, its first characters followed by "(" the number ")" (21 cells in all at full width).
std::string ListName(const VicinityRecord& record, int width = 21);

}  // namespace qf
