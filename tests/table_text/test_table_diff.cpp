// Two images' tables compared record by record, field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "image/table_geometry.h"
#include "table_text/table_diff.h"

namespace quillmoor::testing {
namespace {

TEST(TableDiff, ListsTheRecordsThatDifferInTableOrderFieldByField) {
  const std::vector<std::uint8_t> image = makeImage();
  std::vector<std::uint8_t> other = image;
  other[static_cast<std::size_t>(recordOffset(1581)) + 4] = 0xFF;  // the last record's move
  other[static_cast<std::size_t>(recordOffset(0))] = 3;            // record 0: Person -> Object
  other[static_cast<std::size_t>(recordOffset(0)) + 12] = 0x00;    // and its byte +13, which no field shows
  other[static_cast<std::size_t>(recordOffset(0)) - 1] = 0x00;     // before the table: not compared
  other.back() ^= 0xFF;                                            // after it: not compared
  EXPECT_EQ(tableDifferences(tableOf(image), tableOf(other)),
            "Record 0 at offset F8B96:\n"
            "  Type: Person -> Object\n"
            "  Byte +13: DD -> 00\n"
            "Record 1581 at offset FF493:\n"
            "  Move #: 45 -> 255\n");
  EXPECT_EQ(tableDifferences(tableOf(image), tableOf(image)), "");
  EXPECT_EQ(tableDifferences(tableOf(other), tableOf(image))
                .rfind("Record 0 at offset F8B96:\n  Type: Object -> Person\n", 0),
            0u)
      << "A's text first";
}

}  // namespace
}  // namespace quillmoor::testing
