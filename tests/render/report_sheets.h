// One sheet of each printed report, written by hand from the report layouts, columns counted:
// a vicinity sheet, a float plan and a waypoint register sheet. Lines are UTF-8 here and
// code page 437 in the stream.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace qf::render {

struct HandSheet {
  std::string prefix;              // bytes before the first line (a printer reset)
  std::vector<std::string> lines;  // UTF-8; bytes below 32 are printer controls
  int columns = 80;                // the sheet's print columns
};

// `text` written over `line` from column `column` (1-based), the line filled out with blanks.
inline std::string Put(std::string line, int column, std::string_view text) {
  const size_t at = size_t(column - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
  return line;
}

// Each line in code page 437 and ended by CR LF, then the eject byte 140.
inline std::string StreamOf(const HandSheet& sheet) {
  std::string out = sheet.prefix;
  for (const std::string& line : sheet.lines) {
    for (size_t i = 0; i < line.size();) {
      const auto lead = static_cast<unsigned char>(line[i]);
      const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t c = n == 1 ? lead : lead & (0xFF >> (n + 1));
      for (size_t k = 1; k < n; ++k)
        c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
      out += c < 32 ? char(c) : char(*UnicodeToCp437(c));
      i += n;
    }
    out += "\r\n";
  }
  return out + "\x8c";
}

// What a reader of the sheet sees: the lines without their printer controls and trailing
// blanks.
inline std::vector<std::string> TextOf(const HandSheet& sheet) {
  std::vector<std::string> out;
  for (const std::string& line : sheet.lines) {
    std::string text;
    for (char c : line)
      if (static_cast<unsigned char>(c) >= 32) text += c;
    text.erase(text.find_last_not_of(' ') + 1);
    out.push_back(text);
  }
  return out;
}

inline HandSheet VicinitySheet() {
  const std::string rule(77, '=');
  HandSheet s;
  s.prefix = "\x1b@\r\n";  // the reset of a vicinity report printed on its own
  auto& l = s.lines;
  l.push_back(Put("THE QUILLFIN", 56, "WAYPOINT VICINITY INFO"));
  l.push_back(rule);
  l.push_back(Put("  LAT       LON", 78 - 12, "GROUPER HOLE"));
  l.push_back(Put(" 2930.12   8812.34", 60, "13456.78  29876.54"));
  l.push_back(rule);
  l.push_back("  ");
  l.push_back(Put(Put(Put("TYPE = WRECK", 30, "FLAGS= AH   "), 45, "LORAN WP:  12 "), 64,
                  "DATE: 12-20-26"));
  l.push_back("  ");
  l.push_back(Put("DESCRIPTION: OLD TUG IN 80 FT              ", 69, "PAGE=  12"));
  l.push_back(Put("NOTES:", 69, "BOOK= DEM"));
  l.push_back("        Anchor 27° up-current of the bow, ½ length off.");
  l.push_back("        ╔══╗ ─┼─ ░▒▓ │└┘");
  for (int k = 0; k < 2; ++k) l.push_back(std::string(8, ' '));
  l.push_back("");
  l.push_back(Put("", 27, "NEAREST RECORDED POSITIONS"));
  l.push_back(rule);
  l.push_back("       NAME      (WP) PAGE  7980W    7980Y   DIST  HEAD     DESCRIPTION");
  l.push_back(rule);
  l.push_back(Put(Put(Put(Put(Put(Put("EAST REEF(4)", 22, "   3"), 27, "13460.10"), 36, "29870.00"),
                          45, "  1.2"),
                      52, "045"),
                  57, "LEDGE 40 FT"));
  l.push_back(
      Put(Put(Put(Put(Put(Put("BUOY 7", 22, " 118"), 27, "13450.55"), 36, "29880.15"), 45, "112.8"),
              52, "270"),
          57, "GREEN CAN"));
  return s;
}

inline HandSheet FloatPlanSheet() {
  const std::string rule(77, '=');
  HandSheet s;
  auto& l = s.lines;
  l.push_back(Put("THE QUILLFIN", 71, "06-15-27"));
  l.push_back(Put("", 35, "FLOAT PLAN"));
  l.push_back(Put(" VESSEL: REEL TIME                ", 60, "NUMBER: FL 1234 AB"));
  l.push_back(Put("CAPTAIN: J. DOE                  ", 60, "VHF CALL: WXY 123   "));
  l.push_back(Put("", 32, " MIN: 941-555-0100"));
  l.push_back("");
  l.push_back(rule);
  l.push_back("|        NAME         | 7980W  | 7980Y  | DIST |HEAD|  LATITUDE | LONGITUDE |");
  l.push_back(rule);
  struct Leg {
    const char *name, *td1, *td2, *dist, *head, *lat, *lon, *memory, *page, *comment;
  };
  const Leg legs[] = {
      {"EAST REEF", "13460.10", "29870.00", " 12.4", "245", "2931.50", " 8315.20", " 4", "   3",
       "LEDGE 40 FT"},
      {"JOHNS PASS", "13481.22", "29901.70", " 12.4", "065", "2746.80", " 8247.00", "", "   1",
       "HOME"},
  };
  for (const Leg& g : legs) {
    std::string a = Put(Put(Put(Put(Put("|", 3, g.name), 23, "|"), 24, g.td1), 32, "|"), 33, g.td2);
    a = Put(Put(Put(Put(Put(Put(a, 41, "|"), 42, g.dist), 48, "|"), 50, g.head), 53, "|"), 57,
            g.lat);
    l.push_back(Put(Put(Put(a, 65, "|"), 67, g.lon), 77, "|"));
    l.push_back("|" + std::string(75, '-') + "|");
    std::string c = "|";
    if (*g.memory) c = Put(Put(c, 5, "Memory Pos"), 18, g.memory);
    c = Put(Put(Put(c, 23, "|"), 24, "Page:"), 29, g.page);
    l.push_back(Put(Put(c, 37, "Comment: " + std::string(g.comment)), 77, "|"));
    l.push_back(rule);
  }
  l.push_back(Put(Put(Put("PASSENGERS: ", 15, "Tom Smith"), 35, "Bill Jones"), 55, "Mary Worth"));
  l.push_back(Put("", 15, "Ann Lee"));
  l.push_back("");
  l.push_back("Comments: Back by dark.");
  l.push_back("");
  l.push_back("Notes:");
  return s;
}

// A register sheet of three pages: header, data lines, 44 empty lines, footer.
inline HandSheet RegisterSheet() {
  const std::string rule(132, '=');
  HandSheet s;
  s.columns = 132;
  auto& l = s.lines;
  // Bytes 15 and 20 take no column: print columns 56 and 124 are bytes 58 and 126 here.
  l.push_back(Put(Put("\x0fWAYPOINT REGISTER - Book: DEM\x14", 58, "THE QUILLFIN Ver 5.0"), 126,
                  "12-20-26"));
  l.push_back(Put(Put(Put("VESSEL: REEL TIME                ", 40, "NUMBER: FL 1234 AB"), 70,
                      "CAPT: J. DOE                   "),
                  112, "VHF CALL: WXY 123   "));
  l.push_back(rule);
  l.push_back(
      "*=*=*=*  STRICTLY CONFIDENTIAL  *=*=*=*           LATITUDE  LONGITUDE              "
      "          *=*=*=*  STRICTLY CONFIDENTIAL  *=*=*=*");
  l.push_back(
      Put(Put(Put(Put("       NAME           PAGE", 31, "7980W"), 42, "7980Y"), 51, "DDMM.mm"), 61,
          "DDDMM.mm  DETAIL  TYPE   L/WP   FLAGS             COMMENTS"));
  l.push_back(rule);
  struct Row {
    const char *name, *page, *td1, *td2, *lat, *lon, *detail, *type, *memory, *flags, *comment;
  };
  const Row rows[] = {
      {"ANCLOTE KEY LIGHT", "  27", "13502.31", "29955.08", " 2808.72", " 8251.27", "   0", "6",
       " 0", "     ", "LIGHTHOUSE"},
      {"BOCA GRANDE PASS", "  16", "14031.77", "43977.61", " 2643.10", " 8215.42", "   3", "5",
       "12", "AH   ", "SEA BUOY ½ NM OFF"},
      {"VENICE JETTY", "  13", "13990.02", "44185.50", " 2704.55", " 8227.95", "   0", "2", " 7",
       "B C  ", "SOUTH JETTY TIP"},
  };
  for (const Row& r : rows) {
    std::string d =
        Put(Put(Put(Put(std::string(132, ' '), 1, r.name), 23, r.page), 30, r.td1), 40, r.td2);
    d = Put(Put(Put(Put(d, 50, r.lat), 61, r.lon), 71, r.detail), 81, r.type);
    l.push_back(Put(Put(Put(d, 87, r.memory), 93, r.flags), 102, r.comment));
  }
  for (int k = 0; k < 44; ++k) l.push_back("");
  l.push_back(" ");
  l.push_back(" ");
  l.push_back(
      Put("", 30, "*=* NOTICE *=*  PROPRIETARY INFORMATION DO NOT DIVULGE   *=* NOTICE *=*"));
  l.push_back(" ");
  l.push_back(Put("FLAGS:", 72, "TYPE:"));
  const char* legend[] = {
      "F1:   A=Primary location          F2=  H=Home port of call                1=Depression      "
      "       5=Pass/Inlet",
      "      B=Secondary location             G=Grouper caught here              2=Dropoff/Ledge   "
      "       6=Landmark",
      "      C=Don't chart this number        C=Don't chart this number          3=Mound/Rocks     "
      "       7=Manmade obstruction",
      "      T=Tourist Attraction                                                4=Undercut/Cave   "
      "       8=Navigation aid",
      "                                                                                            "
      "       9=Wreck",
  };
  for (const char* text : legend) l.push_back(Put("", 6, text));
  return s;
}

}  // namespace qf::render
