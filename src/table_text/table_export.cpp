#include "table_text/table_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "image/record.h"
#include "image/record_layout.h"
#include "image/table_geometry.h"
#include "table_text/csv.h"
#include "table_text/table_columns.h"

namespace quillmoor {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// One row as it is formed, in a buffer of its own, then added to the text in one go: a row is
// some 40 short pieces, and a copy call for each would cost more than all the rest.
class RowText {
 public:
  explicit RowText(std::string& text) : m_text(text) {}
  void put(char c) { m_buffer[m_length++] = c; }
  void put(const FieldText& cell) {
    std::memcpy(m_buffer + m_length, cell.text, FieldText::kRoom);
    m_length += cell.length;
  }
  void putHex(std::uint8_t byte) {
    m_buffer[m_length++] = kHexDigits[byte >> 4];
    m_buffer[m_length++] = kHexDigits[byte & 0xF];
  }
  void putNumber(int value) {
    m_length =
        static_cast<std::size_t>(std::to_chars(m_buffer + m_length, m_buffer + m_length + 12, value).ptr - m_buffer);
  }
  // Any text, however long.
  void put(std::string_view text) {
    if (text.size() > kSlack) {
      flush();
      m_text.append(text);
      return;
    }
    std::memcpy(m_buffer + m_length, text.data(), text.size());
    m_length += text.size();
  }
  // Adds the row to the text; each row is flushed before its buffer could fill.
  void flush() {
    m_text.append(m_buffer, m_length);
    m_length = 0;
  }

 private:
  static constexpr std::size_t kSlack = 2048;  // more than a row's cells but its name take
  std::string& m_text;
  char m_buffer[2 * kSlack];
  std::size_t m_length = 0;
};

}  // namespace

std::string tableAsCsv(std::span<const std::uint8_t> table, const std::vector<std::string>& names) {
  if (table.size() != static_cast<std::size_t>(kTableBytes))
    throw std::invalid_argument("tableAsCsv: not a whole table");
  const std::vector<Column>& columns = tableColumns();
  std::string text;
  text.reserve(static_cast<std::size_t>(kRecordCount) * 128);
  std::vector<std::string> header(columns.size());
  std::transform(columns.begin(), columns.end(), header.begin(), [](const Column& column) { return column.name; });
  appendCsvRow(text, header);
  RowText row(text);
  std::string cell;
  for (int index = 0; index < kRecordCount; ++index) {
    const std::span<const std::uint8_t> bytes =
        table.subspan(static_cast<std::size_t>(kRecordSize) * index, kRecordSize);
    RecordBytes recordBytes{};
    std::copy(bytes.begin(), bytes.end(), recordBytes.begin());
    const Record record(recordOffset(index), recordBytes);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) row.put(',');
      const Column& column = columns[c];
      switch (column.holds) {
        case Column::Holds::Position:
          row.putNumber(index);
          break;
        case Column::Holds::Offset:
          row.put(offsetText(index));
          break;
        case Column::Holds::SpriteName:
          cell.clear();
          appendCsvCell(cell, names.at(static_cast<std::size_t>(record.value(2) + 2)));  // line = sprite number + 2
          row.put(cell);
          break;
        case Column::Holds::NotShown:
          row.putHex(bytes[static_cast<std::size_t>(column.k - 1)]);
          break;
        case Column::Holds::Bytes:
          for (const std::uint8_t byte : bytes) row.putHex(byte);
          break;
        case Column::Holds::Field:
          if (const FieldText* known = knownFieldText(column, record.value(column.k))) {
            row.put(*known);
          } else {
            cell.clear();
            appendCsvCell(cell, cellText(column, record));
            row.put(cell);
          }
          break;
      }
    }
    row.put('\n');
    row.flush();
  }
  return text;
}

}  // namespace quillmoor
