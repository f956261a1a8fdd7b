// Choosing a page of the open book by number, and checking a typed page number.
#pragma once

#include <cstdint>
#include <optional>

namespace qf {

struct BookControlRecord;
struct Context;

// The SELECT RECORD dialog over the control record in the context's buffers. Returns the record
// number of the chosen page (resultCode 0), or nothing when the user cancelled (resultCode 4).
// Either way the typed page is shown on row 1 from column 76, unless Escape left the dialog.
// `typed`, when given, takes every page number typed and confirmed.
std::optional<int> SelectPage(Context& ctx, int* typed = nullptr);

// Where a typed page number lies against the open book's pages 1 to lastRecord - 1.
enum class PageCheck : int16_t { kValid = 0, kBelowFirst = 4, kAboveLast = 8 };
PageCheck CheckPage(const BookControlRecord& control, int page);

// A page number on row 1 from `column`, with a leading blank, in the StatusFields colours; the
// rest of columns 75 to 79 is blanked.
void ShowPageNumber(Context& ctx, int column, int page);

}  // namespace qf
