// Where the entity table lies in the image: 1582 records of 17 bytes from file offset 0xF8B96.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmoor {

inline constexpr std::int32_t kTableOffset = 1018774;  // 0xF8B96, first byte of record 0
inline constexpr int kRecordCount = 1582;
inline constexpr int kRecordSize = 17;
inline constexpr std::int32_t kTableBytes = kRecordCount * kRecordSize;  // 26894
// A record's bytes +1..+17, at index 0..16.
using RecordBytes = std::array<std::uint8_t, kRecordSize>;

// The image must hold at least this many bytes: the table's last byte is position 1045668.
inline constexpr std::int64_t kMinimumImageSize = kTableOffset + kTableBytes;

// 0-based file offset of record i's first byte.
constexpr std::int32_t recordOffset(int record) { return kTableOffset + kRecordSize * record; }

// The 0-based file offset of byte +k (k = 1..17) of the record at the given offset: byte +1 is
// the record's first byte.
constexpr std::int64_t byteOffset(std::int32_t offset, int k) { return std::int64_t{offset} + k - 1; }

// The record's offset text: the hex text of its offset, five digits, "F8B96" for record 0 to
// "FF493" for record 1581.
std::string offsetText(int record);

// The record whose first byte lies at the offset, or nothing when no record starts there.
std::optional<int> recordAtOffset(std::int64_t offset);

// The record whose offset text is exactly this text, or nothing.
std::optional<int> recordOfOffsetText(std::string_view text);

}  // namespace quillmoor
