// A small book on drive C: with its printer in a file, for the vicinity and float plan tests.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "context_fixture.h"
#include "loran/formats.h"
#include "state/book_file.h"

namespace qf::testing {

class ToolsTest : public ContextTest {
 protected:
  ToolsTest() {
    config = SampleConfig();
    config.bookSuffix = "TST";
    config.expertMode = 2;
    config.lastStartDate = "12-20-26";
    env["QUILLFIN_LPT1"] = Path("lpt1.txt").string();
  }

  // A page at a position typed as DDMM.mm; the packed form as the add dialog stores it.
  static WaypointRecord PageAt(std::string name, double latDdmm, double lonDdmm, int16_t memory = 0,
                               std::string comments = "") {
    WaypointRecord p;
    p.name = FitText(name, 20);
    p.triplet = "7980WY";
    p.loranMemory = memory;
    p.comments = FitText(comments, 30);
    p.latitudeDdmm = latDdmm;
    p.longitudeDdmm = lonDdmm;
    ToPackedDms(latDdmm, lonDdmm, p.latitude, p.longitude);
    p.td1 = 14000 + static_cast<double>(memory);
    p.td2 = 44000;
    return p;
  }
  // `minutes` of latitude due north of 27 46.80 N, 82 47.40 W: distances grow with it.
  static WaypointRecord NorthOf(std::string name, double minutes, int16_t memory = 0) {
    const double total = 27 * 60 + 46.8 + minutes;
    return PageAt(std::move(name), std::floor(total / 60) * 100 + std::fmod(total, 60), 8247.40,
                  memory);
  }

  void WriteBook(const std::vector<WaypointRecord>& pages,
                 const std::vector<std::string>& notes = {}) {
    BookControlRecord c;
    c.gri = "7980";
    c.secondary1 = "W";
    c.secondary2 = "Y";
    c.magneticCorrection = 0;
    c.created = "12-01-26";
    c.lastRecord = static_cast<int16_t>(pages.size() + 1);
    c.notesUsed = static_cast<int16_t>(notes.size());
    std::vector<uint8_t> bytes;
    auto add = [&](const auto& record) { bytes.insert(bytes.end(), record.begin(), record.end()); };
    add(EncodeControl(c));
    for (const WaypointRecord& p : pages) add(EncodePage(p));
    WriteBytes("QF50BOOK.TST", bytes);
    bytes.clear();
    for (size_t i = 0; i < notes.size(); ++i) {
      NotesRecord n;
      n.ownerRecord = static_cast<int16_t>(i + 2);
      n.notesText = FitText(notes[i], 254);
      add(EncodeNotes(n));
    }
    WriteBytes("QF50NOTE.TST", bytes);
  }

  // Everything sent to LPT1: so far.
  std::string Printed() const {
    std::vector<uint8_t> b = ReadBytes("lpt1.txt");
    return {b.begin(), b.end()};
  }
  // The printed lines, CR LF and ejects taken as line ends; an eject shows as a line "<140>".
  std::vector<std::string> PrintedLines() const {
    std::vector<std::string> lines(1);
    const std::string all = Printed();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all.compare(i, 2, "\r\n") == 0) {
        lines.emplace_back();
        ++i;
      } else if (all[i] == '\x8c') {
        if (!lines.back().empty()) lines.emplace_back();
        lines.back() = "<140>";
        lines.emplace_back();
      } else {
        lines.back() += all[i];
      }
    }
    if (lines.back().empty()) lines.pop_back();
    return lines;
  }

  // An expected printout kept beside the tests: "$" ends a line (CR LF), "<ESC>" is byte 27 and
  // "<140>" the eject byte; the file's own line breaks are not printed.
  static std::string Expected(const std::string& name) {
    std::ifstream in(std::string(QF_SOURCE_DIR) + "/tests/tools/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string out;
    const std::string text = s.str();
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') continue;
      if (text[i] == '$') {
        out += "\r\n";
      } else if (text.compare(i, 5, "<ESC>") == 0) {
        out += '\x1b';
        i += 4;
      } else if (text.compare(i, 5, "<140>") == 0) {
        out += '\x8c';
        i += 4;
      } else {
        out += text[i];
      }
    }
    return out;
  }

  // The fixture book of the expected printouts: a centre with notes, a page at its position, one
  // due north and one due west.
  void WriteSmallBook() {
    WaypointRecord home = PageAt("HOME DOCK", 2746.80, 8247.40, 0, "Fuel dock");
    home.td1 = 14218.58, home.td2 = 44710.00;
    home.structureType = 5;
    home.flags = "A C  ";
    home.notesRecord = 1;
    WaypointRecord north = PageAt("NORTH REEF", 2756.80, 8247.40, 12, "Reef, 30 ft");
    north.td1 = 14230.00, north.td2 = 44800.50;
    WaypointRecord same =
        PageAt("ABCDEFGHIJKLMNOPQRST", 2746.80, 8247.40, 7, "Same spot as the dock but longer");
    same.td1 = 14218.58, same.td2 = 44710.00;
    WaypointRecord west = PageAt("WEST HOLE", 2746.80, 8307.40, 0, "Hole");
    west.td1 = 14205.10, west.td2 = 44730.20;
    WriteBook({home, north, same, west}, {"Open 6 to 6"});
  }
};

}  // namespace qf::testing
