// The names of the fields: one table for the window, the table's columns and every sentence.
#include <gtest/gtest.h>

#include "image/field_names.h"
#include "image/table_geometry.h"

namespace quillmoor::testing {
namespace {

TEST(FieldNames, EachShownByteIsNamedByItsCaptionAndByItsByteWhereItsFieldHasSeveralBoxes) {
  const struct {
    int k;
    const char* name;
  } cases[] = {
      {1, "Type"},
      {2, "Sprite #"},  // one box for both bytes
      {3, "Sprite #"},
      {4, "Dir?"},
      {5, "Move #"},
      {7, "Event Flag, byte +7"},
      {8, "Event Flag, byte +8"},
      {10, "Text Pointer, byte +10"},
      {12, "Text Pointer, byte +12"},
      {14, "Item #"},
      {17, "Other Item Data?, byte +17"},
  };
  for (const auto& c : cases) EXPECT_EQ(nameOfByte(c.k), c.name) << "byte +" << c.k;
}

TEST(FieldNames, AValueIsShownAsItsBoxOrItsSelectorShowsIt) {
  const struct {
    int k;
    int value;
    const char* text;
  } cases[] = {
      {1, 1, "Person"},  {1, 3, "Object"}, {1, 0, "code 0"},   {4, 6, "Left"}, {4, 10, "code 10"},
      {2, -1, "-1"},     {5, 255, "255"},  {12, 5, "05"},      {7, 5, "5"},    {15, 0xFF, "FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(valueText(c.k, c.value), c.text) << "byte +" << c.k << " " << c.value;
}

TEST(FieldNames, ARecordIsNamedByItsOffset) {
  EXPECT_EQ(recordAt(recordOffset(0)), "record at offset F8B96");
  EXPECT_EQ(recordAt(recordOffset(1581)), "record at offset FF493");
}

}  // namespace
}  // namespace quillmoor::testing
