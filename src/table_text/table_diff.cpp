/*
 * Walks two whole tables in step and gathers the text recordChanges gives for each pair of records
 * whose bytes differ.
 */
#include "table_text/table_diff.h"

#include <algorithm>
#include <stdexcept>

#include "image/record.h"
#include "image/table_geometry.h"
#include "table_text/table_columns.h"

namespace quillmoor {

namespace {

RecordBytes recordIn(std::span<const std::uint8_t> table, int record) {
  RecordBytes bytes{};
  // Record 2, for example, starts at byte 2 * 17 = 34.
  std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(kRecordSize) * record, kRecordSize, bytes.begin());
  return bytes;
}

}  // namespace

std::string tableDifferences(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  // Checked before the loop, since recordIn copies without a bounds check of its own.
  if (a.size() != static_cast<std::size_t>(kTableBytes) || b.size() != a.size()) {
    throw std::invalid_argument("tableDifferences: not two whole tables");
  }
  std::string text;
  for (int record = 0; record < kRecordCount; ++record) {
    const RecordBytes inA = recordIn(a, record);
    const RecordBytes inB = recordIn(b, record);
    if (inA == inB) continue;
    text += recordChanges(record, Record(recordOffset(record), inA), Record(recordOffset(record), inB));
  }
  return text;
}

}  // namespace quillmoor
