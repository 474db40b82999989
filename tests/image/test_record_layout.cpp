// The record layout: the sprite number's two bytes, the codes of the selectors, the write rules
// and the order of a save's writes, and the main window's box for every byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/main_window.h"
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

}  // namespace
}  // namespace quillmoor::testing
