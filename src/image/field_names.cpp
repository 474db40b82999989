/*
 * Turns byte +k of a record into words for the user by way of the record layout. The byte's field
 * picks the caption, and its form decides how a value is written: as hex digits, as a box's text,
 * or as the selector entry at its code's position.
 */
#include "image/field_names.h"

#include <set>
#include <stdexcept>

#include "image/texts.h"

namespace quillmoor {

namespace {

inline constexpr std::string_view kTypeEntries[] = {"Person", "Item", "Object"};
inline constexpr std::string_view kDirectionEntries[] = {"Up", "Down", "Right", "Left"};
// valueText uses a code's position as the index into these entries, so a code without an entry
// would read past the array. Only the lengths are checked here; the order must be kept in step by
// hand.
static_assert(std::size(kTypeEntries) == std::size(kTypeCodes) &&
              std::size(kDirectionEntries) == std::size(kDirectionCodes));

}  // namespace

std::string_view captionOf(Field field) {
  switch (field) {
    case Field::Sprite:
      return "Sprite #";
    case Field::TextPointer:
      return "Text Pointer";
    case Field::Move:
      return "Move #";
    case Field::Direction:
      return "Dir?";
    case Field::Type:
      return "Type";
    case Field::ItemNumber:
      return "Item #";
    case Field::ItemData:
      return "Other Item Data?";
    case Field::EventFlag:
      return "Event Flag";
    case Field::Unused:
      break;
  }
  throw std::logic_error("captionOf: an unused byte has no caption");
}

std::span<const std::string_view> entriesOf(Form form) {
  switch (form) {
    case Form::TypeCode:
      return kTypeEntries;
    case Form::DirectionCode:
      return kDirectionEntries;
    default:
      return {};
  }
}

bool hasSeveralBoxes(Field field) {
  // The boxes of a field: one a value, so the sprite number's two bytes share one.
  std::set<std::size_t> boxes;
  for (const RecordByte& byte : kRecordLayout) {
    // A form with codes is shown by a selector, so its bytes add no box.
    if (byte.field == field && byte.form != Form::NotShown && codesOf(byte.form).empty())
      boxes.insert(Record::slotOf(byte.k));
  }
  return boxes.size() > 1;
}

std::string nameOfByte(int k) {
  const Field field = recordByte(k).field;
  // Tested first because captionOf throws for an unused field.
  if (field == Field::Unused) return "Byte +" + std::to_string(k);
  std::string name(captionOf(field));
  if (hasSeveralBoxes(field)) name += ", byte +" + std::to_string(k);
  return name;
}

std::string valueText(int k, int value) {
  const Form form = recordByte(k).form;
  // The mask keeps the low byte, so -1 gives FF.
  if (form == Form::NotShown) return hexText2(static_cast<std::uint32_t>(value & 0xFF));
  const std::span<const int> codes = codesOf(form);
  if (codes.empty()) return shownText(form, value);
  const int position = positionOfCode(codes, value);
  // Without this return, the cast below would turn a negative position into a huge index.
  if (position < 0) return "code " + decimalText(value);
  return std::string(entriesOf(form)[static_cast<std::size_t>(position)]);
}

std::string recordAt(std::int32_t offset) { return "record at offset " + hexText(static_cast<std::uint32_t>(offset)); }

}  // namespace quillmoor
