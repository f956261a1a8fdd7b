// The settings record of QF50CNFG.PMS: 173 bytes, one instance for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include <string_view>
#include "platform/text.h"

namespace qf {

class Dos;
enum class DosStatus : uint8_t;

inline constexpr int kConfigRecordSize = 173;
inline constexpr char kConfigFileName[] = "QF50CNFG.PMS";

// Text fields hold exactly their width in bytes (blank-padded code page 437).
struct ConfigRecord {
  int16_t dataDriveLetter = 'C';
  int16_t printerPort = 1;
  int16_t chainIndex = 0;
  int16_t monochrome = 0;
  int16_t resultCode = 0;
  int16_t correctionHundredths = 0;
  int16_t expertMode = 1;
  int16_t currentPage = 0;
  int16_t startMarker = 0;  // offset 16: set to 100 at every start
  std::array<uint8_t, 4> reserved18{};
  std::string dataDrive = "C:";    // 2
  std::string bookSuffix = "   ";  // 3
  std::string vesselName;          // 25
  std::string captain;             // 25
  std::string gri = "    ";        // 4
  std::string chainName;           // 20
  std::string secondary1 = " ";    // 1
  std::string secondary2 = " ";    // 1
  std::string vhfCallLetters;      // 10
  std::string vesselRegistration;  // 10
  std::string telephoneMin;        // 12
  std::array<uint8_t, 3> reserved135{};
  std::string lastStartDate;              // 8, MM-DD-YY
  std::string printerPortName = "LPT1:";  // 5
  std::array<uint8_t, 4> reserved151{};
  int16_t registerSortLimit = 1250;
  std::array<uint8_t, 16> reserved157{};

  // The book's triplet as shown and stored: gri + secondary1 + secondary2.
  std::string TripletCode() const { return gri + secondary1 + secondary2; }
};

// Byte codec. Decoding takes exactly kConfigRecordSize bytes; encoding pads or cuts every text
// field to its width.
ConfigRecord DecodeConfig(std::span<const uint8_t, kConfigRecordSize> bytes);
std::array<uint8_t, kConfigRecordSize> EncodeConfig(const ConfigRecord& config);

// Reading and writing QF50CNFG.PMS in drive C:. A file shorter than the record is reported
// with its length in `shortLength` and kIoError.
DosStatus ReadConfig(const Dos& dos, ConfigRecord& config, long long* shortLength = nullptr);
DosStatus WriteConfig(const Dos& dos, const ConfigRecord& config);

}  // namespace qf
