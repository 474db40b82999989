// The columns of the table as text: their names, stable and as the window names its controls,
// and each field's text as the window shows it and reads it back.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures.h"
#include "image/record.h"
#include "table_text/table_columns.h"

namespace quillmoor::testing {
namespace {

// Finds a column by its exact name. The throw turns a misspelt name in a test's table into a
// failure that shows the name, instead of a null dereference.
const Column& column(const std::string& name) {
  const Column* found = columnNamed(name);
  if (found == nullptr) throw std::logic_error("no column " + name);
  return *found;
}

TEST(TableColumns, AreNamedAsTheManualPageNamesThemInTheWindowsOrder) {
  std::vector<std::string> names;
  for (const Column& c : tableColumns()) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Position",
                                             "Offset",
                                             "Sprite Name",
                                             "Sprite #",
                                             "Text Pointer, byte +12",
                                             "Text Pointer, byte +11",
                                             "Text Pointer, byte +10",
                                             "Move #",
                                             "Dir?",
                                             "Type",
                                             "Item #",
                                             "Other Item Data?, byte +17",
                                             "Other Item Data?, byte +16",
                                             "Other Item Data?, byte +15",
                                             "Event Flag, byte +7",
                                             "Event Flag, byte +8",
                                             "Byte +6",
                                             "Byte +9",
                                             "Byte +13",
                                             "Bytes"}));
  // Only the case of the first letter differs from the real name, and that is enough to find
  // nothing.
  EXPECT_EQ(columnNamed("move #"), nullptr) << "names are matched exactly";
}

