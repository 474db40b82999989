#include "image/record_layout.h"

#include <stdexcept>

#include "image/texts.h"

namespace quillmoor {

int positionOfCode(std::span<const int> codes, int code) {
  for (std::size_t position = 0; position < codes.size(); ++position) {
    if (codes[position] == code) return static_cast<int>(position);
  }
  return -1;
}

std::vector<int> bytesToWrite(bool lockOn, int typePosition) {
  std::vector<int> bytes;
  for (const int k : kWriteOrder) {
    if (isWritten(recordByte(k).rule, lockOn, typePosition)) bytes.push_back(k);
  }
  return bytes;
}

std::string shownText(Form form, std::uint8_t byte) {
  switch (form) {
    case Form::Decimal:
      return decimalText(byte);
    case Form::Hex:
      return hexText(byte);
    case Form::TwoDigitHex:
      return hexText2(byte);
    case Form::TypeCode:
    case Form::SpriteLow:
    case Form::SpriteHigh:
    case Form::DirectionCode:
    case Form::NotShown:
      break;
  }
  throw std::logic_error("shownText: a byte of this form is not shown in a box of its own");
}

}  // namespace quillmoor
