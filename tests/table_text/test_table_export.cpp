// The whole table as CSV: the header, then one row a record, each cell as the window shows it,
// the names as the names file has them, quoted where CSV needs it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "image/table_geometry.h"
#include "table_text/csv.h"
#include "table_text/table_export.h"

namespace quillmoor::testing {
namespace {

// A column name with a comma in it must itself be quoted. The pointer and item data columns run
// from the high byte number to the low one, the reverse of their order in Bytes.
const std::string kHeader =
    "Position,Offset,Sprite Name,Sprite #,\"Text Pointer, byte +12\",\"Text Pointer, byte +11\","
    "\"Text Pointer, byte +10\",Move #,Dir?,Type,Item #,\"Other Item Data?, byte +17\",\"Other Item Data?, byte +16\","
    "\"Other Item Data?, byte +15\",\"Event Flag, byte +7\",\"Event Flag, byte +8\",Byte +6,Byte +9,Byte +13,Bytes";

// Splits at each line feed, quoted or not, so it suits only texts whose names hold no line break.
// A line feed at the very end adds no empty last line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Entry 0 stays empty because the entries are numbered like the file's lines, from 1. The vector
// has room for 928 lines; a larger count would write past its end.
std::vector<std::string> namesOfLines(int lines) {
  std::vector<std::string> names(929);
  for (int n = 1; n <= lines; ++n) names[static_cast<std::size_t>(n)] = "name" + std::to_string(n);
  return names;
}

TEST(TableExport, WritesTheHeaderAndOneRowARecordAsTheWindowShowsIt) {
  std::vector<std::uint8_t> image = makeImage();
  setRecord(image, 0, makeRecord(2, -1, 4, 200, 0x1F, 0x02, 0x0A, 0x0B, 0xFC, 17, 0x00, 0x01, 0xEE));
  setRecord(image, 1581, makeRecord(0, 926, 5, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0));  // codes without entries
  const std::string text = tableAsCsv(tableOf(image), namesOfLines(928));
  ASSERT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos) << "LF line ends";
  const std::vector<std::string> rows = lines(text);
  // The header and 1582 records.
  ASSERT_EQ(rows.size(), 1583u);
  EXPECT_EQ(rows[0], kHeader);
  EXPECT_EQ(rows[1],
            "0,F8B96,name1,-1,FC,0B,0A,200,Down,Item,17,EE,1,0,1F,2,66,99,DD,02 FF FF 04 C8 66 1F 02 99 0A 0B FC DD 11 00 01 EE");
  // makeImage's record 1: type 2, sprite 1, direction 2, move 1, flag 1 1, pointer 1 2 3, item 1, data 4 5 6
  EXPECT_EQ(rows[2],
            "1,F8BA7,name3,1,03,02,01,1,Right,Item,1,6,5,4,1,1,66,99,DD,02 01 00 02 01 66 01 01 99 01 02 03 DD 01 04 05 06");
  EXPECT_EQ(rows[1582],
            "1581,FF493,name928,926,00,00,00,0,5,0,255,0,0,0,0,0,66,99,DD,00 9E 03 05 00 66 00 00 99 00 00 00 DD FF 00 00 00");
}

TEST(TableExport, QuotesNamesWithCommasQuotesOrSpacesAtTheirEndsAndKeepsOtherTextAsItIs) {
  std::vector<std::uint8_t> image = makeImage();
  std::vector<std::string> names = namesOfLines(928);
  // Each case gives a sprite, its raw name and the exact cell expected in the file. Case i is put
  // into record i.
  const struct {
    int sprite;
    std::string name;
    std::string cell;
  } rows[] = {
      {0, "Guard, north gate", "\"Guard, north gate\""},
      {1, "The \"old\" man", "\"The \"\"old\"\" man\""},
      {2, "Mädchen 女の子 ☃", "Mädchen 女の子 ☃"},
      {3, "", ""},
      {4, " padded ", "\" padded \""},
      {5, "tab\there", "tab\there"},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    names[static_cast<std::size_t>(rows[i].sprite + 2)] = rows[i].name;
    setRecord(image, static_cast<int>(i), makeRecord(1, rows[i].sprite, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  }
  const std::string text = tableAsCsv(tableOf(image), names);
  const std::vector<std::string> written = lines(text);
  std::vector<std::string> read;  // each row's Sprite Name as a reader of CSV gets it
  // Reading the file back shows that the quoting loses nothing. Cell 2 is Sprite Name, and the
  // header is read as a row too, so record i is at read[i + 1].
  readCsv(text, [&read](const CsvRow& row) { read.emplace_back(row.cell(2)); });
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    // The comma after the expected cell makes the match cover the whole cell, not just its
    // beginning.
    EXPECT_EQ(
        written[i + 1].rfind(std::to_string(i) + "," + offsetText(static_cast<int>(i)) + "," + rows[i].cell + ",", 0),
        0u)
        << written[i + 1];
    EXPECT_EQ(read[i + 1], rows[i].name);
  }
}

}  // namespace
}  // namespace quillmoor::testing
