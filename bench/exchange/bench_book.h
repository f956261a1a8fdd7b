// Book files the benchmarks make: a 7980 W/Y book of generated pages, written in one go, and a
// page as a user types one from the TDs read at a position.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "exchange/exact_position.h"
#include "loran/loran.h"
#include "platform/text.h"
#include "state/book_records.h"

namespace qf::bench {

// The book file at `path`: the control record of a 7980 W/Y book of `pages` pages, then
// `page(i)` for every i from 0.
template <class MakePage>
void WriteBook(const std::filesystem::path& path, int pages, MakePage page) {
  BookControlRecord control;
  control.gri = "7980", control.secondary1 = "W", control.secondary2 = "Y";
  control.lastRecord = static_cast<int16_t>(pages + 1);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  auto put = [&](const auto& bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  put(EncodeControl(control));
  for (int i = 0; i < pages; ++i) put(EncodePage(page(i)));
}

// Page `number` ("PAGE 12") of such a book, typed as the exact TDs at a position (degrees north
// and west) on `g`, the 7980 W/Y geometry; its position is the closed form's from them, as the
// program stores a typed page.
inline WaypointRecord TypedPage(const TripletGeometry& g, int number, double latitude,
                                double longitudeWest) {
  WaypointRecord p;
  p.name = FitText("PAGE " + std::to_string(number), 20);
  p.triplet = "7980WY";
  const ExactTds t = *ExactPositionToTd(g, latitude, longitudeWest);
  p.td1 = t.td1;
  p.td2 = t.td2;
  TdToPosition(g, p.td1, p.td2, p.latitude, p.longitude);
  return p;
}

}  // namespace qf::bench
