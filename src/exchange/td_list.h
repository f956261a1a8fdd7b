// Lists of TDs typed into a spreadsheet or a notebook file: a name and two TDs a line, often in
// shorthand. Reading finds the columns, repairs the shorthand against what the book's triplet
// can give and builds each page as Add would build it. Nothing is written here.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loran/coverage.h"
#include "loran/loran.h"
#include "state/book_records.h"
#include "state/config_record.h"

namespace qf {

// One TD as the file has it and as it is taken: `text` is what Add would have been typed.
struct TdText {
  std::string typed;
  std::string text;
  bool repaired = false;
};

struct TdListRow {
  int line = 0;  // in the file, from 1
  std::array<TdText, 2> td;
  WaypointRecord page;  // as it will be stored
};

struct TdListRefusal {
  int line = 0;
  std::string reason;
};

// Texts are code page 437.
struct TdList {
  std::string error;               // the file as a whole cannot be taken: nothing else is set
  std::vector<std::string> notes;  // how the columns were found
  std::vector<TdListRow> rows;
  std::vector<TdListRefusal> refused;
  std::vector<TdListRow> twice;  // rows the book holds already, set aside by the importer
};

// Told of each line as it is read, with the file's count of lines.
using TdListProgress = std::function<void(size_t line, size_t lines)>;

struct TdListOptions {
  // The first digits of every TD1 and TD2 ("14", "25"), given by the user: a shorthand TD is
  // completed with them, whatever else the list holds. "" when not given.
  std::array<std::string, 2> leading;
};

// Reads a list (UTF-8 or plain ASCII) for the open book: its triplet from `config`, set up in
// `triplet`. A TD written in shorthand is completed by the triplet's range when only one
// completion lies in it, else by the band the other values of its column lie in.
TdList ReadTdList(std::string_view fileText, const ConfigRecord& config,
                  const TripletGeometry& triplet, const TdListProgress& progress = {},
                  const TdListOptions& options = {});
// The same with the triplet's coverage worked out already (CoverageOf takes some milliseconds).
TdList ReadTdList(std::string_view fileText, const ConfigRecord& config,
                  const TripletGeometry& triplet, const TripletCoverage& coverage,
                  const TdListProgress& progress = {}, const TdListOptions& options = {});

// The page lines of a preview, in code page 437: "Line", the name as stored, TD1 and TD2 as
// taken with "*" after a repaired one, and the position in DDMM.mm (west positive).
std::string PreviewHeading();
std::string PreviewLine(const TdListRow& row);

// Why the rows of `list` cannot go into a book with room for `room` more pages; "" when they can.
std::string NoRoomFor(const TdList& list, int room);

}  // namespace qf
