/*
 * Applies the layout's rules at run time: which bytes a save writes, and how a box's value becomes
 * text and is read again. Reading has two steps, numberIn for the form of the text and takesBack
 * for its range, and readBack joins them.
 */
#include "image/record_layout.h"

#include <stdexcept>

#include "image/texts.h"

namespace quillmoor {

namespace {

bool isSprite(Form form) { return form == Form::SpriteLow || form == Form::SpriteHigh; }

}  // namespace

// Direction code 4 gives position 1. An empty list gives -1 for any code.
int positionOfCode(std::span<const int> codes, int code) {
  for (std::size_t position = 0; position < codes.size(); ++position) {
    if (codes[position] == code) return static_cast<int>(position);
  }
  return -1;
}

// With the lock on, position 0 gives 2, 3, 12, 11, 10, 5, 4, 1; position 1 adds 14, 7, 8. With the
// lock off, 17, 16, 15 follow as well.
std::vector<int> bytesToWrite(bool lockOn, int typePosition) {
  std::vector<int> bytes;
  for (const int k : kWriteOrder) {
    if (isWritten(recordByte(k).rule, lockOn, typePosition)) bytes.push_back(k);
  }
  return bytes;
}

// Narrower than what a record can hold: a sprite number of 2000 decodes and is shown, but its box
// does not take it back.
int lowestValue(Form form) { return isSprite(form) ? kLowestSprite : 0; }
int highestValue(Form form) { return isSprite(form) ? kHighestSprite : 255; }

std::string shownText(Form form, int value) {
  switch (form) {
    case Form::SpriteLow:
    case Form::SpriteHigh:
    case Form::Decimal:
      return decimalText(value);
    case Form::Hex:
      return hexText(static_cast<std::uint32_t>(value));
    case Form::TwoDigitHex:
      return hexText2(static_cast<std::uint32_t>(value));
    case Form::TypeCode:
    case Form::DirectionCode:
    case Form::NotShown:
      break;
  }
  // Reached by the coded and hidden forms, for which numberIn returns nothing instead of throwing.
  throw std::logic_error("shownText: a byte of this form is not shown in a box of its own");
}

std::optional<int> numberIn(Form form, std::string_view text) {
  switch (form) {
    case Form::SpriteLow:
    case Form::SpriteHigh:
    case Form::Decimal:
      return wholeNumber(text);
    case Form::Hex:
    case Form::TwoDigitHex:
      // The byte is widened to int; it always lies in 0..255, so takesBack never refuses a hex
      // number.
      if (const std::optional<std::uint8_t> byte = hexByte(text)) return *byte;
      return std::nullopt;
    case Form::TypeCode:
    case Form::DirectionCode:
    case Form::NotShown:
      break;
  }
  return std::nullopt;
}

bool takesBack(Form form, int value) { return value >= lowestValue(form) && value <= highestValue(form); }

std::optional<int> readBack(Form form, std::string_view text) {
  const std::optional<int> value = numberIn(form, text);
  // For a sprite, 926 passes, while 927 is a number but out of range and gives nothing.
  if (!value || !takesBack(form, *value)) return std::nullopt;
  return value;
}

}  // namespace quillmoor
