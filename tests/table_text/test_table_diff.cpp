// Two images' tables compared record by record, field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "image/table_geometry.h"
#include "table_text/table_diff.h"

namespace quillmoor::testing {
namespace {

// Field labels count a record's bytes from 1 and the vector counts from 0, so +13 is edited at
// recordOffset + 12 and the move, +5, at + 4. A record has 17 bytes: 1581 * 17 is 68FD in hex, and
// F8B96 + 68FD gives the FF493 expected below.
TEST(TableDiff, ListsTheRecordsThatDifferInTableOrderFieldByField) {
  const std::vector<std::uint8_t> image = makeImage();
  std::vector<std::uint8_t> other = image;
  other[static_cast<std::size_t>(recordOffset(1581)) + 4] = 0xFF;  // the last record's move
  other[static_cast<std::size_t>(recordOffset(0))] = 3;            // record 0: Person -> Object
  other[static_cast<std::size_t>(recordOffset(0)) + 12] = 0x00;    // and its byte +13, which no field shows
  other[static_cast<std::size_t>(recordOffset(0)) - 1] = 0x00;     // before the table: not compared
  other.back() ^= 0xFF;                                            // after it: not compared
  EXPECT_EQ(differingRecords(tableOf(image), tableOf(other)), (std::vector<int>{0, 1581}));
  EXPECT_EQ(tableDifferences(tableOf(image), tableOf(other)),
            "Record 0 at offset F8B96:\n"
            "  Type: Person -> Object\n"
            "  Byte +13: DD -> 00\n"
            "Record 1581 at offset FF493:\n"
            "  Move #: 45 -> 255\n");
  EXPECT_EQ(tableDifferences(tableOf(image), tableOf(image)), "");
  // With a start of 0, rfind can match only at the front, so the result 0 means that the text
  // begins with this record. The tables are swapped here, which turns the Type line round.
  EXPECT_EQ(tableDifferences(tableOf(other), tableOf(image))
                .rfind("Record 0 at offset F8B96:\n  Type: Object -> Person\n", 0),
            0u)
      << "A's text first";
}

TEST(TableDiff, GivesTheChangedCellsAsRowsOfTheExportsColumnsWithTheFirstTablesBytes) {
  const std::vector<std::uint8_t> image = makeImage();
  std::vector<std::uint8_t> other = image;
  other[static_cast<std::size_t>(recordOffset(7)) + 12] = 0x00;  // record 7's byte +13, which no field shows
  other[static_cast<std::size_t>(recordOffset(9)) + 1] = 0;      // record 9's sprite: 9 -> 0
  // Index n stands for line n of the names file and index 0 stays unused, hence 929 entries for
  // 928 lines. Line n names sprite n - 2.
  std::vector<std::string> names(929);
  names[2] = "Guard, north";  // sprite 0
  EXPECT_EQ(differingRecords(tableOf(image), tableOf(other)), (std::vector<int>{7, 9}));
  const std::string csv = tableDifferencesAsCsv(tableOf(image), tableOf(other), &names);
  // Drops the header row. In the rows left, a changed cell shows the second table's value while
  // Bytes keeps the first's: record 9 has Sprite # 0 beside bytes that still hold 09.
  const std::string rows = csv.substr(csv.find('\n') + 1);
  EXPECT_EQ(rows,
            "7,F8C0D,,,,,,,,,,,,,,,,,00,02 07 00 06 07 66 00 07 99 01 02 03 DD 07 04 05 06\n"
            "9,F8C2F,\"Guard, north\",0,,,,,,,,,,,,,,,,01 09 00 02 09 66 02 09 99 01 02 03 DD 09 04 05 06\n");
  EXPECT_NE(tableDifferencesAsCsv(tableOf(image), tableOf(other)).find("\n9,F8C2F,,0,"), std::string::npos)
      << "without names, Sprite Name is empty";
}

}  // namespace
}  // namespace quillmoor::testing
