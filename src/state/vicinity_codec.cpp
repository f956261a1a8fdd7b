#include <algorithm>

#include "platform/record_codec.h"
#include "platform/text.h"
#include "state/vicinity_record.h"

namespace qf {
namespace {

enum : int {
  kTd1 = 0,
  kTd2 = 8,
  kLatitude = 16,
  kLongitude = 24,
  kDistance = 32,
  kHeading = 40,
  kLoranMemory = 42,
  kPageRecord = 44,
  kName = 46,
  kComments = 71,
};

}  // namespace

VicinityRecord DecodeVicinity(std::span<const uint8_t, kVicinityRecordSize> bytes) {
  FieldReader in(bytes);
  VicinityRecord r;
  r.td1 = in.Real(kTd1);
  r.td2 = in.Real(kTd2);
  r.latitude = in.Real(kLatitude);
  r.longitude = in.Real(kLongitude);
  r.distance = in.Real(kDistance);
  r.heading = in.Int(kHeading);
  r.loranMemory = in.Int(kLoranMemory);
  r.pageRecord = in.Int(kPageRecord);
  r.name = in.Text(kName, 20);
  r.comments = in.Text(kComments, 30);
  return r;
}

std::array<uint8_t, kVicinityRecordSize> EncodeVicinity(const VicinityRecord& r) {
  std::array<uint8_t, kVicinityRecordSize> bytes{};
  FieldWriter out(bytes);
  out.Real(kTd1, r.td1);
  out.Real(kTd2, r.td2);
  out.Real(kLatitude, r.latitude);
  out.Real(kLongitude, r.longitude);
  out.Real(kDistance, r.distance);
  out.Int(kHeading, r.heading);
  out.Int(kLoranMemory, r.loranMemory);
  out.Int(kPageRecord, r.pageRecord);
  out.Text(kName, 20, r.name);
  out.Text(kComments, 30, r.comments);
  return bytes;
}

std::string ListName(const VicinityRecord& r, int width) {
  const size_t cells = static_cast<size_t>(std::clamp(width, 1, 21));
  if (r.loranMemory <= 0) return FitText(r.name, std::min<size_t>(cells, 20));
  const std::string memory = "(" + std::to_string(r.loranMemory) + ")";
  // The memory number stays whole; the name gives way.
  if (memory.size() >= cells) return memory.substr(0, cells);
  return FitText(r.name, cells - memory.size()) + memory;
}

}  // namespace qf
