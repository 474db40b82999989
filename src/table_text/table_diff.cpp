/*
 * Compares two whole tables record by record and reports what differs, as positions, as readable
 * text or as CSV rows. Both report functions take their records from differingRecords, which
 * checks the table sizes before anything is copied out. Nothing is kept between calls, and the
 * tables are only read.
 */
#include "table_text/table_diff.h"

#include <algorithm>
#include <stdexcept>

#include "image/record.h"
#include "image/table_geometry.h"
#include "table_text/csv.h"

namespace quillmoor {

namespace {

// Copies one record out by position: with 17-byte records, record 2 is bytes 34 to 50. It checks
// no bounds, so the table must have passed checkTables and the position must be below
// kRecordCount.
RecordBytes recordIn(std::span<const std::uint8_t> table, int record) {
  RecordBytes bytes{};
  std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(kRecordSize) * record, kRecordSize, bytes.begin());
  return bytes;
}

void checkTables(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  if (a.size() != static_cast<std::size_t>(kTableBytes) || b.size() != a.size()) {
    throw std::invalid_argument("table comparison: not two whole tables");
  }
}

}  // namespace

std::vector<int> differingRecords(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  checkTables(a, b);
  std::vector<int> records;
  for (int record = 0; record < kRecordCount; ++record) {
    if (recordIn(a, record) != recordIn(b, record)) records.push_back(record);
  }
  return records;
}

std::string tableDifferences(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                             const SpriteNameList* names) {
  std::string text;
  for (const int record : differingRecords(a, b)) {
    text += recordChanges(record, Record(recordOffset(record), recordIn(a, record)),
                          Record(recordOffset(record), recordIn(b, record)), names);
  }
  return text;
}

std::string tableDifferencesAsCsv(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                  const SpriteNameList* names) {
  const std::vector<Column>& columns = tableColumns();
  std::vector<std::string> cells(columns.size());
  std::transform(columns.begin(), columns.end(), cells.begin(), [](const Column& column) { return column.name; });
  std::string text;
  appendCsvRow(text, cells);
  // Equal tables give the header row alone.
  for (const int record : differingRecords(a, b)) {
    const Record before(recordOffset(record), recordIn(a, record));
    const Record after(recordOffset(record), recordIn(b, record));
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const Column& column = columns[c];
      std::string& cell = cells[c];
      // The same cells served the header and the row before; a leftover text in an unchanged field
      // would read as a change.
      cell.clear();
      switch (column.holds) {
        case Column::Holds::Position:
          cell = std::to_string(record);
          break;
        case Column::Holds::Offset:
          cell = offsetText(record);
          break;
        case Column::Holds::SpriteName:
          // Value 2 is the sprite number. The cell stays empty when the list has no name for b's
          // sprite.
          if (names != nullptr && before.value(2) != after.value(2)) {
            if (const std::string* name = spriteName(*names, after.value(2))) cell = *name;
          }
          break;
        case Column::Holds::Field:
        case Column::Holds::NotShown:
          // Texts are compared, not raw bytes: "5" against "7" gives "7", "5" against "5" gives an
          // empty cell.
          if (cellText(column, before) != cellText(column, after)) cell = cellText(column, after);
          break;
        case Column::Holds::Bytes:
          cell = cellText(column, before);
          break;
      }
    }
    appendCsvRow(text, cells);
  }
  return text;
}

}  // namespace quillmoor
