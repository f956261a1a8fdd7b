#include "platform/cp437.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace qf {
namespace {

TEST(Cp437, DrawnForms) {
  struct Case {
    uint8_t code;
    char32_t unicode;
  };
  const Case cases[] = {
      {0, U' '},        {1, U'\u263A'},   {24, U'\u2191'},  {25, U'\u2193'},  {30, U'\u25B2'},
      {31, U'\u25BC'},  {32, U' '},       {'A', U'A'},      {'~', U'~'},      {127, U'\u2302'},
      {128, U'\u00C7'}, {176, U'\u2591'}, {179, U'\u2502'}, {191, U'\u2510'}, {196, U'\u2500'},
      {201, U'\u2554'}, {205, U'\u2550'}, {218, U'\u250C'}, {219, U'\u2588'}, {234, U'\u03A9'},
      {248, U'\u00B0'}, {249, U'\u2219'}, {250, U'\u00B7'}, {251, U'\u221A'}, {254, U'\u25A0'},
      {255, U'\u00A0'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode) << "code " << int{c.code};
}

TEST(Cp437, EveryCodeBut0HasItsOwnFormAndReadsBack) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t u = Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(seen.insert(u).second) << "code " << code << " shares its form";
    EXPECT_EQ(UnicodeToCp437(u), code) << "code " << code;
  }
}

TEST(Cp437, TypedCharacters) {
  EXPECT_EQ(UnicodeToCp437(U' '), 32);
  EXPECT_EQ(UnicodeToCp437(U'\u00E9'), 130);  // é
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 225);  // beta as the sharp s
  EXPECT_EQ(UnicodeToCp437(U'\u03BC'), 230);  // mu as the micro sign
  EXPECT_EQ(UnicodeToCp437(U'\u2126'), 234);  // ohm sign as omega
  for (char32_t none : {U'\0', U'\t', U'\x1B', U'\x7F', U'\u20AC', U'\u00E3', U'\U0001F41F'})
    EXPECT_FALSE(UnicodeToCp437(none)) << "U+" << std::hex << static_cast<uint32_t>(none);
}

TEST(Cp437, TextsOfOtherProgramsFiles) {
  struct Case {
    std::string utf8, cp437;
  };
  const Case cases[] = {
      {"caf\xC3\xA9 & <b>", "caf\x82 & <b>"},
      {"\xE2\x82\xAC"
       "5",
       "?5"},                               // the euro sign has no code
      {"\xF0\x9F\x90\x9F fish", "? fish"},  // nor has a character past the BMP
      {"cut \xC3", "cut ?"},                // a lead byte at the end
      {"\xA9"
       "bad",
       "?bad"},  // a continuation byte alone
      {"tab\there\r\n", "tab here  "},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
  EXPECT_EQ(Cp437ToUtf8("caf\x82 \xE3\xF8"), "caf\xC3\xA9 \xCF\x80\xC2\xB0");
  std::string all;
  for (int code = 32; code < 256; ++code) all += static_cast<char>(code);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

}  // namespace
}  // namespace qf
