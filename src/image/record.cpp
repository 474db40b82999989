/*
 * Turns a record's 17 bytes into one int per byte and back, driven by kRecordLayout. The sprite's
 * two bytes share one signed value, and slotOf is what leads both of them to it.
 */
#include "image/record.h"

namespace quillmoor {

// +2 and +3 both give index 1, +5 gives 4. Index 2 is never set and stays 0, so it cannot make two
// records differ.
std::size_t Record::slotOf(int k) {
  // The sprite's high byte follows its low byte (the layout's static_assert holds it so).
  return static_cast<std::size_t>((recordByte(k).form == Form::SpriteHigh ? k - 1 : k) - 1);
}

Record::Record(std::int32_t offset, const RecordBytes& bytes) : m_offset(offset) {
  for (const RecordByte& byte : kRecordLayout) {
    const auto at = static_cast<std::size_t>(byte.k - 1);
    switch (byte.form) {
      case Form::SpriteLow:
        m_values[at] = spriteNumber(bytes[at], bytes[at + 1]);
        break;
      case Form::SpriteHigh:
        break;  // with its low byte
      default:
        m_values[at] = bytes[at];
        break;
    }
  }
}

int Record::value(int k) const { return m_values[slotOf(k)]; }

void Record::setValue(int k, int value) {
  const std::size_t at = slotOf(k);
  const bool sprite = recordByte(k).form == Form::SpriteLow || recordByte(k).form == Form::SpriteHigh;
  // The casts wrap a sprite number into the signed range: 40000 becomes -25536. Any other value
  // keeps its low byte: 300 becomes 44.
  m_values[at] = sprite ? static_cast<std::int16_t>(static_cast<std::uint16_t>(value)) : (value & 0xFF);
}

RecordBytes Record::encode() const {
  RecordBytes bytes{};
  for (const RecordByte& byte : kRecordLayout) {
    const auto at = static_cast<std::size_t>(byte.k - 1);
    const int value = m_values[slotOf(byte.k)];
    switch (byte.form) {
      case Form::SpriteLow:
        bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
        break;
      case Form::SpriteHigh:
        // Works for negative numbers too: -2 gives low byte 0xFE and high byte 0xFF, which decode
        // to -2 again.
        bytes[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
        break;
      default:
        bytes[at] = static_cast<std::uint8_t>(value);
        break;
    }
  }
  return bytes;
}

}  // namespace quillmoor
