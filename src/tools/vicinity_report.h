// The vicinity report: every other page of the open book by distance from a centre page, as the
// 16 nearest in a window or as a printed sheet. The float plan prints one sheet per stop.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/record_file.h"

namespace qf {

class Book;
class PrintChannel;
class Window;
struct Context;
struct VicinityRecord;
struct WaypointRecord;

enum class OutputMode : int {
  kScreen = 1,   // the 16 nearest in a window
  kPrinter = 2,  // paper check, printer opened and closed here, progress shown
  kSheet = 3,    // a sheet on an open channel, no paper check and no progress
};

enum class ReportEnd : int {
  kDone,
  kCancelled,  // Escape during the scan, or Cancel in the paper check: nothing shown or printed
  kFailed,     // a book, scratch file or printer failure, already shown in an alert
};

// Deletes the scratch file on the data drive and makes it anew; false (after an alert naming
// the file and the reason) when it cannot be made.
bool OpenScratch(Context& ctx, RecordFile& scratch);

// Runs one report for the page at book record `centre`. The book (with its notes file) and the
// scratch file are open; `progress` is the progress window of modes 1 and 2 and is closed on
// return; `sheet` is the open channel of mode 3. Files are left open for the caller.
ReportEnd VicinityReport(Context& ctx, Book& book, RecordFile& scratch, int centre, OutputMode mode,
                         Window* progress = nullptr, PrintChannel* sheet = nullptr);

// The heap sort of the sort entries 1..n (index 0 unused) into ascending distance; ties come out
// in the order this exact sift gives.
void SortEntries(std::span<int16_t> records, std::span<double> distances, int n);

// One line of the screen list (73 columns) and one entry of the printed list (79 columns).
std::string ScreenLine(const VicinityRecord& r);
std::string SheetLine(const VicinityRecord& r);

}  // namespace qf
