// Reading the table as text back: which records a CSV changes and how, every cell checked as the
// window's save checks its field, every error told with its line and column.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "image/record_layout.h"
#include "image/table_geometry.h"
#include "table_text/csv.h"
#include "table_text/table_export.h"
#include "table_text/table_import.h"

namespace quillmoor::testing {
namespace {}  // namespace
}  // namespace quillmoor::testing

namespace quillmoor {
// It has to stand in the namespace of CellError, because GoogleTest finds a printer by
// argument-dependent lookup. With it a failed comparison shows "2:3: message" in place of the
// object's raw bytes.
std::ostream& operator<<(std::ostream& out, const CellError& error) {
  return out << error.line << ":" << error.column << ": " << error.message;
}
}  // namespace quillmoor

namespace quillmoor::testing {
namespace {

// These are record numbers, not type codes: records 0, 1 and 2 get the types 1, 2 and 3, so each
// is the first record of its type.
constexpr int kPerson = 0;  // makeImage: record r has the type 1 + r % 3
constexpr int kItem = 1;
constexpr int kObject = 2;

// The table holds its records back to back from byte 0, so with 17 bytes to a record, record 2
// starts at byte 34. The record number is not checked: it must lie inside the table.
RecordBytes recordIn(const std::vector<std::uint8_t>& table, int record) {
  RecordBytes bytes{};
  std::copy_n(table.begin() + kRecordSize * record, kRecordSize, bytes.begin());
  return bytes;
}

// The vector is indexed two above the sprite number: sprite -1 has entry 1, sprite 0 entry 2 and
// sprite 926 entry 928. Entry 0 stays empty. Entries 2 and 3 hold a comma, quotes and non-ASCII
// text, so the names of sprites 0 and 1 put the CSV quoting to the test.
std::vector<std::string> names() {
  std::vector<std::string> all(929);
  for (int n = 1; n <= 928; ++n) all[static_cast<std::size_t>(n)] = "name" + std::to_string(n);
  all[2] = "Guard, \"north\" gate";
  all[3] = "Mädchen 女の子";
  return all;
}

// An export's rows as cells, to edit and write out again.
class Sheet {
 public:
  // The cells are copied into strings of the sheet's own, so they can be edited after the reader
  // has moved on to the next row.
  explicit Sheet(const std::string& csv) {
    readCsv(csv, [this](const CsvRow& row) {
      std::vector<std::string>& cells = m_rows.emplace_back();
      for (std::size_t i = 0; i < row.size(); ++i) cells.emplace_back(row.cell(i));
    });
  }
  // Finds the column by its exact header text. A misspelt name throws, as an edit that silently
  // went nowhere would leave a test checking an unedited sheet. The record number itself is not
  // checked.
  void set(int record, const std::string& column, const std::string& text) {
    const auto at = std::find(m_rows[0].begin(), m_rows[0].end(), column);
    if (at == m_rows[0].end()) throw std::logic_error("no column " + column);
    // The header takes row 0, so record r is row r + 1; this holds because the export lists the
    // records in table order. Setting "Sprite #" of record 2 changes a cell of row 3.
    m_rows[static_cast<std::size_t>(record) + 1][static_cast<std::size_t>(at - m_rows[0].begin())] = text;
  }
  // Each row goes back through appendCsvRow, so set() takes a cell's plain text and header names
  // with a comma, such as "Text Pointer, byte +11", come out as one cell again.
  std::string text() const {
    std::string out;
    for (const auto& row : m_rows) appendCsvRow(out, row);
    return out;
  }

