// One record as values: where it lies and the value of each of its fields, decoded from its 17
// bytes by the record layout and encoded back into them.
#pragma once

#include <array>
#include <cstdint>

#include "image/record_layout.h"
#include "image/table_geometry.h"

namespace quillmoor {

class Record {
 public:
  // The record at the offset, decoded from the bytes read there. A byte that no field holds
  // (+6, +9, +13) keeps its value, so that encoding gives it back unchanged.
  Record(std::int32_t offset, const RecordBytes& bytes);

  std::int32_t offset() const { return m_offset; }

  // The value of the field part that byte +k holds, as the layout's form reads it: the sprite
  // number (signed, -32768..32767) for +2 and +3, the code for a coded byte, the byte itself
  // otherwise. k must lie in 1..17.
  int value(int k) const;
  // Sets that value; a value that the byte's form cannot hold is cut to its bytes (the low 16
  // bits of a sprite number, the low 8 of any other).
  void setValue(int k, int value);

  // The 17 bytes that hold the values, in the layout's places.
  RecordBytes encode() const;

  bool operator==(const Record&) const = default;

  // Where byte +k's value is kept among the 17: the sprite number at its low byte's index (0-based).
  static std::size_t slotOf(int k);

 private:
  std::int32_t m_offset;
  std::array<int, kRecordSize> m_values{};  // by byte +k at index k - 1
};

}  // namespace quillmoor
