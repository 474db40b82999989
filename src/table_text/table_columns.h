// The columns of the table as text: one row a record, with its position, its offset as the
// Offset box shows it, its sprite's name, every field in the main window's order and text form
// (a selector's entry by its caption, a code without an entry as its number), the bytes the
// window does not show, and the record's 17 bytes as hex. The names come from the window, as a
// screen reader names its controls ("Move #", "Text Pointer, byte +12"), and the fields from
// the record layout.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/record.h"

namespace quillmoor {

struct Column {
  enum class Holds {
    Position,    // the record's position in the table, 0..1581, in decimal
    Offset,      // the record's offset text, as the Offset box shows it ("F8B96")
    SpriteName,  // the names file's name of the record's sprite
    Field,       // the value of byte +k as the control that shows it shows it
    NotShown,    // byte +k, which the window does not show, as two-digit hex
    Bytes,       // bytes +1..+17 as 34 upper-case hex digits
  };
  Holds holds;
  int k = 0;  // Field, NotShown: the byte (+2 for the sprite number, which +2 and +3 hold)
  std::string name;
};

// Every column, in the order of the header row: Position, Offset, Sprite Name, the fields,
// Byte +6, Byte +9, Byte +13, Bytes.
const std::vector<Column>& tableColumns();

// The column of that name in the header row, or nothing.
const Column* columnNamed(std::string_view name);

// The text of a Field, NotShown or Bytes column for the record (the other columns need more
// than the record: see the export).
std::string cellText(const Column& column, const Record& record);

// A Field column's text for one value, kept in room for one fixed-size copy.
struct FieldText {
  static constexpr std::size_t kRoom = 16;
  char text[kRoom] = {};
  std::size_t length = 0;
  std::string_view view() const { return {text, length}; }
};

// cellText of a Field column for a record whose field holds `value`, from a table made once for
// every value that a load lets through (a sprite number -1..926, a byte 0..255): the export and
// the import meet some 20 000 field cells each. Nothing for any other value. No such text needs
// quotes in CSV.
const FieldText* knownFieldText(const Column& column, int value);

// The value that a Field column's cell stands for, as the window's save reads its control: a
// box's text read back by its form (readBack), a selector's entry by its caption; a code that no
// entry has only as the number of the record's own code (`ownCode`), which the window keeps.
// Nothing when the text is none of these.
std::optional<int> fieldValue(const Column& column, std::string_view text, int ownCode);

// What a Field column's cell takes, for a message: "a whole number from 0 to 255", "Person,
// Item or Object" (with ", or 0, the record's own code" when its code has no entry).
std::string whatFieldTakes(const Column& column, int ownCode);

// The lines that tell what changes between two states of a record, one a column whose text
// differs (Field and NotShown columns), as "  Move #: 5 -> 6"; empty when none differs.
std::vector<std::string> changedColumns(const Record& before, const Record& after);

// "Record 5 at offset F8BE7:" and the changed columns' lines, one a line, each ending with a
// newline.
std::string recordChanges(int record, const Record& before, const Record& after);

}  // namespace quillmoor