 private:
  // Row 0 is the header and row r + 1 is record r.
  std::vector<std::vector<std::string>> m_rows;
};

TEST(TableImport, AnUnchangedExportChangesNothing) {
  std::vector<std::uint8_t> image = makeImage();
  // Codes that cannot be typed into a cell as a change must still pass when the row merely repeats
  // what the record holds; otherwise a table with one such record could not be imported at all.
  setRecord(image, 7, makeRecord(0, -1, 5, 255, 0xFF, 0, 0xFF, 0, 0, 255, 0xFF, 0xFF, 0xFF));  // codes without entries
  setRecord(image, 8, makeRecord(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));  // sprite 0: a name with a comma, quotes
  setRecord(image, 9, makeRecord(1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));  // and non-ASCII text
  const std::vector<std::uint8_t> table = tableOf(image);
  const std::string csv = tableAsCsv(table, names());
  // An export also carries the fields that the lock guards. Repeating their present values must
  // not count as changing them, so the locked run has to be as free of errors as the unlocked one.
  for (const bool unlocked : {false, true}) {
    SCOPED_TRACE(unlocked ? "unlocked" : "locked");
    const ImportPlan plan = planImport(table, csv, unlocked);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(plan.errors.empty()) << plan.errors.front().message;
    EXPECT_TRUE(plan.writes.empty());
  }
  std::string crlf;
  for (const char c : csv) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The three bytes in front are the UTF-8 byte order mark. Were it not dropped, it would become
  // part of the first column's name; were the CR kept, it would stick to the last cell of each
  // row.
  EXPECT_TRUE(planImport(table, "\xEF\xBB\xBF" + crlf, false).writes.empty()) << "as a spreadsheet saves it";
}

TEST(TableImport, AnEditedCellChangesExactlyItsBytes) {
  const std::vector<std::uint8_t> table = tableOf(makeImage());
  // Each k counts from 1, so +5 is index 4 of the record. A sprite takes two bytes, the low one
  // first: 266 is 0x010A, giving 0A at +2 and 01 at +3, and -1 is 0xFFFF, giving FF in both. The
  // rows cover cells that are free under the lock, item fields that an Item may change under it,
  // and fields that need it off.
  const struct {
    const char* edge;
    int record;
    std::vector<std::pair<std::string, std::string>> cells;
    bool unlocked;
    std::vector<std::pair<int, int>> bytes;  // +k and its new value, in the save's write order
  } rows[] = {
      {"move", kPerson, {{"Move #", "34"}}, false, {{5, 34}}},
      {"sprite: both its bytes", kObject, {{"Sprite #", "266"}}, false, {{2, 0x0A}, {3, 0x01}}},
      {"sprite -1", kObject, {{"Sprite #", "-1"}}, false, {{2, 0xFF}, {3, 0xFF}}},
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
    // A fresh export for each row keeps the edits of one case out of the next. It holds every
    // record of the table, so the single write expected below also shows that the untouched
    // records add none.
    Sheet sheet(tableAsCsv(table, names()));
    for (const auto& [column, text] : row.cells) sheet.set(row.record, column, text);
    const ImportPlan plan = planImport(table, sheet.text(), row.unlocked);
    ASSERT_TRUE(plan.errors.empty()) << plan.errors.front().message;
    // This has to be an ASSERT: front() on the next line needs a write to be there.
    ASSERT_EQ(plan.writes.size(), 1u);
    const RecordWrite& write = plan.writes.front();
    EXPECT_EQ(write.record, row.record);
    EXPECT_EQ(write.offset, recordOffset(row.record));
    // The write carries the whole record as it was before the edit beside the whole record to put
    // in its place, not just the bytes that differ.
    EXPECT_EQ(write.asRead, recordIn(table, row.record));
    RecordBytes expected = recordIn(table, row.record);
    std::vector<int> changed;
    for (const auto& [k, value] : row.bytes) {
      // From +k, counted from 1, to an index counted from 0.
      expected[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(value);
      changed.push_back(k);
    }
    EXPECT_EQ(write.toWrite, expected);
    // The comparison includes the order. With move, text pointer and direction edited together,
    // the list must be 12, 5, 4, which is neither the order of the bytes nor that of the cells
    // given.
    EXPECT_EQ(write.changed, changed);
  }
}

TEST(TableImport, TakesAnySubsetOfRowsAndColumnsInAnyOrder) {
  // Position stands last here and most columns are absent, so columns must be found by their
  // header names rather than by where an export puts them.
  const std::vector<std::uint8_t> table = tableOf(makeImage());
  // makeImage: record r has move r % 256 and item number r % 13
  const ImportPlan plan = planImport(table,
                                     "Move #,Item #,Position\n"
                                     "99,,1581\n"
                                     ",,3\n"     // empty cells change nothing
                                     "12,,12\n"  // the move it has: no change
                                     "200\n"     // no Position in the row: told
                                     "7,7,4\n",  // 4 is an Item: its item number may change
                                     false);
  // The row "200" has one cell, yet the error names column 3: that is where the header puts
  // Position, and so where the missing cell belongs.
  ASSERT_EQ(plan.errors,
            (std::vector<CellError>{{5, 3, "the Position is missing: each row needs its record's position"}}));
  EXPECT_TRUE(plan.writes.empty()) << "nothing is written while any cell is wrong";

  // The same rows without the bad one. Record 3 has only empty cells and record 12 already has
  // move 12, so neither gives a write. Record 4 goes from move 4 and item number 4 to 7 and 7,
  // which are the bytes +5 and +14. Record 1581 had move 1581 % 256 = 45 and gets 99.
  const ImportPlan good = planImport(table, "Move #,Item #,Position\n99,,1581\n,,3\n12,,12\n7,7,4\n", false);
  ASSERT_TRUE(good.errors.empty());
  ASSERT_EQ(good.writes.size(), 2u);
  // The file names record 1581 first, but the writes are sorted by record.
  EXPECT_EQ(good.writes[0].record, 4) << "in table order";
  EXPECT_EQ(good.writes[0].changed, (std::vector<int>{5, 14}));
  EXPECT_EQ(good.writes[1].record, 1581);
  EXPECT_EQ(good.writes[1].changed, (std::vector<int>{5}));
  // Index 4 is byte +5, the move.
  EXPECT_EQ(good.writes[1].toWrite[4], 99);
}

TEST(TableImport, TellsEachBadCellWithItsLineAndColumn) {
  const std::vector<std::uint8_t> table = tableOf(makeImage());
  // The two lock messages stand for two rules. Item number and event flags may change under the
  // lock if the record is an Item, while the other item data needs the lock off for any type. Each
  // text follows the column's name.
  const std::string lockedItem =
      " changes only in an Item record while the safety lock is on: give --unlocked to change it";
  const std::string lockedData = " changes only with the safety lock off: give --unlocked to change it";
  const std::string badQuote =
      "a quote may only open a cell and close it, and a quote inside a quoted cell is written twice";
  // Record 0: a Person, sprite 0, direction Up, bytes 01 00 00 00 00 66 00 00 99 01 02 03 DD 00 04 05 06.
  const struct {
    const char* edge;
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
       {2, 1, "Position takes a whole number from 0 to 1581, not '1582'"}},
      {"a position below it",
       "Position,Move #\n-1,1\n",
       {2, 1, "Position takes a whole number from 0 to 1581, not '-1'"}},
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
       {2, 2, "Bytes takes the record's 17 bytes as 34 hex digits, not '0100'"}},
      {"Bytes of another state of the record",
       "Position,Bytes\n0,010000000066000099010203DD00040507\n",
       {2, 2,
        "the record changed since this row was made: the image holds 010000000066000099010203DD00040506; to import the "
        "row over that, leave its Bytes empty"}},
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
       "Position,Sprite Name,Move #\n0,\"two\nlines\",x\n",
       {3, 3, "Move # takes a whole number from 0 to 255, not 'x'"}},
      {"control characters escaped in the message",
       "Position,Move #\n0,\x1B[31m\n",
       {2, 2, "Move # takes a whole number from 0 to 255, not '\\x1B[31m'"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    const ImportPlan plan = planImport(table, row.csv, false);
    // The whole list is compared, so a second error that merely follows from the first would fail
    // the case too.
    EXPECT_EQ(plan.errors, std::vector<CellError>{row.error});
    // The plan is all or nothing: one error leaves it without writes.
    EXPECT_TRUE(plan.writes.empty());
  }
}

// Errors come sorted by line and then by column, with the header's own faults first. A fault does
// not end the checking: the rest of the row and the rows after it are still read, so one pass
// shows everything to correct.
TEST(TableImport, TellsEveryBadCellInTheFilesOrderAndWritesNone) {
  const std::vector<std::uint8_t> table = tableOf(makeImage());
  const ImportPlan plan = planImport(table,
                                     "Position,Move #,Type,Colour\n"
                                     "0,1,Person,\n"    // good
                                     "1,999,Thing,\n"   // two bad cells in one row
                                     "2,3,Object,\n"    // good
                                     "1600,x,Item,\n",  // a bad position, and its other cells still checked
                                     false);
  // The row with position 1600 gives two errors, since its move can be checked without knowing the
  // record. The empty cells under the unknown column add nothing to the one error in the header.
  EXPECT_EQ(plan.errors, (std::vector<CellError>{
                             {1, 4, "no column is named 'Colour'"},
                             {3, 2, "Move # takes a whole number from 0 to 255, not '999'"},
                             {3, 3, "Type takes Person, Item or Object, not 'Thing'"},
                             {5, 1, "Position takes a whole number from 0 to 1581, not '1600'"},
                             {5, 2, "Move # takes a whole number from 0 to 255, not 'x'"},
                         }));
  // Records 0 and 2 have good changes, moves 0 to 1 and 2 to 3, but they are held back as well.
  EXPECT_TRUE(plan.writes.empty());
}

// The Bytes cell holds the record as it was when the row was made. It is compared with the image,
// not with the row's edited cells, so editing Move # beside it does not make the row stale.
TEST(TableImport, ARowMadeFromTheRecordAsItIsNowMayChangeItsFields) {
  const std::vector<std::uint8_t> table = tableOf(makeImage());
  Sheet sheet(tableAsCsv(table, names()));
  sheet.set(0, "Move #", "40");  // its Bytes still those of the record as read: the row is current
  const ImportPlan current = planImport(table, sheet.text(), false);
  ASSERT_TRUE(current.errors.empty());
  ASSERT_EQ(current.writes.size(), 1u);

  std::vector<std::uint8_t> changedSince = table;
  // Index 4 of the table is byte +5 of record 0. The sheet still carries the Bytes from before,
  // with 00 there, so the row no longer matches the image.
  changedSince[4] = 41;  // another program set record 0's move since the export
  const ImportPlan stale = planImport(changedSince, sheet.text(), false);
  // An ASSERT, as errors[0] is read next. The stale record is told once, at its Bytes cell, not
  // for each field that differs.
  ASSERT_EQ(stale.errors.size(), 1u);
  EXPECT_EQ(stale.errors[0].line, 2);
  // The number follows the export's column order: a column added before Bytes moves it.
  EXPECT_EQ(stale.errors[0].column, 20) << "the Bytes cell";
  // An empty cell is not checked, so emptying Bytes is how the user agrees to put move 40 over the
  // 41 that was set since.
  sheet.set(0, "Bytes", "");
  EXPECT_TRUE(planImport(changedSince, sheet.text(), false).errors.empty()) << "without its Bytes, the row is taken";
}

}  // namespace
}  // namespace quillmoor::testing
