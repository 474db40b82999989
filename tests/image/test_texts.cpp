// The text forms in which the editor shows and reads numbers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "image/texts.h"

namespace quillmoor::testing {
namespace {

// The largest value shows that all 32 bits count as unsigned: 0xFFFFFFFF gives eight digits and no
// minus sign. Zero still gives one digit, not an empty text.
TEST(HexText, WritesUpperCaseDigitsWithoutLeadingZeros) {
  const struct {
    std::uint32_t value;
    const char* text;
  } cases[] = {{0, "0"},     {5, "5"},           {10, "A"},          {255, "FF"},
               {256, "100"}, {0xF8B96, "F8B96"}, {0xFF493, "FF493"}, {0xFFFFFFFF, "FFFFFFFF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(hexText(c.value), c.text);
  }
}

// Two is the least width, not a fixed one: 15 becomes 0F, while 256 keeps its three digits instead
// of being cut to two.
TEST(HexText2, PutsOneZeroInFrontOfASingleDigitOnly) {
  const struct {
    std::uint32_t value;
    const char* text;
  } cases[] = {{0, "00"}, {5, "05"}, {15, "0F"}, {16, "10"}, {255, "FF"}, {256, "100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(hexText2(c.value), c.text);
  }
}

TEST(DecimalText, WritesDigitsWithoutLeadingZerosAndAMinusWhenNegative) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {{0, "0"}, {9, "9"}, {926, "926"}, {-1, "-1"}, {-32768, "-32768"}, {1018774, "1018774"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(decimalText(c.value), c.text);
  }
}

// The number of digits decides the sign. Four digits are a signed 16-bit number, so 8000 is 32768
// - 65536 = -32768, while the five digits of 10000 are read as 32 bits and stay 65536. Text with
// no hex digit at its start gives 0, so the result alone cannot tell it from a real 0.
TEST(HexReading, ReadsTheRunOfHexDigitsAtTheStart) {
  const struct {
    const char* edge;
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"empty text reads 0", "", 0},
      {"first character no hex digit reads 0", "G1", 0},
      {"lower case", "7f", 127},
      {"upper case", "7F", 127},
      {"single letter", "A", 10},
      {"two digits", "ff", 255},
      {"leading zeros", "00FF", 255},
      {"four digits from 8000 are negative", "8000", -32768},
      {"four digits FFFF is -1", "FFFF", -1},
      {"largest positive 16-bit", "7FFF", 32767},
      {"five digits read as 32-bit", "F8B96", 1018774},
      {"five digits just above 16 bits", "10000", 65536},
      {"six digits with a leading zero", "0F8B96", 1018774},
      {"eight digits wrap to 32-bit signed", "FFFFFFFF", -1},
      {"run stops at first non-hex", "1G", 1},
      {"run stops at a blank", "12 34", 0x12},
      {"minus sign is no digit", "-5", 0},
      {"leading blank is no digit", " 5", 0},
      {"hex prefix is not read", "&H10", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(hexReading(c.text), c.value) << '"' << c.text << '"';
  }
}

// The lowest value has the magnitude 2147483648, which is refused without its minus sign, so the
// range check must take the sign into account. Unlike in hexReading, a trailing character makes
// the whole text invalid instead of ending the number.
TEST(WholeNumber, ReadsOnlyAnOptionalMinusAndDecimalDigits) {
  const struct {
    const char* edge;
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"zero", "0", 0},
      {"three digits", "926", 926},
      {"negative", "-1", -1},
      {"leading zeros", "007", 7},
      {"minus zero", "-0", 0},
      {"lowest 32-bit", "-2147483648", INT32_MIN},
      {"empty", "", std::nullopt},
      {"minus alone", "-", std::nullopt},
      {"letters", "abc", std::nullopt},
      {"fraction", "1.5", std::nullopt},
      {"leading blank", " 5", std::nullopt},
      {"trailing blank", "5 ", std::nullopt},
      {"plus sign", "+5", std::nullopt},
      {"exponent", "1e3", std::nullopt},
      {"hex digits", "1F", std::nullopt},
      {"beyond 32 bits", "2147483648", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(wholeNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

// A third digit or a stray character gives no value at all, so 1G is refused here where hexReading
// gives 1.
TEST(HexByte, TakesOneOrTwoHexDigitsInEitherCase) {
  const struct {
    const char* edge;
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"zero", "0", 0},
      {"one digit", "7", 7},
      {"lower case", "7f", 127},
      {"upper case", "7F", 127},
      {"largest", "ff", 255},
      {"two zeros", "00", 0},
      {"empty", "", std::nullopt},
      {"no hex digit first", "G1", std::nullopt},
      {"three digits", "123", std::nullopt},
      {"no hex digit second", "1G", std::nullopt},
      {"leading blank", " 1", std::nullopt},
      {"minus sign", "-1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    const std::optional<std::uint8_t> got = hexByte(c.text);
    // The byte is widened to int so that both sides have one type and a failure prints a number; a
    // std::uint8_t would print as a character.
    EXPECT_EQ(got ? std::optional<int>(*got) : std::nullopt, c.value) << '"' << c.text << '"';
  }
}

TEST(ByteTexts, EveryByteValueComesBackThroughItsHexTexts) {
  for (std::uint32_t value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    // The highest value, 255, has two digits, so the 16-bit sign rule of hexReading cannot turn
    // any of these readings negative.
    EXPECT_EQ(hexReading(hexText(value)), static_cast<std::int32_t>(value));
    EXPECT_EQ(hexReading(hexText2(value)), static_cast<std::int32_t>(value));
    EXPECT_EQ(hexByte(hexText(value)), std::optional<std::uint8_t>(static_cast<std::uint8_t>(value)));
    std::string lower = hexText2(value);
    // std::tolower takes an int that must lie in the range of unsigned char, hence the cast before
    // the call.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(hexByte(lower), std::optional<std::uint8_t>(static_cast<std::uint8_t>(value)));
  }
}

}  // namespace
}  // namespace quillmoor::testing
