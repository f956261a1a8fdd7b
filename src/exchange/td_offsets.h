// The TD offsets of a book: its stored TDs minus the TDs of positions the user knows, measured
// at one page or fitted over several known spots. They live in a small text file beside the book
// ("QF50OFFS." + the suffix), so the book and notes files keep their layout; exports subtract them
// before solving.
#pragma once

#include <string>
#include <string_view>

#include "coast/ground_wave.h"
#include "platform/dos.h"
#include "platform/expected.h"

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

// The TD model offsets were fitted on. On the sea-water model alone they hold the land-path delay
// at the spots; after the coast's estimate, only what the estimate misses. Taken under the other
// model they would count the land's delay twice, or not at all.
struct OffsetsModel {
  bool coast = false;                 // the land-path estimate from the coastline first
  coast::Ground land = coast::kLand;  // its land, with `coast`
  bool operator==(const OffsetsModel& other) const;
};
// The land's conductivity in mS/m and its relative permittivity: "5,15".
std::string LandValues(const coast::Ground& land);
// "the sea-water model alone", "the land-path estimate (land 5 mS/m, permittivity 15)".
std::string ModelText(const OffsetsModel& model);

std::string OffsetsFileName(const ConfigRecord& config);

struct OffsetsFile {
  enum Kind : uint8_t { kNone, kSet, kDamaged };
  Kind kind = kNone;
  TdOffsets offsets;
  std::string note;            // where they were measured, as written
  double expectedMetres = -1;  // a calibration's expected error; -1 when not known
  OffsetsModel model;          // a file that names none was fitted on sea water
};
// kNone when the file is absent; kDamaged when it is there but does not hold two offsets, or
// names a model this program does not know.
OffsetsFile ReadTdOffsets(const Dos& dos, std::string_view dosName);
// `note` says where the offsets were measured (one line).
DosStatus WriteTdOffsets(const Dos& dos, std::string_view dosName, const TdOffsets& offsets,
                         std::string_view note, double expectedMetres = -1,
                         const OffsetsModel& model = {});

// Nothing when the file's offsets can be taken for positions worked out under `used` (or there
// are none); else why not: "the book's TD offsets were fitted on ...: ...".
Expected<void> CheckOffsetsModel(const OffsetsFile& file, const OffsetsModel& used);

// How far exported positions can be expected to lie from the truth, from figures measured
// against published positions: the calibration's own figure, or what is known without one, on
// the sea-water model or with the land-path delays (`landPath`). Lines split by '|'.
std::string ExpectedErrorText(const OffsetsFile& file, bool landPath = false);
// Removes the file; a file that is not there is no failure.
DosStatus ClearTdOffsets(const Dos& dos, std::string_view dosName);

// "+1.23 / -0.40" (microseconds) for the dialogs and the command's output.
std::string OffsetsText(const TdOffsets& offsets);

}  // namespace qf
