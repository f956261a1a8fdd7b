// The waypoint register's lists and sheets, shared by the command and its browse display.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "state/book_file.h"

namespace qf {

class PrintChannel;
struct ConfigRecord;
struct Context;
struct WaypointRecord;

enum class SortChoice : int { kByName = 1, kByTd1 = 2, kByPage = 3 };

// One page in the sort arrays. The keys and the record number move together.
struct RegisterEntry {
  std::array<uint8_t, 5> name{};  // the first five characters of the name, as stored
  int32_t td1 = 0;                // td1 x 100, to the nearest integer
  int16_t record = 0;
};

RegisterEntry EntryOf(const WaypointRecord& page, int record);
// td1 x 100 rounded halves to even; 0 for a damaged value (not a number, or past 32 bits).
int32_t Td1Key(double td1);

// The exchange sort: for each position i, every later entry j (from the end back) whose key is
// not above entry i's is exchanged with it. Equal keys end up in the order this produces.
// `progress` is told i - 1 after each position.
void ExchangeSort(std::span<RegisterEntry> entries, SortChoice by,
                  const std::function<void(int)>& progress = {});

// The record to show at list position `position` (1-based): from the sorted record numbers, or
// page order when there are none (above the sort limit).
inline int RecordAt(std::span<const int16_t> records, int position) {
  return records.empty() ? position + 1 : records[static_cast<size_t>(position - 1)];
}

// The filled box of the register screens: a double frame around blanks.
void DrawFilledBox(Screen& screen, const Rect& rect, int fg, int bg);

// The printed data line of a page (132 columns) and the browse line (78 columns).
std::string RegisterLine(const WaypointRecord& page, int record);
std::string BrowseLine(const WaypointRecord& page, int record);

// The printed register: sheets of 46 data lines, each with its header, footer and byte 140.
// `stop` is asked before each line; once it says true, that line is the last one. A page that
// cannot be read ends the list there: its sheet is closed and the error comes back.
BookError PrintRegister(PrintChannel& out, const ConfigRecord& config, Book& book,
                        std::span<const int16_t> records, const std::function<bool()>& stop);

// The browse display over the listed records; currentPage ends as the selected position.
void RegisterBrowse(Context& ctx, Book& book, std::span<const int16_t> records);

}  // namespace qf
