// Where the entity table lies in the image and what each byte of a record holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmoor {

inline constexpr std::int32_t kTableOffset = 1018774;  // 0xF8B96, first byte of record 0
inline constexpr int kRecordCount = 1582;
inline constexpr int kRecordSize = 17;
inline constexpr std::int32_t kTableBytes = kRecordCount * kRecordSize;  // 26894
// The image must hold at least this many bytes: the table's last byte is position 1045668.
inline constexpr std::int64_t kMinimumImageSize = kTableOffset + kTableBytes;

// Byte +k of a record (k = 1..17), by field. +6, +9 and +13 are never read or written.
namespace recordbyte {
inline constexpr int kType = 1;
inline constexpr int kSpriteLow = 2;
inline constexpr int kSpriteHigh = 3;
inline constexpr int kDirection = 4;
inline constexpr int kMove = 5;
inline constexpr int kEventFlag1 = 7;
inline constexpr int kEventFlag2 = 8;
inline constexpr int kTextPointer1 = 10;
inline constexpr int kTextPointer2 = 11;
inline constexpr int kTextPointer3 = 12;
inline constexpr int kItemNumber = 14;
inline constexpr int kItemData1 = 15;
inline constexpr int kItemData2 = 16;
inline constexpr int kItemData3 = 17;
}  // namespace recordbyte

// Sprite numbers that name a line of the sprite-name file (line = sprite number + 2).
inline constexpr int kLowestSprite = -1;
inline constexpr int kHighestSprite = 926;
inline constexpr int kSpriteNameLines = 928;

// 0-based file offset of record i's first byte.
constexpr std::int32_t recordOffset(int record) { return kTableOffset + kRecordSize * record; }

// 1-based position of byte +k of the record at the given offset.
constexpr std::int32_t bytePosition(std::int32_t offset, int k) { return offset + k; }

// Bytes +2 (low) and +3 (high) as one signed 16-bit number.
constexpr int spriteNumber(int low, int high) {
  const int n = low + 256 * high;
  return high >= 128 ? n - 65536 : n;
}

// The record whose first byte lies at the offset, or nothing when no record starts there.
std::optional<int> recordAtOffset(std::int64_t offset);

// The record whose offset text this is (the hex text of its offset, "F8B96" for record 0).
std::optional<int> recordOfOffsetText(std::string_view text);

}  // namespace quillmoor
