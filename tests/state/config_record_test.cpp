#include "state/config_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>
#include <vector>

#include "context_fixture.h"

namespace qf {
namespace {

using Bytes = std::array<uint8_t, kConfigRecordSize>;

Bytes Pattern() {
  Bytes b;
  std::iota(b.begin(), b.end(), uint8_t{1});
  return b;
}

TEST(ConfigCodec, EveryByteSurvivesADecodeAndEncode) {
  Bytes b = Pattern();
  EXPECT_EQ(EncodeConfig(DecodeConfig(b)), b);
  b.fill(0xFF);
  EXPECT_EQ(EncodeConfig(DecodeConfig(b)), b);
}

TEST(ConfigCodec, FieldsSitAtTheirOffsets) {
  Bytes b{};
  auto put16 = [&](int at, int v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  };
  auto putText = [&](int at, std::string_view t) { std::copy(t.begin(), t.end(), b.begin() + at); };
  put16(0, 'D');
  put16(6, -1);
  put16(12, 2);
  put16(16, 100);
  put16(155, 1250);
  putText(22, "D:");
  putText(24, "ABC");
  putText(27, "Vessel Name Twenty-five!!");
  putText(77, "9960");
  putText(101, "WY");
  putText(123, "555-0100 x12");
  putText(138, "12-20-26");
  putText(146, "LPT3:");

  ConfigRecord c = DecodeConfig(b);
  EXPECT_EQ(c.dataDriveLetter, 'D');
  EXPECT_EQ(c.monochrome, -1);
  EXPECT_EQ(c.expertMode, 2);
  EXPECT_EQ(c.startMarker, 100);
  EXPECT_EQ(c.registerSortLimit, 1250);
  EXPECT_EQ(c.dataDrive, "D:");
  EXPECT_EQ(c.bookSuffix, "ABC");
  EXPECT_EQ(c.vesselName, "Vessel Name Twenty-five!!");
  EXPECT_EQ(c.TripletCode(), "9960WY");
  EXPECT_EQ(c.telephoneMin, "555-0100 x12");
  EXPECT_EQ(c.lastStartDate, "12-20-26");
  EXPECT_EQ(c.printerPortName, "LPT3:");
}

TEST(ConfigCodec, TextIsBlankPaddedAndCutToItsWidth) {
  ConfigRecord c;
  c.vesselName = "Sea";
  c.bookSuffix = "ABCDEF";
  c.captain = "";
  Bytes b = EncodeConfig(c);
  EXPECT_EQ(std::string(b.begin() + 27, b.begin() + 52), "Sea" + std::string(22, ' '));
  EXPECT_EQ(std::string(b.begin() + 24, b.begin() + 27), "ABC");
  EXPECT_EQ(std::string(b.begin() + 52, b.begin() + 77), std::string(25, ' '));
  EXPECT_EQ(b[51], ' ');  // not zero
}

TEST(ConfigText, TrimAndFit) {
  EXPECT_EQ(TrimText("  Bob  "), "Bob");
  EXPECT_EQ(TrimText("     "), "");
  EXPECT_EQ(TrimText("a b"), "a b");
  EXPECT_EQ(FitText("ab", 4), "ab  ");
  EXPECT_EQ(FitText("abcdef", 4), "abcd");
}

using ConfigFile = ContextTest;

TEST_F(ConfigFile, ReadAndWriteTransferTheWholeRecordAndNothingElse) {
  Bytes b = Pattern();
  std::vector<uint8_t> longer(b.begin(), b.end());
  longer.push_back(0xAB);  // bytes past the record are not the program's
  WriteBytes(kConfigFileName, longer);

  ConfigRecord c;
  ASSERT_EQ(ReadConfig(dos, c), DosStatus::kOk);
  c.expertMode = 2;
  ASSERT_EQ(WriteConfig(dos, c), DosStatus::kOk);
  std::vector<uint8_t> after = ReadBytes(kConfigFileName);
  EXPECT_EQ(testing::DifferingOffsets(after, longer), (std::set<size_t>{12, 13}));
  EXPECT_EQ(after[12], 2);
}

TEST_F(ConfigFile, MissingOrShortFilesAreReportedAndNeverCreatedOrChanged) {
  ConfigRecord c;
  EXPECT_EQ(ReadConfig(dos, c), DosStatus::kNotFound);
  EXPECT_NE(WriteConfig(dos, c), DosStatus::kOk);
  EXPECT_FALSE(std::filesystem::exists(Path(kConfigFileName)));

  std::vector<uint8_t> shortFile(57, 'x');
  WriteBytes(kConfigFileName, shortFile);
  long long length = -1;
  EXPECT_EQ(ReadConfig(dos, c, &length), DosStatus::kIoError);
  EXPECT_EQ(length, 57);
  EXPECT_EQ(ReadBytes(kConfigFileName), shortFile);
}

// The configuration file shipped beside the sample book. QF_REGENERATE=1 rewrites it.
TEST(SuppliedConfig, HoldsConsistentValues) {
  std::string path = std::string(QF_SOURCE_DIR) + "/data/QF50CNFG.PMS";
  if (const char* regen = std::getenv("QF_REGENERATE"); regen && std::string(regen) == "1") {
    Bytes b = EncodeConfig(testing::SampleConfig());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(bytes.size(), size_t{kConfigRecordSize}) << path;
  ConfigRecord c = DecodeConfig(std::span<const uint8_t, kConfigRecordSize>(bytes.data(), 173));

  EXPECT_EQ(c.dataDriveLetter, 'C');
  EXPECT_EQ(c.dataDrive, "C:");
  EXPECT_EQ(c.printerPort, 1);
  EXPECT_EQ(c.printerPortName, "LPT1:");
  EXPECT_EQ(c.monochrome, 0);
  EXPECT_EQ(c.expertMode, 1);
  EXPECT_EQ(c.chainIndex, 8);  // 7980 in the chain list
  EXPECT_EQ(c.gri, "7980");
  EXPECT_EQ(c.chainName, "Southeast USA       ");
  EXPECT_EQ(c.secondary1, "W");
  EXPECT_EQ(c.secondary2, "Y");
  EXPECT_EQ(c.bookSuffix, "DEM");
  EXPECT_EQ(c.resultCode, 0);
  EXPECT_EQ(c.correctionHundredths, 0);
  EXPECT_EQ(c.currentPage, 0);
  EXPECT_EQ(c.startMarker, 100);
  EXPECT_EQ(c.registerSortLimit, 1250);
  for (const std::string& personal :
       {c.vesselName, c.captain, c.vhfCallLetters, c.vesselRegistration, c.telephoneMin})
    EXPECT_EQ(TrimText(personal), "");
  EXPECT_EQ(TrimText(c.lastStartDate), "");
  auto zero = [](const auto& reserved) {
    return std::all_of(reserved.begin(), reserved.end(), [](uint8_t v) { return v == 0; });
  };
  EXPECT_TRUE(zero(c.reserved18) && zero(c.reserved135) && zero(c.reserved151) &&
              zero(c.reserved157));
}

}  // namespace
}  // namespace qf
