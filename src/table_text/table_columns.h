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
    Bytes,       // bytes +1..+17 as 17 pairs of upper-case hex digits, a space between two pairs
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

// A Bytes cell's text: "01 00 FF ...", two upper-case hex digits a byte, a space between two.
// A spreadsheet's default open of a CSV keeps it as text (34 digits in a row, which earlier
// exports wrote, it reads as a number when they hold no letter but an E).
std::string recordBytesText(const RecordBytes& bytes);
// The 17 bytes of a Bytes cell: 17 pairs of hex digits in either case, with spaces between
// the pairs (as recordBytesText writes them) or without any (34 digits in a row, as earlier
// exports wrote them); nothing for any other text.
std::optional<RecordBytes> recordBytesOf(std::string_view text);
// Whether the text is a number as a spreadsheet writes one it made of a cell's digits:
// "2.13000453E+032", "1.00000000660001E+32", "100000000660001000000000000000000": a sign,
// digits, a decimal point or comma with digits, and an exponent, or 12 digits at least.
bool looksLikeSpreadsheetNumber(std::string_view text);

// A Field column's text for one value, in room of a fixed size: no allocation.
struct FieldText {
  static constexpr std::size_t kRoom = 16;
  char text[kRoom] = {};
  std::size_t length = 0;
  std::string_view view() const { return {text, length}; }
};

// cellText of a Field column for a record whose field holds `value` (a sprite number, a byte, a
// code), made without a Record or an allocation: the export and the import meet some 20 000
// field cells each, and a short command's time goes to such work. No such text needs quotes in
// CSV.
FieldText fieldText(const Column& column, int value);
// The same text written at `out`, which has room for FieldText::kRoom characters; its length.
std::size_t writeFieldText(const Column& column, int value, char* out);

// The value that a Field column's cell stands for, as the window's save reads its control: a
// box's text read back by its form (readBack), a selector's entry by its caption; a code that no
// entry has only as the number of the record's own code (`ownCode`), which the window keeps.
// Nothing when the text is none of these.
std::optional<int> fieldValue(const Column& column, std::string_view text, int ownCode);

// What a Field column's cell takes, for a message: "a whole number from 0 to 255", "Person,
// Item or Object" (with ", or 0, the record's own code" when its code has no entry).
std::string whatFieldTakes(const Column& column, int ownCode);

// The sprite names that the readable forms show beside sprite numbers: the names file's lines,
// at index 1..928 as readNamesFile gives them; none (nullptr) to show the numbers alone.
using SpriteNameList = std::vector<std::string>;

// The lines that tell what changes between two states of a record, one a column whose text
// differs (Field and NotShown columns), as "  Move #: 5 -> 6"; a sprite number with its name
// when `names` is given and names it ("  Sprite #: 3 (Crow) -> 12 (Owl)", the name's unseen
// characters escaped as escapedName shows them); empty when none differs.
std::vector<std::string> changedColumns(const Record& before, const Record& after,
                                        const SpriteNameList* names = nullptr);

// "Record 5 at offset F8BE7:" and the changed columns' lines, one a line, each ending with a
// newline.
std::string recordChanges(int record, const Record& before, const Record& after,
                          const SpriteNameList* names = nullptr);

// The name of the sprite in the names list (line = sprite number + 2), or nothing when the
// number names no line (outside -1..926).
const std::string* spriteName(const SpriteNameList& names, int sprite);

}  // namespace quillmoor
