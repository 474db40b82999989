// The record layout: the sprite number's two bytes, the texts the boxes show and take back, and
// which bytes a save writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/record_layout.h"

namespace quillmoor::testing {
namespace {

// Pins down the rules that stand between a record's bytes and what a user sees and a save writes.
// Two bytes become a signed sprite number; shownText turns a value into a box's text and readBack
// turns a text into a value, or nullopt if the form or range does not fit; bytesToWrite picks the
// bytes a save may touch. The functions are called with plain values and no file, so each table of
// cases can be read as the rule itself.
TEST(SpriteNumber, ReadsBytesTwoAndThreeAsOneSigned16BitNumber) {
  const struct {
    int low;
    int high;
    int number;
  } cases[] = {{0x00, 0x00, 0},   {0x09, 0x00, 9},  {0x0F, 0x01, 271}, {0x0A, 0x01, 266},    {0x9E, 0x03, 926},
               {0x9F, 0x03, 927}, {0xFF, 0xFF, -1}, {0xFE, 0xFF, -2},  {0x00, 0x80, -32768}, {0xFF, 0x7F, 32767}};
  // The low byte comes first: 0x0A and 0x01 give 10 + 256 = 266. From 0x8000 up the number is
  // negative: 0x00 and 0x80 give 32768 - 65536 = -32768.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.low << " " << c.high);
    EXPECT_EQ(spriteNumber(c.low, c.high), c.number);
  }
}

TEST(RecordLayout, ABoxTakesBackOnlyATextOfItsFormInItsRange) {
  const struct {
    const char* edge;
    Form form;
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"sprite -1", Form::SpriteLow, "-1", -1},
      {"sprite 926", Form::SpriteHigh, "926", 926},
      {"sprite with leading zeros", Form::SpriteLow, "007", 7},
      {"sprite 927 names no line", Form::SpriteLow, "927", std::nullopt},
      {"sprite -2", Form::SpriteLow, "-2", std::nullopt},
      {"sprite empty", Form::SpriteLow, "", std::nullopt},
      {"sprite minus alone", Form::SpriteLow, "-", std::nullopt},
      {"sprite fraction", Form::SpriteLow, "1.5", std::nullopt},
      {"sprite with a blank", Form::SpriteLow, " 5", std::nullopt},
      {"decimal 0", Form::Decimal, "0", 0},
      {"decimal 255", Form::Decimal, "255", 255},
      {"decimal 256", Form::Decimal, "256", std::nullopt},
      {"decimal -1", Form::Decimal, "-1", std::nullopt},
      {"decimal hex letters", Form::Decimal, "1F", std::nullopt},
      {"hex lower case", Form::Hex, "7f", 127},
      {"hex upper case", Form::Hex, "7F", 127},
      {"hex one letter", Form::Hex, "A", 10},
      {"two-digit hex ff", Form::TwoDigitHex, "ff", 255},
      {"two-digit hex 00", Form::TwoDigitHex, "00", 0},
      {"hex empty", Form::Hex, "", std::nullopt},
      {"hex G1", Form::Hex, "G1", std::nullopt},
      {"hex run then a letter", Form::Hex, "1G", std::nullopt},
      {"hex three digits", Form::TwoDigitHex, "100", std::nullopt},
      {"a selector's form has no text", Form::TypeCode, "1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    // A refusal is nullopt and not a nearest value: 256 is not cut to 255, and " 5" is not trimmed
    // to 5.
    EXPECT_EQ(readBack(c.form, c.text), c.value);
  }
}

TEST(RecordLayout, EveryValueABoxShowsReadsBack) {
  for (const Form form : {Form::Decimal, Form::Hex, Form::TwoDigitHex, Form::SpriteLow}) {
    // Runs over each form's whole range, both ends included, so a changed limit is covered without
    // touching this test.
    for (int value = lowestValue(form); value <= highestValue(form); ++value) {
      ASSERT_EQ(readBack(form, shownText(form, value)), value) << static_cast<int>(form) << " " << value;
    }
  }
  EXPECT_EQ(shownText(Form::TwoDigitHex, 5), "05");
  EXPECT_EQ(shownText(Form::Hex, 5), "5");
  EXPECT_EQ(shownText(Form::SpriteLow, -1), "-1");
  // Selector forms have no text in either direction, but readBack answers nullopt for them while
  // shownText throws.
  EXPECT_THROW(shownText(Form::DirectionCode, 0), std::logic_error);
}

TEST(RecordLayout, ASaveWritesTheBytesItsRulesAllowInTheDesignedOrder) {
  const std::vector<int> eight = {2, 3, 12, 11, 10, 5, 4, 1};
  const std::vector<int> eleven = {2, 3, 12, 11, 10, 5, 4, 1, 14, 7, 8};
  const std::vector<int> fourteen = {2, 3, 12, 11, 10, 5, 4, 1, 14, 7, 8, 17, 16, 15};
  const struct {
    const char* edge;
    bool lockOn;
    int typePosition;
    // A reference, so the three vectors above have to outlive the table of cases.
    const std::vector<int>& bytes;
  } cases[] = {
      {"Person under the lock", true, 0, eight},  {"Item under the lock", true, 1, eleven},
      {"Object under the lock", true, 2, eight},  {"no type under the lock", true, -1, eight},
      {"Person, lock off", false, 0, fourteen},   {"Item, lock off", false, 1, fourteen},
      {"no type, lock off", false, -1, fourteen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    // With the lock on, only position 1, Item, adds +14, +7 and +8 to the eight; position -1, no
    // entry picked, gets the eight. With it off the type makes no difference. The vectors are
    // compared in order, so a reordered list fails too.
    EXPECT_EQ(bytesToWrite(c.lockOn, c.typePosition), c.bytes);
  }
  for (const int k : {6, 9, 13}) {
    EXPECT_EQ(recordByte(k).rule, WriteRule::Never) << "+" << k << " is never written";
    EXPECT_EQ(recordByte(k).field, Field::Unused);
  }
}

}  // namespace
}  // namespace quillmoor::testing
