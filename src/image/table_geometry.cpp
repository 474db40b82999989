/*
 * Converts between record numbers, file offsets and offset texts.
 */
#include "image/table_geometry.h"

#include "image/texts.h"

namespace quillmoor {

std::string offsetText(int record) { return hexText(static_cast<std::uint32_t>(recordOffset(record))); }

std::optional<int> recordAtOffset(std::int64_t offset) {
  const std::int64_t from = offset - kTableOffset;
  if (from < 0 || from % kRecordSize != 0 || from / kRecordSize >= kRecordCount) return std::nullopt;
  return static_cast<int>(from / kRecordSize);
}

std::optional<int> recordOfOffsetText(std::string_view text) {
  const std::optional<int> record = recordAtOffset(hexReading(text));
  // The reading is lenient: "f8b96" and "F8B96 x" both give record 0, and this comparison with
  // "F8B96" turns them down.
  if (!record || offsetText(*record) != text) return std::nullopt;
  return record;
}

}  // namespace quillmoor
