// Writing a book from an old data file: the part of Files, Convert that needs no screen.
#pragma once

#include <string>

#include "state/book_file.h"

namespace qf {

// The book name the conversion writes on a data drive.
inline constexpr char kConvertedSuffix[] = "NEW";

struct Conversion {
  enum Book : uint8_t {
    kNotCreated,  // the book could not be opened: nothing was written
    kWritten,     // a readable book of `pages` pages
    kRemoved,     // its first control record could not be written, so it was deleted
  };
  Book book = kNotCreated;
  int pages = 0;    // pages the book's control record counts
  int damaged = 0;  // pages among them stored without a position
  int badTds = 0;   // pages among them with a TD stored as 0
  BookError error;  // what stopped the conversion
};

// Writes `bookName` (created when missing) from the first `records` records of the old file:
// `control` with lastRecord 1, then the pages of the records in order, then the control record
// counting them. A failure stops it there, and the control record counts only the pages
// written before it.
Conversion ConvertRecords(const Dos& dos, const RecordFile& old, const std::string& oldName,
                          int records, BookControlRecord control, const std::string& bookName);

}  // namespace qf
