// The sample files shipped in data/ for `make run` are built by tests from tables of spots with
// the program's own conversions, and compared byte for byte with the shipped ones.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "loran/formats.h"
#include "loran/loran.h"

namespace qf::testing {

// One spot of a sample file.
struct SampleSpot {
  const char* name;
  double latitudeDdmm, longitudeDdmm;
  int16_t type, memory;
  const char* flags;  // as stored; the older version's file has lower case too
  const char* comments;
  const char* notes = nullptr;  // nullptr: the page has no notes
};

// The spot's texts and numbers in a record of the program's (a page, or a record of the older
// version's file), its position packed and its TDs on `triplet` as the program computes them.
template <class Record>
void FillFromSpot(Record& r, const SampleSpot& s, const TripletGeometry& triplet) {
  r.name = s.name;
  r.flags = s.flags;
  r.structureType = s.type;
  r.loranMemory = s.memory;
  r.comments = s.comments;
  ToPackedDms(s.latitudeDdmm, s.longitudeDdmm, r.latitude, r.longitude);
  PositionToTd(triplet, r.latitude, r.longitude, r.td1, r.td2);
}

// The file `name` built in `dir` is the one shipped in data/. With QF_REGENERATE=1 the shipped
// file is rewritten from the built one first.
inline void ExpectShippedSample(const std::filesystem::path& dir, const std::string& name) {
  const std::filesystem::path shipped = std::filesystem::path(QF_SOURCE_DIR) / "data" / name;
  if (const char* r = std::getenv("QF_REGENERATE"); r && std::string(r) == "1")
    std::filesystem::copy_file(dir / name, shipped,
                               std::filesystem::copy_options::overwrite_existing);
  auto bytes = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}};
  };
  EXPECT_TRUE(bytes(dir / name) == bytes(shipped))
      << "data/" << name << " differs from the sample built from the spots; run the tests with "
      << "QF_REGENERATE=1 to rewrite it";
}

}  // namespace qf::testing
