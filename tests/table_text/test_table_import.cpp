// Reading the table as text back: which records a CSV changes and how, every cell checked as the
// window's save checks its field, every error told with its line and column.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "image/record_layout.h"
#include "image/table_geometry.h"
#include "table_text/csv.h"
#include "table_text/table_export.h"
#include "table_text/table_columns.h"
#include "table_text/table_import.h"

namespace quillmoor::testing {
namespace {}  // namespace
}  // namespace quillmoor::testing

namespace quillmoor {
// Lets gtest print a failed comparison as "2:1: message". It has to stand in CellError's own
// namespace, not in the testing one, because gtest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const CellError& error) {
  return out << error.line << ":" << error.column << ": " << error.message;
}
}  // namespace quillmoor

namespace quillmoor::testing {
namespace {

// These are record numbers, not type codes: records 0, 1 and 2 hold the types 1, 2 and 3, so each
// serves as the sample record of its type.
constexpr int kPerson = 0;  // makeImage: record r has the type 1 + r % 3
constexpr int kItem = 1;
constexpr int kObject = 2;

// Takes the bytes of the table alone, not of the image, so record r starts at 17 * r with no table
// offset added. Byte +k of the result is at index k - 1.
RecordBytes recordIn(const std::vector<std::uint8_t>& table, int record) {
  RecordBytes bytes{};
  std::copy_n(table.begin() + kRecordSize * record, kRecordSize, bytes.begin());
  return bytes;
}

// Line n names sprite n - 2: "name<n>", but for a few.
std::vector<std::string> names() {
  // One entry more than the 928 lines, since entry 0 is unused.
  std::vector<std::string> all(929);
  for (int n = 1; n <= 928; ++n) all[static_cast<std::size_t>(n)] = "name" + std::to_string(n);
  all[2] = "Guard, \"north\"\ngate";  // sprite 0, record 0's: quotes, a comma and a line break
  all[3] = "Mädchen 女の子";            // sprite 1
  all[5] = all[6] = "Twin";             // sprites 3 and 4, records 3's and 4's
  return all;
}

// The default names are the ones the tests export with, so a Sprite Name cell from an export
// agrees with its Sprite #. ImportNames can also be made from a string that says why there are no
// names, which one test passes instead.
ImportPlan planOf(std::span<const std::uint8_t> table, std::string_view csv, bool unlocked,
                const ImportNames& spriteNames = names()) {
  return planImport(table, csv, unlocked, spriteNames);
}

// An export's rows as cells, to edit and write out again.
class Sheet {
 public:
  // Copies each cell into a string of its own, so the sheet does not depend on the CSV text after
  // this. Splitting goes through readCsv because record 0's name holds commas, quotes and a line
  // break, which a plain split at commas or lines would tear apart.
  explicit Sheet(const std::string& csv) {
    readCsv(csv, [this](const CsvRow& row) {
      std::vector<std::string>& cells = m_rows.emplace_back();
      for (std::size_t i = 0; i < row.size(); ++i) cells.emplace_back(row.cell(i));
    });
  }
  // Finds the column by its header text and the row by the record's number, which works because an
  // export has one row a record in table order below the header. An unknown column throws, so a
  // mistyped name fails the test instead of leaving the sheet unedited.
  void set(int record, const std::string& column, const std::string& text) {
    const auto at = std::find(m_rows[0].begin(), m_rows[0].end(), column);
    if (at == m_rows[0].end()) throw std::logic_error("no column " + column);
    m_rows[static_cast<std::size_t>(record) + 1][static_cast<std::size_t>(at - m_rows[0].begin())] = text;
  }
  // Writes the rows through appendCsvRow so that names with quotes or line breaks can be read
  // again as one cell.
  std::string text() const {
    std::string out;
    for (const auto& row : m_rows) appendCsvRow(out, row);
    return out;
  }

