#include "table_text/table_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "image/record.h"
#include "image/record_layout.h"
#include "image/table_geometry.h"
#include "table_text/csv.h"
#include "table_text/table_columns.h"

namespace quillmoor {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

char* putHex(char* out, std::uint8_t byte) {
  *out++ = kHexDigits[byte >> 4];
  *out++ = kHexDigits[byte & 0xF];
  return out;
}

// Upper-case hex digits without leading zeros, as hexText gives them.
char* putHexNumber(char* out, std::uint32_t value) {
  std::size_t count = 1;
  while (count < 8 && (value >> (4 * count)) != 0) ++count;
  for (std::size_t i = 0; i < count; ++i) out[count - 1 - i] = kHexDigits[(value >> (4 * i)) & 0xF];
  return out + count;
}

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The text of each value 0..255 of a byte field's column, as fieldText gives it, each in 8
// bytes (the text and its length last) so that a cell is one fixed copy.
struct ByteTexts {
  struct Text {
    char text[7];
    std::uint8_t length;
  };
  std::array<Text, 256> ofValue{};
  explicit ByteTexts(const Column& column) {
    for (int value = 0; value < 256; ++value) {
      char made[FieldText::kRoom];
      const std::size_t length = writeFieldText(column, value, made);
      if (length > sizeof(Text::text)) throw std::logic_error("a byte's text is longer than 7 characters");
      std::memcpy(ofValue[static_cast<std::size_t>(value)].text, made, length);
      ofValue[static_cast<std::size_t>(value)].length = static_cast<std::uint8_t>(length);
    }
  }
  char* put(char* out, int value) const {
    const Text& text = ofValue[static_cast<std::size_t>(value & 0xFF)];
    std::memcpy(out, &text, sizeof text);
    return out + text.length;
  }
};

// The columns as runs of one kind each (Position, Offset, Sprite Name, the fields, the bytes not
// shown, Bytes), so that a row is written run by run rather than with a choice at every cell;
// each byte field with the texts of its values.
struct ColumnRun {
  Column::Holds holds;
  std::vector<const Column*> columns;
  std::vector<std::shared_ptr<const ByteTexts>> texts;  // Field: a byte field's, or null for the sprite
};

std::vector<ColumnRun> columnRuns() {
  std::vector<ColumnRun> runs;
  std::map<Form, std::shared_ptr<const ByteTexts>> byForm;  // the same texts for every column of a form
  for (const Column& column : tableColumns()) {
    if (runs.empty() || runs.back().holds != column.holds) runs.push_back({column.holds, {}, {}});
    runs.back().columns.push_back(&column);
    if (column.holds != Column::Holds::Field) continue;
    const Form form = recordByte(column.k).form;
    std::shared_ptr<const ByteTexts>& texts = byForm[form];
    if (form != Form::SpriteLow && !texts) texts = std::make_shared<const ByteTexts>(column);
    runs.back().texts.push_back(form == Form::SpriteLow ? nullptr : texts);
  }
  return runs;
}

}  // namespace

bool writeTableAsCsv(std::span<const std::uint8_t> table, const std::vector<std::string>& names,
                     const std::function<bool(std::string_view piece)>& sink) {
  if (table.size() != static_cast<std::size_t>(kTableBytes))
    throw std::invalid_argument("tableAsCsv: not a whole table");
  // The text is written straight into one buffer, handed on whenever it holds a piece and used
  // again: a few pages touched instead of the whole text's, and no call a cell but the field's
  // (a short command's time goes to such work).
  constexpr std::size_t kPiece = 48 * 1024;
  constexpr std::size_t kRowRoom = 1024;  // more than a row's cells but its name take
  const std::vector<Column>& columns = tableColumns();
  const std::vector<ColumnRun> runs = columnRuns();
  std::string text(kPiece + kRowRoom, '\0');
  std::size_t used = 0;
  {
    std::string header;
    std::vector<std::string> cells(columns.size());
    std::transform(columns.begin(), columns.end(), cells.begin(), [](const Column& column) { return column.name; });
    appendCsvRow(header, cells);
    used = static_cast<std::size_t>(put(text.data(), header) - text.data());
  }
  std::string quoted;
  for (int index = 0; index < kRecordCount; ++index) {
    const std::span<const std::uint8_t> bytes =
        table.subspan(static_cast<std::size_t>(kRecordSize) * index, kRecordSize);
    RecordBytes recordBytes{};
    std::copy(bytes.begin(), bytes.end(), recordBytes.begin());
    const Record record(recordOffset(index), recordBytes);
    std::string_view name = names.at(static_cast<std::size_t>(record.value(2) + 2));  // line = sprite number + 2
    if (csvCellNeedsQuotes(name)) {
      quoted.clear();
      appendCsvCell(quoted, name);
      name = quoted;
    }
    // Room for the row: handed on what the buffer holds, or grown for a long name.
    if (used + kRowRoom + name.size() > text.size()) {
      if (!sink(std::string_view(text).substr(0, used))) return false;
      used = 0;
      if (kRowRoom + name.size() > text.size()) text.resize(kRowRoom + name.size());
    }
    char* out = text.data() + used;
    for (const ColumnRun& run : runs) {
      if (out != text.data() + used) *out++ = ',';
      switch (run.holds) {
        case Column::Holds::Position:
          out = std::to_chars(out, out + 12, index).ptr;
          break;
        case Column::Holds::Offset:  // as offsetText shows it
          out = putHexNumber(out, static_cast<std::uint32_t>(recordOffset(index)));
          break;
        case Column::Holds::SpriteName:
          out = put(out, name);
          break;
        case Column::Holds::Field:
          for (std::size_t c = 0; c < run.columns.size(); ++c) {
            if (c > 0) *out++ = ',';
            const int value = record.value(run.columns[c]->k);
            out = run.texts[c] ? run.texts[c]->put(out, value) : std::to_chars(out, out + 12, value).ptr;
          }
          break;
        case Column::Holds::NotShown:
          for (std::size_t c = 0; c < run.columns.size(); ++c) {
            if (c > 0) *out++ = ',';
            out = putHex(out, bytes[static_cast<std::size_t>(run.columns[c]->k - 1)]);
          }
          break;
        case Column::Holds::Bytes:
          for (std::size_t k = 0; k < bytes.size(); ++k) {
            if (k > 0) *out++ = ' ';
            out = putHex(out, bytes[k]);
          }
          break;
      }
    }
    *out++ = '\n';
    used = static_cast<std::size_t>(out - text.data());
    if (used >= kPiece) {
      if (!sink(std::string_view(text).substr(0, used))) return false;
      used = 0;
    }
  }
  return used == 0 || sink(std::string_view(text).substr(0, used));
}

std::string tableAsCsv(std::span<const std::uint8_t> table, const std::vector<std::string>& names) {
  std::string text;
  writeTableAsCsv(table, names, [&text](std::string_view piece) {
    text += piece;
    return true;
  });
  return text;
}

}  // namespace quillmoor
