// The table's geometry: where each record lies and the text of its offset.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "image/table_geometry.h"

namespace quillmoor::testing {
namespace {

// The last record starts at 1018774 + 1581 * 17 = 1045651. byteOffset counts a record's bytes from
// 1, so byte 17 lies at 1045651 + 17 - 1 = 1045667, and the image must hold one byte more than
// that.
TEST(EntityTable, PlacesEveryRecordSeventeenBytesApartFromF8B96) {
  EXPECT_EQ(recordOffset(0), 1018774);
  EXPECT_EQ(recordOffset(1), 1018791);
  EXPECT_EQ(recordOffset(1581), 1045651);
  EXPECT_EQ(byteOffset(recordOffset(0), 1), 1018774) << "byte +1 of record 0 is its first byte";
  EXPECT_EQ(byteOffset(recordOffset(1581), 17), 1045667) << "the table's last byte, position 1045668";
  EXPECT_EQ(kMinimumImageSize, 1045668);
}

// The match is by text, not by value: f8b96 and 0F8B96 are the same number as F8B96 and still find
// nothing. FF4A4 and F8B85 lie exactly 17 bytes outside the two ends.
TEST(EntityTable, FindsARecordOnlyByTheExactTextOfItsOffset) {
  const struct {
    const char* edge;
    const char* text;
    std::optional<int> record;
  } cases[] = {
      {"first record", "F8B96", 0},
      {"second record", "F8BA7", 1},
      {"last record", "FF493", 1581},
      {"inside record 0", "F8B97", std::nullopt},
      {"one record past the table", "FF4A4", std::nullopt},
      {"one record before the table", "F8B85", std::nullopt},
      {"lower case", "f8b96", std::nullopt},
      {"leading zero", "0F8B96", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(recordOfOffsetText(c.text), c.record);
  }
}

}  // namespace
}  // namespace quillmoor::testing
