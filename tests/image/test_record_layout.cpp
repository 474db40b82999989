// The record layout: the sprite number's two bytes, the codes of the selectors, and which bytes
// a save writes in which order.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "image/record_layout.h"
#include "image/texts.h"

namespace quillmoor::testing {
namespace {

TEST(SpriteNumber, ReadsBytesTwoAndThreeAsOneSigned16BitNumber) {
  const struct {
    int low;
    int high;
    int number;
  } cases[] = {{0x00, 0x00, 0},   {0x09, 0x00, 9},  {0x0F, 0x01, 271}, {0x0A, 0x01, 266},    {0x9E, 0x03, 926},
               {0x9F, 0x03, 927}, {0xFF, 0xFF, -1}, {0xFE, 0xFF, -2},  {0x00, 0x80, -32768}, {0xFF, 0x7F, 32767}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.low << " " << c.high);
    EXPECT_EQ(spriteNumber(c.low, c.high), c.number);
  }
}

// The save stages a sprite number as four hex digits (its 16-bit two's complement), whose
// first two give byte +3 and last two byte +2; the display reads the pair back as decimal.
TEST(SpriteNumber, EveryPairOfBytesComesBackThroughDecimalAndFourHexDigits) {
  std::set<int> seen;
  for (int high = 0; high < 256; ++high) {
    for (int low = 0; low < 256; ++low) {
      const int number = spriteNumber(low, high);
      ASSERT_GE(number, -32768);
      ASSERT_LE(number, 32767);
      seen.insert(number);
      ASSERT_EQ(wholeNumber(decimalText(number)), number);
      std::string four = hexText(static_cast<std::uint16_t>(number));
      while (four.size() < 4) four.insert(four.begin(), '0');
      ASSERT_EQ(four.size(), 4u) << number;
      ASSERT_EQ(hexByte(four.substr(0, 2)), high) << number;
      ASSERT_EQ(hexByte(four.substr(2, 2)), low) << number;
    }
  }
  EXPECT_EQ(seen.size(), 65536u);
}

TEST(RecordLayout, ASaveWritesTheBytesItsRulesAllowInTheDesignedOrder) {
  const std::vector<int> eight = {2, 3, 12, 11, 10, 5, 4, 1};
  const std::vector<int> eleven = {2, 3, 12, 11, 10, 5, 4, 1, 14, 7, 8};
  const std::vector<int> fourteen = {2, 3, 12, 11, 10, 5, 4, 1, 14, 7, 8, 17, 16, 15};
  const struct {
    const char* edge;
    bool lockOn;
    int typePosition;
    const std::vector<int>& bytes;
  } cases[] = {
      {"Person under the lock", true, 0, eight},  {"Item under the lock", true, 1, eleven},
      {"Object under the lock", true, 2, eight},  {"no type under the lock", true, -1, eight},
      {"Person, lock off", false, 0, fourteen},   {"Item, lock off", false, 1, fourteen},
      {"no type, lock off", false, -1, fourteen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(bytesToWrite(c.lockOn, c.typePosition), c.bytes);
  }
  for (const int k : {6, 9, 13}) {
    EXPECT_EQ(recordByte(k).rule, WriteRule::Never) << "+" << k << " is never written";
    EXPECT_EQ(recordByte(k).field, Field::Unused);
  }
}

TEST(RecordLayout, TheSelectorsCodesStandAtTheirPositions) {
  const struct {
    std::span<const int> codes;
    int code;
    int position;
  } cases[] = {
      {kTypeCodes, 1, 0},      {kTypeCodes, 2, 1},       {kTypeCodes, 3, 2},        {kTypeCodes, 0, -1},
      {kTypeCodes, 4, -1},     {kDirectionCodes, 0, 0},  {kDirectionCodes, 4, 1},   {kDirectionCodes, 2, 2},
      {kDirectionCodes, 6, 3}, {kDirectionCodes, 1, -1}, {kDirectionCodes, 10, -1}, {kDirectionCodes, 255, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(positionOfCode(c.codes, c.code), c.position) << c.code;
}

}  // namespace
}  // namespace quillmoor::testing