TEST(TableColumns, ShowEachFieldAsTheWindowShowsIt) {
  // type 2, sprite 266, direction 6, move 5, flag 0x0A 0xB0, pointer 0x01 0x02 0xC3, item 200,
  // data 0x0F 0x00 0xFF
  const Record item(recordOffset(3), makeRecord(2, 266, 6, 5, 0x0A, 0xB0, 0x01, 0x02, 0xC3, 200, 0x0F, 0x00, 0xFF));
  // type 0 and direction 3 have no entry; sprite -1 is bytes FF FF
  const Record odd(recordOffset(4), makeRecord(0, -1, 3, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  // Two records cover the two ways a selector shows a code: as its entry's name (type 2 is Item,
  // direction 6 is Left) or, without an entry, as the bare number. Pointer bytes are padded to two
  // hex digits, while flags and other data are not, hence 00 beside 0. The sprite number lies low
  // byte first: 266 is 0x010A, so Bytes shows 0A 01.
  const struct {
    const char* name;
    const char* ofItem;
    const char* ofOdd;
  } rows[] = {
      {"Sprite #", "266", "-1"},
      {"Text Pointer, byte +12", "C3", "00"},
      {"Text Pointer, byte +10", "01", "00"},
      {"Move #", "5", "255"},
      {"Dir?", "Left", "3"},
      {"Type", "Item", "0"},
      {"Item #", "200", "0"},
      {"Other Item Data?, byte +17", "FF", "0"},
      {"Other Item Data?, byte +16", "0", "0"},
      {"Other Item Data?, byte +15", "F", "0"},
      {"Event Flag, byte +7", "A", "0"},
      {"Event Flag, byte +8", "B0", "0"},
      {"Byte +6", "66", "66"},
      {"Byte +13", "DD", "DD"},
      {"Bytes", "02 0A 01 06 05 66 0A B0 99 01 02 C3 DD C8 0F 00 FF", "00 FF FF 03 FF 66 00 00 99 00 00 00 DD 00 00 00 00"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string ofItem = cellText(column(row.name), item);
    const std::string ofOdd = cellText(column(row.name), odd);
    EXPECT_EQ(ofItem, row.ofItem);
    EXPECT_EQ(ofOdd, row.ofOdd);
  }
}

TEST(TableColumns, ReadAFieldBackAsTheWindowsSaveReadsItsControl) {
  const struct {
    const char* name;
    const char* text;
    int ownCode;  // the record's own code, for a selector
    // nullopt means that the text is refused. The rows stand at the edges of each range: 926 is
    // the highest sprite number taken and 927 is not, -1 is the lowest and -2 is not.
    std::optional<int> value;
  } rows[] = {
      {"Sprite #", "926", 0, 926},
      {"Sprite #", "-1", 0, -1},
      {"Sprite #", "927", 0, std::nullopt},
      {"Sprite #", "-2", 0, std::nullopt},
      {"Sprite #", " 5", 0, std::nullopt},
      {"Move #", "007", 0, 7},
      {"Move #", "256", 0, std::nullopt},
      {"Move #", "0x10", 0, std::nullopt},
      {"Text Pointer, byte +11", "7", 0, 7},
      {"Text Pointer, byte +11", "ff", 0, 255},
      {"Text Pointer, byte +11", "100", 0, std::nullopt},
      {"Event Flag, byte +7", "G1", 0, std::nullopt},
      {"Type", "Object", 1, 3},
      {"Type", "object", 1, std::nullopt},
      {"Type", "0", 0, 0},             // a code without an entry, kept
      {"Type", "7", 0, std::nullopt},  // another code without an entry: the window cannot set it
      {"Type", "2", 2, 2},             // the own code as a number changes nothing
      {"Type", "2", 1, std::nullopt},
      {"Dir?", "Right", 9, 2},
      {"Dir?", "9", 9, 9},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " '" + row.text + "'");
    // The own code matters only for the selectors: "2" is taken as a type when the record already
    // has type 2, and refused when it has type 1.
    EXPECT_EQ(fieldValue(column(row.name), row.text, row.ownCode), row.value);
  }
  // Type 1 has an entry, so the names alone are listed. Direction 9 has none, so the next text
  // adds it as the one number that may stay.
  EXPECT_EQ(whatFieldTakes(column("Type"), 1), "Person, Item or Object");
  EXPECT_EQ(whatFieldTakes(column("Dir?"), 9), "Up, Down, Right or Left, or 9, the record's own code");
  EXPECT_EQ(whatFieldTakes(column("Sprite #"), 0), "a whole number from -1 to 926");
  EXPECT_EQ(whatFieldTakes(column("Other Item Data?, byte +15"), 0), "one or two hex digits (0 to FF)");
}

TEST(TableColumns, AFieldsTextMadeInPlaceIsItsCellText) {
  for (const Column& c : tableColumns()) {
    // The other columns have no single value that could be set and compared.
    if (c.holds != Column::Holds::Field) continue;
    SCOPED_TRACE(c.name);
    const bool sprite = c.name == "Sprite #";
    // Goes through every value a field can hold: 65536 for the signed 16-bit sprite number, 256
    // for a single byte.
    for (int value = sprite ? -32768 : 0; value <= (sprite ? 32767 : 255); ++value) {
      Record record(0, RecordBytes{});
      record.setValue(c.k, value);
      const std::string text = cellText(c, record);
      // An ASSERT ends the test at the first wrong value, where an EXPECT could report thousands.
      ASSERT_EQ(fieldText(c, value).view(), text) << value;
      ASSERT_LE(text.size(), FieldText::kRoom);
      // A text with none of these characters can go into a CSV row as it is, without the quoting
      // that other cells may need.
      ASSERT_EQ(text.find_first_of(",\"\r\n "), std::string::npos) << "no quotes needed";
    }
  }
}

TEST(TableColumns, TellTheChangesOfARecordFieldByField) {
  const RecordBytes bytes = makeRecord(1, 10, 0, 5, 0, 0, 1, 2, 3, 0, 4, 5, 6);
  // Indexes count from 0 and the byte names from 1, so changed[11] is byte +12 and changed[5] is
  // byte +6.
  RecordBytes changed = bytes;
  changed[0] = 2;      // type: Person -> Item
  changed[4] = 6;      // move
  changed[11] = 0xFE;  // text pointer +12
  changed[5] = 0x67;   // byte +6
  // The changes come in the order of the columns and not of the bytes: the pointer at +12 is told
  // before the move at +5 and the type at +1.
  EXPECT_EQ(recordChanges(1, Record(recordOffset(1), bytes), Record(recordOffset(1), changed)),
            "Record 1 at offset F8BA7:\n"
            "  Text Pointer, byte +12: 03 -> FE\n"
            "  Move #: 5 -> 6\n"
            "  Type: Person -> Item\n"
            "  Byte +6: 66 -> 67\n");
  // Two equal records give no lines at all.
  EXPECT_TRUE(changedColumns(Record(recordOffset(1), bytes), Record(recordOffset(1), bytes)).empty());

  // With the names, a sprite number with its name, unseen characters escaped; a number that no
  // line names, alone.
  SpriteNameList names(929);
  names[12] = "Crow";
  names[5] = "Owl\xE2\x80\x8B";
  RecordBytes other = bytes;
  // Only the low byte changes; the high byte is already 0 for sprite 10.
  other[1] = 3;  // sprite 10 -> 3
  EXPECT_EQ(recordChanges(1, Record(recordOffset(1), bytes), Record(recordOffset(1), other), &names),
            "Record 1 at offset F8BA7:\n"
            "  Sprite #: 10 (Crow) -> 3 (Owl\\u{200B})\n");
  other[1] = 0xFF;
  // Low byte FF and high byte 7F make 0x7FFF, the highest signed 16-bit number and far past the
  // end of the names, so no name in brackets follows it.
  other[2] = 0x7F;  // sprite 32767
  EXPECT_EQ(changedColumns(Record(recordOffset(1), bytes), Record(recordOffset(1), other), &names),
            std::vector<std::string>{"  Sprite #: 10 (Crow) -> 32767"});
}

}  // namespace
}  // namespace quillmoor::testing