 private:
  // Row 0 is the header; record r is row r + 1.
  std::vector<std::vector<std::string>> m_rows;
};

// Covers values that the import would refuse as a new entry: record 7's direction 5 has no
// caption, and "Dir?" set to 5 is an error elsewhere in these tests. In an unchanged cell it must
// pass, or an export could not be read back. The same holds for item data and event flags under
// the lock, where only a change is refused.
TEST(TableImport, AnUnchangedExportChangesNothing) {
  std::vector<std::uint8_t> image = makeImage();
  setRecord(image, 7, makeRecord(0, -1, 5, 255, 0xFF, 0, 0xFF, 0, 0, 255, 0xFF, 0xFF, 0xFF));  // codes without entries
  setRecord(image, 8, makeRecord(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));  // sprite 0: a name with a comma, quotes
  setRecord(image, 9, makeRecord(1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));  // and non-ASCII text
  const std::vector<std::uint8_t> table = tableOf(image);
  const std::string csv = tableAsCsv(table, names());
  for (const bool unlocked : {false, true}) {
    SCOPED_TRACE(unlocked ? "unlocked" : "locked");
    const ImportPlan plan = planOf(table, csv, unlocked);
    // The streamed message is evaluated only when the check fails, that is when there is a first
    // error; with an empty list, front() would be undefined.
    EXPECT_TRUE(plan.errors.empty()) << plan.errors.front().message;
    EXPECT_TRUE(plan.writes.empty());
  }
  std::string crlf;
  // Also turns the line feed inside sprite 0's quoted name into CR LF, since the loop does not
  // look at quotes.
  for (const char c : csv) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(planOf(table, "\xEF\xBB\xBF" + crlf, false).writes.empty()) << "as a spreadsheet saves it";
}

// Each case edits one record in a full export and expects one write whose other bytes are as they
// were. The Bytes cells stay untouched and still match the table, so the check on them passes.
TEST(TableImport, AnEditedCellChangesExactlyItsBytes) {
  const std::vector<std::uint8_t> table = tableOf(makeImage());
  // Sprite 266 is 10A in hex, stored low byte first: 0A in +2 and 01 in +3. The name cell is
  // emptied or changed along with the number because the old name beside a new number is an error.
  // The lock goes by the type the row sets: a Person made an Item in the same row may take an item
  // number even while locked.
  const struct {
    const char* edge;
    int record;
    std::vector<std::pair<std::string, std::string>> cells;
    bool unlocked;
    // The last case shows the order: +12 before +5 before +4, neither by address nor in the order
    // the cells were edited.
    std::vector<std::pair<int, int>> bytes;  // +k and its new value, in the save's write order
  } rows[] = {
      {"move", kPerson, {{"Move #", "34"}}, false, {{5, 34}}},
      {"sprite: both its bytes, the name emptied",
       kObject,
       {{"Sprite #", "266"}, {"Sprite Name", ""}},
       false,
       {{2, 0x0A}, {3, 0x01}}},
      {"sprite -1 and its name", kObject, {{"Sprite #", "-1"}, {"Sprite Name", "name1"}}, false, {{2, 0xFF}, {3, 0xFF}}},
      {"sprite by its name, the number emptied",
       kObject,
       {{"Sprite #", ""}, {"Sprite Name", "name268"}},
       false,
       {{2, 0x0A}, {3, 0x01}}},
      {"text pointer in lower case", kPerson, {{"Text Pointer, byte +11", "ff"}}, false, {{11, 0xFF}}},
      {"type by its caption", kPerson, {{"Type", "Object"}}, false, {{1, 3}}},
      {"direction by its caption", kPerson, {{"Dir?", "Left"}}, false, {{4, 6}}},
      {"item number of an Item, locked", kItem, {{"Item #", "200"}}, false, {{14, 200}}},
      {"event flag of an Item, locked", kItem, {{"Event Flag, byte +8", "C"}}, false, {{8, 0x0C}}},
      {"a Person made an Item with its item number",
       kPerson,
       {{"Type", "Item"}, {"Item #", "9"}},
       false,
       {{1, 2}, {14, 9}}},
      {"item data of a Person, unlocked", kPerson, {{"Other Item Data?, byte +15", "A0"}}, true, {{15, 0xA0}}},
      {"event flag of an Object, unlocked", kObject, {{"Event Flag, byte +7", "3"}}, true, {{7, 3}}},
      {"several fields at once",
       kPerson,
       {{"Move #", "1"}, {"Text Pointer, byte +12", "80"}, {"Dir?", "Down"}},
       false,
       {{12, 0x80}, {5, 1}, {4, 4}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    // A fresh sheet for each case, so that no edit carries over to the next.
    Sheet sheet(tableAsCsv(table, names()));
    for (const auto& [column, text] : row.cells) sheet.set(row.record, column, text);
    const ImportPlan plan = planOf(table, sheet.text(), row.unlocked);
    ASSERT_TRUE(plan.errors.empty()) << plan.errors.front().message;
    // The other 1581 rows are read as well and must add no write of their own.
    ASSERT_EQ(plan.writes.size(), 1u);
    const RecordWrite& write = plan.writes.front();
    EXPECT_EQ(write.record, row.record);
    EXPECT_EQ(write.offset, recordOffset(row.record));
    EXPECT_EQ(write.asRead, recordIn(table, row.record));
    // Starts from the record as it is and puts in only the listed bytes, so the comparison below
    // also catches a byte changed by mistake, such as the never written +6, +9 and +13.
    RecordBytes expected = recordIn(table, row.record);
    std::vector<int> changed;
    for (const auto& [k, value] : row.bytes) {
      expected[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(value);
      changed.push_back(k);
    }
    EXPECT_EQ(write.toWrite, expected);
    // Compares the order as well as the members.
    EXPECT_EQ(write.changed, changed);
  }
}

// Position is what ties a row to its record, so neither the order of rows nor that of columns
// matters, and a row may end before the last column.
TEST(TableImport, TakesAnySubsetOfRowsAndColumnsInAnyOrder) {
  const std::vector<std::uint8_t> table = tableOf(makeImage());
  // makeImage: record r has move r % 256 and item number r % 13
  const ImportPlan plan = planOf(table,
                                     "Move #,Item #,Position\n"
                                     "99,,1581\n"
                                     ",,3\n"     // empty cells change nothing
                                     "12,,12\n"  // the move it has: no change
                                     "200\n"     // no Position in the row: told
                                     "7,7,4\n",  // 4 is an Item: its item number may change
                                     false);
  // The row "200" has a single cell, yet the error names column 3, where the header puts Position.
  // The row for record 4 is good but is held back with the others.
  ASSERT_EQ(plan.errors,
            (std::vector<CellError>{{5, 3, "the Position is missing: each row needs its record's position"}}));
  EXPECT_TRUE(plan.writes.empty()) << "nothing is written while any cell is wrong";

  // The same file without the row that lacks its Position. Records 3 and 12 get no write: one has
  // only empty cells, the other a move equal to its own.
  const ImportPlan good = planOf(table, "Move #,Item #,Position\n99,,1581\n,,3\n12,,12\n7,7,4\n", false);
  ASSERT_TRUE(good.errors.empty());
  ASSERT_EQ(good.writes.size(), 2u);
  EXPECT_EQ(good.writes[0].record, 4) << "in table order";
  // Record 4 has move 4 and item number 4 before the import, so 7 changes both. Being an Item, it
  // may take the item number while locked.
  EXPECT_EQ(good.writes[0].changed, (std::vector<int>{5, 14}));
  EXPECT_EQ(good.writes[1].record, 1581);
  // Record 1581 is a Person, whose item number is locked; its empty Item # cell counts as no
  // change and so raises no error.
  EXPECT_EQ(good.writes[1].changed, (std::vector<int>{5}));
  EXPECT_EQ(good.writes[1].toWrite[4], 99);
}

// Each file holds one fault and must yield exactly one error, so a fault may not set off others in
// the same row. All cases run with the lock on.
TEST(TableImport, TellsEachBadCellWithItsLineAndColumn) {
  const std::vector<std::uint8_t> table = tableOf(makeImage());
  // Two degrees of the lock: the item number opens for a record that is an Item, while the item
  // data stays shut even then. For the first, the type that the row sets decides: record 1 is an
  // Item, but a row that makes it a Person may not give it item number 9.
  const std::string lockedItem =
      " changes only in an Item record while the safety lock is on: give --unlocked to change it";
  const std::string lockedData = " changes only with the safety lock off: give --unlocked to change it";
  const std::string badQuote =
      "a quote may only open a cell and close it, and a quote inside a quoted cell is written twice";
  // Record 0: a Person, sprite 0, direction Up, bytes 01 00 00 00 00 66 00 00 99 01 02 03 DD 00 04 05 06.
  const struct {
    const char* edge;
    // A std::string and not a char pointer, because the UTF-16 cases contain zero bytes: they are
    // built with an explicit length, and the one without a mark even begins with a zero. Some
    // literals are split after a hex escape since the escape takes in all hex digits that follow;
    // "\x8B" joined to "3" would be one escape too large for a char.
    std::string csv;
    CellError error;
  } rows[] = {
      {"sprite above the names file's lines",
       "Position,Sprite #\n0,927\n",
       {2, 2, "Sprite # takes a whole number from -1 to 926, not '927'"}},
      {"sprite below -1",
       "Position,Sprite #\n0,-2\n",
       {2, 2, "Sprite # takes a whole number from -1 to 926, not '-2'"}},
      {"move above a byte", "Position,Move #\n0,256\n", {2, 2, "Move # takes a whole number from 0 to 255, not '256'"}},
      {"a space inside a number",
       "Position,Move #\n0, 1 2 \n",
       {2, 2, "Move # takes a whole number from 0 to 255, not '1 2'"}},
      {"garbled hex",
       "Position,\"Text Pointer, byte +11\"\n0,G1\n",
       {2, 2, "Text Pointer, byte +11 takes one or two hex digits (0 to FF), not 'G1'"}},
      {"three hex digits",
       "Position,\"Event Flag, byte +7\"\n0,123\n",
       {2, 2, "Event Flag, byte +7 takes one or two hex digits (0 to FF), not '123'"}},
      {"an unknown caption", "Position,Type\n0,Thing\n", {2, 2, "Type takes Person, Item or Object, not 'Thing'"}},
      {"a code the window cannot set", "Position,Dir?\n0,5\n", {2, 2, "Dir? takes Up, Down, Right or Left, not '5'"}},
      {"a position past the table",
       "Position,Move #\n1582,1\n",
       {2, 1, "Position takes decimal digits, a number from 0 to 1581, not '1582'"}},
      {"a position below it",
       "Position,Move #\n-1,1\n",
       {2, 1, "Position takes decimal digits, a number from 0 to 1581, not '-1'"}},
      {"a position with a sign",
       "Position,Move #\n-0,1\n",
       {2, 1, "Position takes decimal digits, a number from 0 to 1581, not '-0'"}},
      {"a position with a plus",
       "Position,Move #\n+1,1\n",
       {2, 1, "Position takes decimal digits, a number from 0 to 1581, not '+1'"}},
      {"a position as a spreadsheet's decimal",
       "Position,Move #\n1.0,1\n",
       {2, 1, "Position takes decimal digits, a number from 0 to 1581, not '1.0'"}},
      {"no position", "Position,Move #\n,1\n", {2, 1, "the Position is missing: each row needs its record's position"}},
      {"a second row for a record", "Position,Move #\n5,1\n5,2\n", {3, 1, "record 5 has a row already, at line 2"}},
      {"the offset of another record",
       "Position,Offset\n0,F8BA7\n",
       {2, 2, "Offset 'F8BA7' is not the offset of record 0, F8B96"}},
      {"an unknown column", "Position,Colour\n0,red\n", {1, 2, "no column is named 'Colour'"}},
      {"a column twice",
       "Position,Move #,Move #\n0,1,2\n",
       {1, 3, "the column 'Move #' is named twice, first in column 2"}},
      {"no Position column",
       "Move #\n1\n",
       {1, 1, "no column is named 'Position': each row's record is found by its position"}},
      {"an empty file", "", {1, 1, "the file is empty: its first row must name the columns"}},
      {"more cells than columns",
       "Position,Move #\n0,1,2\n",
       {2, 3, "this row has 3 cells, and the header names 2 columns"}},
      {"a byte never written, changed",
       "Position,Byte +6\n0,67\n",
       {2, 2, "Byte +6 is never written: the image holds 66 there, not 67"}},
      {"a byte never written, garbled",
       "Position,Byte +13\n0,DDD\n",
       {2, 2, "Byte +13 takes one or two hex digits (0 to FF), not 'DDD'"}},
      {"Bytes garbled",
       "Position,Bytes\n0,0100\n",
       {2, 2, "Bytes takes the record's 17 bytes as hex pairs (\"01 00 FF ...\"), not '0100'"}},
      {"Bytes with a pair of three digits",
       "Position,Bytes\n0,01 00 00 00 00 66 00 00 99 01 02 03 DD 00 04 05 006\n",
       {2, 2,
        "Bytes takes the record's 17 bytes as hex pairs (\"01 00 FF ...\"), not '01 00 00 00 00 66 00 00 99 01 02 03 DD 00 "
        "04 05 006'"}},
      {"Bytes that a spreadsheet made a number",
       "Position,Bytes\n0,1.00000000660001E+32\n",
       {2, 2,
        "Bytes takes the record's 17 bytes as hex pairs, not '1.00000000660001E+32', a number that a spreadsheet made "
        "of them: open the file with its columns as text, or empty the Bytes cells to import without the check that "
        "each record is as its row was made from"}},
      {"Bytes of another state of the record",
       "Position,Bytes\n0,010000000066000099010203DD00040507\n",
       {2, 2,
        "Bytes is not what the record holds, 01 00 00 00 00 66 00 00 99 01 02 03 DD 00 04 05 06: the record changed "
        "since this row was made, or the cell was edited (Bytes is never written: change the fields instead); to "
        "import the row over the record as it is, empty its Bytes"}},
      {"a broken quote", "Position,Move #\n0,\"1\"2\n", {2, 2, badQuote}},
      {"a quoted cell never closed",
       "Position,Move #\n0,\"1\n",
       {2, 2, "the quoted cell that starts here is never closed"}},
      {"the item number of a Person, locked", "Position,Item #\n0,5\n", {2, 2, "Item #" + lockedItem}},
      {"an Item made a Person with a new item number",
       "Position,Type,Item #\n1,Person,9\n",
       {2, 3, "Item #" + lockedItem}},
      {"the item data even of an Item, locked",
       "Position,\"Other Item Data?, byte +15\"\n1,9\n",
       {2, 2, "Other Item Data?, byte +15" + lockedData}},
      {"told at the line the cell starts on",
       "Position,Sprite Name,Move #\n0,\"Guard, \"\"north\"\"\ngate\",x\n",
       {3, 3, "Move # takes a whole number from 0 to 255, not 'x'"}},
      {"control characters escaped in the message",
       "Position,Move #\n0,\x1B[31m\n",
       {2, 2, "Move # takes a whole number from 0 to 255, not '\\x1B[31m'"}},
      {"a zero-width space escaped in the message",
       "Position,Move #\n0,12\xE2\x80\x8B" "3\n",
       {2, 2, "Move # takes a whole number from 0 to 255, not '12\\u{200B}3'"}},
      {"a no-break space escaped in the message",
       "Position,Move #\n0,1\xC2\xA0" "2\n",
       {2, 2, "Move # takes a whole number from 0 to 255, not '1\\u{00A0}2'"}},
      {"a right-to-left override escaped in the message",
       "Position,Move #\n0,\xE2\x80\xAE" "21\n",
       {2, 2, "Move # takes a whole number from 0 to 255, not '\\u{202E}21'"}},
      {"UTF-16 with its mark",
       std::string("\xFF\xFEP\0o\0s\0", 8),
       {1, 1, "the file is UTF-16 (little-endian, with a byte-order mark): save it as UTF-8"}},
      {"UTF-16 without a mark",
       std::string("\0P\0o\0s", 6),
       {1, 1, "the file is UTF-16 (big-endian, without a byte-order mark): save it as UTF-8"}},
      {"a second byte-order mark",
       "\xEF\xBB\xBF\xEF\xBB\xBFPosition,Move #\n0,1\n",
       {1, 1,
        "the file starts with two byte-order marks (EF BB BF EF BB BF), as when a program adds its own to a file that "
        "has one: save it as UTF-8 with one mark or none"}},
      {"a byte-order mark inside the header, shown",
       "Position,\xEF\xBB\xBFMove #\n0,1\n",
       {1, 2, "no column is named '\\u{FEFF}Move #'"}},
      {"a name that no sprite has",
       "Position,Sprite Name\n0,Nobody\n",
       {2, 2, "no sprite is named 'Nobody' in the sprite-name file"}},
      {"a name that two sprites have",
       "Position,Sprite Name\n0,Twin\n",
       {2, 2, "2 sprites are named 'Twin' (Sprite # 3 and 4): give the Sprite # instead"}},
      {"a name that is not the one of the row's Sprite #",
       "Position,Sprite #,Sprite Name\n0,10,name13\n",
       {2, 3,
        "Sprite Name 'name13' is not the name of Sprite # 10, 'name12': make the one agree with the other, or empty "
        "one of them"}},
      {"the record's own name beside a new Sprite #",
       "Position,Sprite #,Sprite Name\n5,10,name7\n",
       {2, 3,
        "Sprite Name 'name7' is not the name of Sprite # 10, 'name12': make the one agree with the other, or empty one "
        "of them"}},
      {"a new name beside the record's own Sprite #",
       "Position,Sprite #,Sprite Name\n5,5,name12\n",
       {2, 3,
        "Sprite Name 'name12' is not the name of Sprite # 5, 'name7': make the one agree with the other, or empty one "
        "of them"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    const ImportPlan plan = planOf(table, row.csv, false);
    // Compares the whole list, so a second error fails the case just as a wrong text or place
    // does.
    EXPECT_EQ(plan.errors, std::vector<CellError>{row.error});
    EXPECT_TRUE(plan.writes.empty());
  }
}

// Checking goes on after an error so that one run can tell them all. The unknown column is told
// once, at the header, and not again for its cells.
TEST(TableImport, TellsEveryBadCellInTheFilesOrderAndWritesNone) {
  const std::vector<std::uint8_t> table = tableOf(makeImage());
  const ImportPlan plan = planOf(table,
                                     "Position,Move #,Type,Colour\n"
                                     "0,1,Person,\n"    // good
                                     "1,999,Thing,\n"   // two bad cells in one row
                                     "2,3,Object,\n"    // good
                                     "1600,x,Item,\n",  // a bad position, and its other cells still checked
                                     false);
  // The last row has no valid record, but its move can still be judged by its form, so "x" is told
  // too. Errors of one line follow the order of its cells.
  EXPECT_EQ(plan.errors, (std::vector<CellError>{
                             {1, 4, "no column is named 'Colour'"},
                             {3, 2, "Move # takes a whole number from 0 to 255, not '999'"},
                             {3, 3, "Type takes Person, Item or Object, not 'Thing'"},
                             {5, 1, "Position takes decimal digits, a number from 0 to 1581, not '1600'"},
                             {5, 2, "Move # takes a whole number from 0 to 255, not 'x'"},
                         }));
  // The rows for records 0 and 2 would change their moves, 0 to 1 and 2 to 3, yet they are held
  // back: an import gives all its writes or none.
  EXPECT_TRUE(plan.writes.empty());
}

// The Bytes cell ties a row to the state of the record it was made from. It is compared with the
// table as it is now, not with the row's edited fields, so editing Move # alone does not make the
// row stale.
TEST(TableImport, ARowMadeFromTheRecordAsItIsNowMayChangeItsFields) {
  const std::vector<std::uint8_t> table = tableOf(makeImage());
  Sheet sheet(tableAsCsv(table, names()));
  sheet.set(0, "Move #", "40");  // its Bytes still those of the record as read: the row is current
  const ImportPlan current = planOf(table, sheet.text(), false);
  ASSERT_TRUE(current.errors.empty());
  ASSERT_EQ(current.writes.size(), 1u);

  std::vector<std::uint8_t> changedSince = table;
  // Index 4 is byte +5 of record 0. The table now holds 29 there, which is 41 in hex, while the
  // row's Bytes still say 00.
  changedSince[4] = 41;  // another program set record 0's move since the export
  const ImportPlan stale = planOf(changedSince, sheet.text(), false);
  // One error only: the rows of the other records still match their bytes.
  ASSERT_EQ(stale.errors.size(), 1u);
  EXPECT_EQ(stale.errors[0].line, 3) << "where the cell starts, after the name's line break";
  EXPECT_EQ(stale.errors[0].column, 20) << "the Bytes cell";
  // Emptying the cell drops the check. The row then sets the move to 40 over the 41 that the other
  // program wrote.
  sheet.set(0, "Bytes", "");
  EXPECT_TRUE(planOf(changedSince, sheet.text(), false).errors.empty()) << "without its Bytes, the row is taken";
}

// A name is looked up among the lines, and line n gives sprite n - 2: "name42" gives 40. "Twin"
// stands for both 3 and 4, so alone it cannot choose a sprite; it is accepted where the record has
// that name already, or where a Sprite # beside it settles which one is meant.
TEST(TableImport, ANameSetsTheOneSpriteItNamesAndAnUnchangedNameNothing) {
  const std::vector<std::uint8_t> table = tableOf(makeImage());  // record r has sprite r % 900
  const struct {
    const char* edge;
    std::string csv;
    int record;
    std::optional<int> sprite;  // what the record's sprite becomes; nothing: no write
  } rows[] = {
      {"the name of one sprite", "Position,Sprite Name\n7,name42\n", 7, 40},
      {"a name with a comma, quotes and a line break", "Position,Sprite Name\n7,\"Guard, \"\"north\"\"\ngate\"\n", 7,
       0},
      {"a name beyond ASCII", "Position,Sprite Name\n7,Mädchen 女の子\n", 7, 1},
      {"the name of sprite -1", "Position,Sprite Name\n7,name1\n", 7, -1},
      {"a name and its Sprite #, both new", "Position,Sprite #,Sprite Name\n7,40,name42\n", 7, 40},
      {"the record's own name, shared with another sprite", "Position,Sprite Name\n3,Twin\n", 3, std::nullopt},
      {"the record's own name and number", "Position,Sprite #,Sprite Name\n3,3,Twin\n", 3, std::nullopt},
      {"a shared name beside the Sprite # it names", "Position,Sprite #,Sprite Name\n7,4,Twin\n", 7, 4},
      {"an empty name changes nothing", "Position,Sprite #,Sprite Name\n7,12,\n", 7, 12},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    const ImportPlan planned = planOf(table, row.csv, false);
    ASSERT_EQ(planned.errorCount, 0u) << planned.errors.front().message;
    // No value means that the row names what the record already has: accepted without an error,
    // and without a write.
    if (!row.sprite) {
      EXPECT_TRUE(planned.writes.empty());
      continue;
    }
    ASSERT_EQ(planned.writes.size(), 1u);
    const RecordWrite& write = planned.writes.front();
    EXPECT_EQ(write.record, row.record);
    RecordBytes expected = recordIn(table, row.record);
    // Low byte first. Sprite 40 becomes 28 00; for -1 the shift keeps the sign, so both bytes come
    // out as FF, the stored form of that sprite.
    expected[1] = static_cast<std::uint8_t>(*row.sprite & 0xFF);  // +2 and +3, the sprite number
    expected[2] = static_cast<std::uint8_t>((*row.sprite >> 8) & 0xFF);
    EXPECT_EQ(write.toWrite, expected);
  }

  // Without a names file, a Sprite Name column is told once, at the header, and its cells are
  // not read; a file without one needs no names at all.
  const ImportNames none = std::string("The sprite-name file /x/outside.txt cannot be read: No such file or directory.");
  // Two rows have a name but only one error is expected, since the fault lies with the names file
  // and not with the cells.
  const ImportPlan unnamed = planOf(table, "Position,Sprite Name,Move #\n7,name42,1\n8,name43,1\n", false, none);
  EXPECT_EQ(unnamed.errors,
            (std::vector<CellError>{{1, 2,
                                     "Sprite Name is read through the sprite-name file, which cannot be used: The "
                                     "sprite-name file /x/outside.txt cannot be read: No such file or directory."}}));
  // The missing names matter only to a file that has the Sprite Name column; here record 7's move
  // goes from 7 to 1 as usual.
  EXPECT_EQ(planOf(table, "Position,Move #\n7,1\n", false, none).writes.size(), 1u);
}

// The Bytes cell is compared by the values it spells, so case and extra spaces between pairs do
// not matter, but there must be exactly 17 whole pairs. A cell that cannot be read is an error and
// is not treated like an empty one, which would drop the check unnoticed.
TEST(TableImport, TakesBytesInBothFormsAndKeepsTheGuardThroughASpreadsheetsNumbers) {
  const std::vector<std::uint8_t> table = tableOf(makeImage());
  // Record 0: 01 00 00 00 00 66 00 00 99 01 02 03 DD 00 04 05 06.
  const struct {
    const char* edge;
    std::string bytes;
    bool taken;
  } rows[] = {
      {"pairs, as the export writes them", "01 00 00 00 00 66 00 00 99 01 02 03 DD 00 04 05 06", true},
      {"pairs in lower case", "01 00 00 00 00 66 00 00 99 01 02 03 dd 00 04 05 06", true},
      {"pairs two spaces apart", "01  00 00 00 00 66 00 00 99 01 02 03 DD 00 04 05 06", true},
      {"34 digits in a row, as earlier exports wrote them", "010000000066000099010203DD00040506", true},
      {"16 pairs", "01 00 00 00 00 66 00 00 99 01 02 03 DD 00 04 05", false},
      {"18 pairs", "01 00 00 00 00 66 00 00 99 01 02 03 DD 00 04 05 06 07", false},
      {"a pair split", "0 100 00 00 00 66 00 00 99 01 02 03 DD 00 04 05 06", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    // Move 9 differs from record 0's move of 0, so an accepted row shows itself by one write; a
    // refused Bytes cell holds that write back.
    const ImportPlan planned = planOf(table, "Position,Move #,Bytes\n0,9," + row.bytes + "\n", false);
    EXPECT_EQ(planned.errorCount == 0, row.taken);
    EXPECT_EQ(planned.writes.size(), row.taken ? 1u : 0u);
  }
  // Forms that a long row of digits takes once a program has read it as a number: an exponent of
  // two or three digits, a mantissa with or without decimals, or 33 plain digits, one short of the
  // 34 because the leading zero is gone.
  for (const char* number : {"1.00000000660001E+32", "2.13000453E+032", "1E+33", "100000000660001000000000000000000"}) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(looksLikeSpreadsheetNumber(number));
    const ImportPlan planned = planOf(table, "Position,Bytes\n0," + std::string(number) + "\n", false);
    ASSERT_EQ(planned.errors.size(), 1u);
    // Looks for a part of the message only, as the full text also quotes the number, which differs
    // from case to case.
    EXPECT_NE(planned.errors[0].message.find("a number that a spreadsheet made of them: open the file with its "
                                             "columns as text, or empty the Bytes cells"),
              std::string::npos);
  }
  EXPECT_TRUE(looksLikeSpreadsheetNumber("1,00000000660001E+32")) << "a decimal comma";
  // None of these may count as such a number: short digit rows, an exponent without digits or
  // without a mantissa, and plain decimals. They get the general message about hex pairs instead
  // of the advice on spreadsheets.
  for (const char* text : {"01 00", "0100", "1E", "E5", "1.", ".5", "1E+", "-3.5", ""}) {
    EXPECT_FALSE(looksLikeSpreadsheetNumber(text)) << text;
  }
}

// The list of errors is cut at kKeptErrors, but errorCount goes on counting, so a caller must take
// the total from errorCount and not from the list's size.
TEST(TableImport, KeepsTheFirstErrorsInTheFilesOrderAndCountsThemAll) {
  const std::vector<std::uint8_t> table = tableOf(makeImage());
  // A header error, then 300 rows for record 0, each with a bad move and all but the first a
  // second row for the record: told in the file's order, line and then column.
  std::string csv = "Position,Move #,Colour\n";
  // The cell under Colour is empty and adds no error. The first row brings one error, its move;
  // each later row brings two.
  for (int row = 0; row < 300; ++row) csv += "0,x,\n";
  const ImportPlan planned = planOf(table, csv, false);
  // One for the header, 300 for the moves and 299 for the repeated record.
  EXPECT_EQ(planned.errorCount, 1u + 300u + 299u);
  ASSERT_EQ(planned.errors.size(), kKeptErrors);
  EXPECT_EQ(planned.errors[0], (CellError{1, 3, "no column is named 'Colour'"}));
  EXPECT_EQ(planned.errors[1], (CellError{2, 2, "Move # takes a whole number from 0 to 255, not 'x'"}));
  EXPECT_EQ(planned.errors[2], (CellError{3, 1, "record 0 has a row already, at line 2"}));
  EXPECT_EQ(planned.errors[3], (CellError{3, 2, "Move # takes a whole number from 0 to 255, not 'x'"}));
  EXPECT_EQ(planned.errors.back().line, 51);
  EXPECT_TRUE(planned.writes.empty());

  // A header of more cells than a row keeps: each kept one without a name is told, and the
  // cells after them once, all of them counted.
  const ImportPlan wide = planOf(table, "Position" + std::string(5000, ',') + "\n0\n", false);
  // The first kept cell is Position and the rest are nameless, which gives kKeptCells - 1 errors;
  // the last 1 stands for all the cells beyond the kept ones.
  EXPECT_EQ(wide.errorCount, (CsvRow::kKeptCells - 1) + 1);
  EXPECT_EQ(wide.errors.front(), (CellError{1, 2, "no column is named ''"}));
  // The errors begin at column 2, so the nth kept error is at column n + 1.
  EXPECT_EQ(wide.errors.back(), (CellError{1, static_cast<int>(kKeptErrors) + 1, "no column is named ''"}));
}

}  // namespace
}  // namespace quillmoor::testing
