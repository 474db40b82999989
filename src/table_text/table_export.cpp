#include "table_text/table_export.h"

#include <algorithm>
#include <stdexcept>

#include "image/record.h"
#include "image/record_layout.h"
#include "image/table_geometry.h"
#include "table_text/csv.h"
#include "table_text/table_columns.h"

namespace quillmoor {

std::string tableAsCsv(std::span<const std::uint8_t> table, const std::vector<std::string>& names) {
  if (table.size() != static_cast<std::size_t>(kTableBytes)) throw std::invalid_argument("tableAsCsv: not a whole table");
  const std::vector<Column>& columns = tableColumns();
  std::string text;
  text.reserve(static_cast<std::size_t>(kRecordCount) * 128);
  std::vector<std::string> cells(columns.size());
  std::transform(columns.begin(), columns.end(), cells.begin(), [](const Column& column) { return column.name; });
  appendCsvRow(text, cells);
  for (int index = 0; index < kRecordCount; ++index) {
    RecordBytes bytes{};
    std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(kRecordSize) * index, kRecordSize, bytes.begin());
    const Record record(recordOffset(index), bytes);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      switch (columns[c].holds) {
        case Column::Holds::Position:
          cells[c] = std::to_string(index);
          break;
        case Column::Holds::Offset:
          cells[c] = offsetText(index);
          break;
        case Column::Holds::SpriteName:
          cells[c] = names.at(static_cast<std::size_t>(record.value(2) + 2));  // line = sprite number + 2
          break;
        default:
          cells[c] = cellText(columns[c], record);
      }
    }
    appendCsvRow(text, cells);
  }
  return text;
}

}  // namespace quillmoor
