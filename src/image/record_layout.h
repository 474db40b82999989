// The one statement of a record's format: what each of its 17 bytes holds, how the editor
// shows it, in which order the record display fills its controls, and when and in which order a
// save writes it. The Record value decodes and encodes by this table; the record display, the
// save's checks and its writes, and the safety lock all work from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/table_geometry.h"

namespace quillmoor {

// The fields of a record, in the order the main window shows them (left to right, the top row
// first). A save checks them in this order.
enum class Field { Sprite, TextPointer, Move, Direction, Type, ItemNumber, ItemData, EventFlag, Unused };

// How a byte is shown, and so how the text it is shown as reads back.
enum class Form {
  TypeCode,   // a selector's position: the codes of codesOf(Form::TypeCode)
  SpriteLow,  // with SpriteHigh the sprite number, signed 16 bits, as decimal text
  SpriteHigh,
  DirectionCode,  // a selector's position: the codes of codesOf(Form::DirectionCode)
  Decimal,        // decimal text, 0..255
  Hex,            // hex text without leading zeros
  TwoDigitHex,    // hex text of two digits
  NotShown,
};

// When a save writes the byte.
enum class WriteRule {
  Always,
  ItemOrUnlocked,  // when the type selector stands at kItemPosition, or the safety lock is off
  Unlocked,        // when the safety lock is off
  Never,
};

struct RecordByte {
  int k;  // byte +k, 1..17
  Field field;
  Form form;
  WriteRule rule;
};

inline constexpr RecordByte kRecordLayout[kRecordSize] = {
    {1, Field::Type, Form::TypeCode, WriteRule::Always},
    {2, Field::Sprite, Form::SpriteLow, WriteRule::Always},
    {3, Field::Sprite, Form::SpriteHigh, WriteRule::Always},
    {4, Field::Direction, Form::DirectionCode, WriteRule::Always},
    {5, Field::Move, Form::Decimal, WriteRule::Always},
    {6, Field::Unused, Form::NotShown, WriteRule::Never},
    {7, Field::EventFlag, Form::Hex, WriteRule::ItemOrUnlocked},  // event flag, first byte
    {8, Field::EventFlag, Form::Hex, WriteRule::ItemOrUnlocked},  // event flag, second byte
    {9, Field::Unused, Form::NotShown, WriteRule::Never},
    {10, Field::TextPointer, Form::TwoDigitHex, WriteRule::Always},  // text pointer, first byte
    {11, Field::TextPointer, Form::TwoDigitHex, WriteRule::Always},
    {12, Field::TextPointer, Form::TwoDigitHex, WriteRule::Always},  // text pointer, third byte
    {13, Field::Unused, Form::NotShown, WriteRule::Never},
    {14, Field::ItemNumber, Form::Decimal, WriteRule::ItemOrUnlocked},
    {15, Field::ItemData, Form::Hex, WriteRule::Unlocked},  // item data, first byte
    {16, Field::ItemData, Form::Hex, WriteRule::Unlocked},
    {17, Field::ItemData, Form::Hex, WriteRule::Unlocked},  // item data, third byte
};

// The layout of byte +k; k must lie in 1..17.
constexpr const RecordByte& recordByte(int k) { return kRecordLayout[k - 1]; }

// The order in which a save writes a record's bytes; those that their rule holds back are
// left out.
inline constexpr int kWriteOrder[] = {2, 3, 12, 11, 10, 5, 4, 1, 14, 7, 8, 17, 16, 15};

// Codes by selector position.
inline constexpr int kTypeCodes[] = {1, 2, 3};          // "Person", "Item", "Object"
inline constexpr int kDirectionCodes[] = {0, 4, 2, 6};  // "Up", "Down", "Right", "Left"
inline constexpr int kItemPosition = 1;                 // the type selector's "Item"

// The codes of a coded form by selector position; empty for any other form.
constexpr std::span<const int> codesOf(Form form) {
  switch (form) {
    case Form::TypeCode:
      return kTypeCodes;
    case Form::DirectionCode:
      return kDirectionCodes;
    default:
      return {};
  }
}

// The position of a code among the codes, or -1 when no entry has it.
int positionOfCode(std::span<const int> codes, int code);

// Whether a code that no entry of the selector has is told to the user ("Direction is
// screwed!"); a type code without an entry (0, or above 3) just leaves no entry selected.
constexpr bool tellsUnknownCode(Form form) { return form == Form::DirectionCode; }

// What the record display does, in order: the control of byte +k filled from the record (+2
// fills the sprite number's box for +2 and +3), the Offset box set to the record's offset text,
// or the lock rule applied to the guarded boxes.
struct DisplayStep {
  enum class Does { ShowByte, ShowOffset, ApplyLockRule } does;
  int k = 0;  // ShowByte: the byte
};
inline constexpr DisplayStep kDisplayOrder[] = {
    {DisplayStep::Does::ShowByte, 2},  {DisplayStep::Does::ShowByte, 12},  {DisplayStep::Does::ShowByte, 11},
    {DisplayStep::Does::ShowByte, 10}, {DisplayStep::Does::ShowByte, 5},   {DisplayStep::Does::ShowOffset},
    {DisplayStep::Does::ShowByte, 1},  {DisplayStep::Does::ApplyLockRule}, {DisplayStep::Does::ShowByte, 14},
    {DisplayStep::Does::ShowByte, 17}, {DisplayStep::Does::ShowByte, 16},  {DisplayStep::Does::ShowByte, 15},
    {DisplayStep::Does::ShowByte, 4},  {DisplayStep::Does::ShowByte, 7},   {DisplayStep::Does::ShowByte, 8},
};

// Whether a save writes a byte of this rule, with the lock on or off and the type selector at
// typePosition (-1: no entry).
constexpr bool isWritten(WriteRule rule, bool lockOn, int typePosition) {
  switch (rule) {
    case WriteRule::Always:
      return true;
    case WriteRule::ItemOrUnlocked:
      return typePosition == kItemPosition || !lockOn;
    case WriteRule::Unlocked:
      return !lockOn;
    case WriteRule::Never:
      return false;
  }
  return false;
}

// The bytes (+k) a save writes, in the order written.
std::vector<int> bytesToWrite(bool lockOn, int typePosition);

// Bytes +2 (low) and +3 (high) as one signed 16-bit number.
constexpr int spriteNumber(int low, int high) {
  const int n = low + 256 * high;
  return high >= 128 ? n - 65536 : n;
}

// Sprite numbers that name a line of the sprite-name file (line = sprite number + 2).
inline constexpr int kLowestSprite = -1;
inline constexpr int kHighestSprite = 926;
inline constexpr int kSpriteNameLines = 928;

// The lowest and highest value a box of the form takes back (the sprite number: a listed
// sprite, -1..926; a byte: 0..255).
int lowestValue(Form form);
int highestValue(Form form);

// The text a box shows for the value of a byte of this form (the sprite number for SpriteLow
// and SpriteHigh); forms shown by a selector or not at all have none (std::logic_error).
std::string shownText(Form form, int value);

// The number that a box's text of this form stands for, whatever its range, or nothing when the
// text is none of the form's (decimal: an optional minus sign and digits only; hex: one or two
// hex digits in either case).
std::optional<int> numberIn(Form form, std::string_view text);
// Whether a box of the form takes the value back: it lies in lowestValue..highestValue.
bool takesBack(Form form, int value);
// The value that a box's text of this form stands for, or nothing when the text is none of the
// form's or its number lies outside lowestValue..highestValue: numberIn and takesBack.
std::optional<int> readBack(Form form, std::string_view text);

namespace layout_checks {
constexpr int writesOf(int k) {
  int count = 0;
  for (const int written : kWriteOrder) count += written == k ? 1 : 0;
  return count;
}
// Every shown byte is filled once by the display (the sprite's high byte with its low byte).
constexpr int showsOf(int k) {
  int count = 0;
  for (const DisplayStep& step : kDisplayOrder) {
    const bool fills = step.does == DisplayStep::Does::ShowByte &&
                       (step.k == k || (step.k == k - 1 && kRecordLayout[k - 1].form == Form::SpriteHigh));
    count += fills ? 1 : 0;
  }
  return count;
}
constexpr bool wellFormed() {
  for (int k = 1; k <= kRecordSize; ++k) {
    const RecordByte& byte = recordByte(k);
    if (byte.k != k) return false;
    if (writesOf(k) != (byte.rule == WriteRule::Never ? 0 : 1)) return false;
    if ((byte.field == Field::Unused) != (byte.rule == WriteRule::Never)) return false;
    if ((byte.form == Form::NotShown) != (byte.field == Field::Unused)) return false;
    if (showsOf(k) != (byte.form == Form::NotShown ? 0 : 1)) return false;
    if ((byte.form == Form::SpriteHigh) != (k > 1 && kRecordLayout[k - 2].form == Form::SpriteLow)) return false;
  }
  return true;
}
}  // namespace layout_checks
static_assert(layout_checks::wellFormed(),
              "every byte in its place, the sprite's high byte just after its low byte, shown once in the "
              "display order and written once in the write order, unless it is never shown or written");

}  // namespace quillmoor
