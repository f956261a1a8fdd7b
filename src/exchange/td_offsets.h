// The TD offsets of a book: its stored TDs minus the TDs of positions the user knows, measured
// at one page or fitted over several known spots. They live in a small text file beside the book
// ("QF50OFFS." + the suffix), so the book and notes files keep their layout; exports subtract them
// before solving.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos.h"

namespace qf {

struct ConfigRecord;

struct TdOffsets {
  double td1 = 0, td2 = 0;  // microseconds; of a plane, at its centre
  // A plane: the change of each offset per degree north and per degree west of its centre
  // (decimal degrees on the model's frame). All 0 for offsets that hold everywhere.
  double td1North = 0, td1West = 0, td2North = 0, td2West = 0;
  double latitude = 0, longitude = 0;
  bool plane() const { return td1North != 0 || td1West != 0 || td2North != 0 || td2West != 0; }
  bool any() const { return td1 != 0 || td2 != 0 || plane(); }
  // The offsets that hold at a position.
  TdOffsets At(double atLatitude, double atLongitude) const {
    const double n = atLatitude - latitude, w = atLongitude - longitude;
    return {td1 + td1North * n + td1West * w, td2 + td2North * n + td2West * w};
  }
};

std::string OffsetsFileName(const ConfigRecord& config);

struct OffsetsFile {
  enum Kind : uint8_t { kNone, kSet, kDamaged };
  Kind kind = kNone;
  TdOffsets offsets;
  std::string note;            // where they were measured, as written
  double expectedMetres = -1;  // a calibration's expected error; -1 when not known
};
// kNone when the file is absent; kDamaged when it is there but does not hold two offsets.
OffsetsFile ReadTdOffsets(const Dos& dos, std::string_view dosName);
// `note` says where the offsets were measured (one line).
DosStatus WriteTdOffsets(const Dos& dos, std::string_view dosName, const TdOffsets& offsets,
                         std::string_view note, double expectedMetres = -1);

// How far exported positions can be expected to lie from the truth, from figures measured
// against published positions: the calibration's own figure, or what is known without one.
// Lines split by '|'.
std::string ExpectedErrorText(const OffsetsFile& file);
// Removes the file; a file that is not there is no failure.
DosStatus ClearTdOffsets(const Dos& dos, std::string_view dosName);

// "+1.23 / -0.40" (microseconds) for the dialogs and the command's output.
std::string OffsetsText(const TdOffsets& offsets);

}  // namespace qf
