#include "state/config_record.h"

#include <algorithm>

#include "platform/dos.h"
#include "platform/record_codec.h"
#include "platform/record_file.h"

namespace qf {
namespace {

// Field offsets in the file.
enum Offset : int {
  kDataDriveLetter = 0,
  kPrinterPort = 2,
  kChainIndex = 4,
  kMonochrome = 6,
  kResultCode = 8,
  kCorrectionHundredths = 10,
  kExpertMode = 12,
  kCurrentPage = 14,
  kStartMarker = 16,
  kReserved18 = 18,
  kDataDrive = 22,
  kBookSuffix = 24,
  kVesselName = 27,
  kCaptain = 52,
  kGri = 77,
  kChainName = 81,
  kSecondary1 = 101,
  kSecondary2 = 102,
  kVhfCallLetters = 103,
  kVesselRegistration = 113,
  kTelephoneMin = 123,
  kReserved135 = 135,
  kLastStartDate = 138,
  kPrinterPortName = 146,
  kReserved151 = 151,
  kRegisterSortLimit = 155,
  kReserved157 = 157,
};

}  // namespace

ConfigRecord DecodeConfig(std::span<const uint8_t, kConfigRecordSize> bytes) {
  FieldReader r(bytes);
  ConfigRecord c;
  c.dataDriveLetter = r.Int(kDataDriveLetter);
  c.printerPort = r.Int(kPrinterPort);
  c.chainIndex = r.Int(kChainIndex);
  c.monochrome = r.Int(kMonochrome);
  c.resultCode = r.Int(kResultCode);
  c.correctionHundredths = r.Int(kCorrectionHundredths);
  c.expertMode = r.Int(kExpertMode);
  c.currentPage = r.Int(kCurrentPage);
  c.startMarker = r.Int(kStartMarker);
  c.reserved18 = r.Bytes<4>(kReserved18);
  c.dataDrive = r.Text(kDataDrive, 2);
  c.bookSuffix = r.Text(kBookSuffix, 3);
  c.vesselName = r.Text(kVesselName, 25);
  c.captain = r.Text(kCaptain, 25);
  c.gri = r.Text(kGri, 4);
  c.chainName = r.Text(kChainName, 20);
  c.secondary1 = r.Text(kSecondary1, 1);
  c.secondary2 = r.Text(kSecondary2, 1);
  c.vhfCallLetters = r.Text(kVhfCallLetters, 10);
  c.vesselRegistration = r.Text(kVesselRegistration, 10);
  c.telephoneMin = r.Text(kTelephoneMin, 12);
  c.reserved135 = r.Bytes<3>(kReserved135);
  c.lastStartDate = r.Text(kLastStartDate, 8);
  c.printerPortName = r.Text(kPrinterPortName, 5);
  c.reserved151 = r.Bytes<4>(kReserved151);
  c.registerSortLimit = r.Int(kRegisterSortLimit);
  c.reserved157 = r.Bytes<16>(kReserved157);
  return c;
}

std::array<uint8_t, kConfigRecordSize> EncodeConfig(const ConfigRecord& c) {
  std::array<uint8_t, kConfigRecordSize> bytes{};
  FieldWriter w(bytes);
  w.Int(kDataDriveLetter, c.dataDriveLetter);
  w.Int(kPrinterPort, c.printerPort);
  w.Int(kChainIndex, c.chainIndex);
  w.Int(kMonochrome, c.monochrome);
  w.Int(kResultCode, c.resultCode);
  w.Int(kCorrectionHundredths, c.correctionHundredths);
  w.Int(kExpertMode, c.expertMode);
  w.Int(kCurrentPage, c.currentPage);
  w.Int(kStartMarker, c.startMarker);
  w.Bytes(kReserved18, c.reserved18);
  w.Text(kDataDrive, 2, c.dataDrive);
  w.Text(kBookSuffix, 3, c.bookSuffix);
  w.Text(kVesselName, 25, c.vesselName);
  w.Text(kCaptain, 25, c.captain);
  w.Text(kGri, 4, c.gri);
  w.Text(kChainName, 20, c.chainName);
  w.Text(kSecondary1, 1, c.secondary1);
  w.Text(kSecondary2, 1, c.secondary2);
  w.Text(kVhfCallLetters, 10, c.vhfCallLetters);
  w.Text(kVesselRegistration, 10, c.vesselRegistration);
  w.Text(kTelephoneMin, 12, c.telephoneMin);
  w.Bytes(kReserved135, c.reserved135);
  w.Text(kLastStartDate, 8, c.lastStartDate);
  w.Text(kPrinterPortName, 5, c.printerPortName);
  w.Bytes(kReserved151, c.reserved151);
  w.Int(kRegisterSortLimit, c.registerSortLimit);
  w.Bytes(kReserved157, c.reserved157);
  return bytes;
}

DosStatus ReadConfig(const Dos& dos, ConfigRecord& config, long long* shortLength) {
  DosStatus status = DosStatus::kOk;
  RecordFile file = RecordFile::Open(dos, kConfigFileName, kConfigRecordSize,
                                     RecordFile::Mode::kReadOnly, status);
  if (status != DosStatus::kOk) return status;
  // A record past the end reads as zeros; a short file must not pass for a good one.
  if (long long size = file.Size(); size < kConfigRecordSize) {
    if (shortLength) *shortLength = size;
    return DosStatus::kIoError;
  }
  std::array<uint8_t, kConfigRecordSize> bytes{};
  status = file.Read(1, bytes);
  if (status == DosStatus::kOk) config = DecodeConfig(bytes);
  return status;
}

DosStatus WriteConfig(const Dos& dos, const ConfigRecord& config) {
  DosStatus status = DosStatus::kOk;
  // kExisting: the program never creates the file.
  RecordFile file = RecordFile::Open(dos, kConfigFileName, kConfigRecordSize,
                                     RecordFile::Mode::kExisting, status);
  if (status != DosStatus::kOk) return status;
  status = file.Write(1, EncodeConfig(config));
  DosStatus closed = file.Close();
  return status != DosStatus::kOk ? status : closed;
}

}  // namespace qf
