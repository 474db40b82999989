#include "table_text/table_columns.h"

#include <array>
#include <stdexcept>

#include "image/field_names.h"
#include "image/record_layout.h"
#include "image/texts.h"

namespace quillmoor {

namespace {

std::vector<Column> makeColumns() {
  std::vector<Column> columns = {
      {Column::Holds::Position, 0, "Position"},
      {Column::Holds::Offset, 0, std::string(kOffsetCaption)},
      {Column::Holds::SpriteName, 0, std::string(kSpriteNameCaption)},
  };
  // The fields in the window's order, the boxes of each as the display fills them (left to right).
  for (int field = 0; field < static_cast<int>(Field::Unused); ++field) {
    for (const DisplayStep& step : kDisplayOrder) {
      if (step.does != DisplayStep::Does::ShowByte || static_cast<int>(recordByte(step.k).field) != field) continue;
      columns.push_back({Column::Holds::Field, step.k, nameOfByte(step.k)});
    }
  }
  for (int k = 1; k <= kRecordSize; ++k) {
    if (recordByte(k).form == Form::NotShown)
      columns.push_back({Column::Holds::NotShown, k, nameOfByte(k)});
  }
  columns.push_back({Column::Holds::Bytes, 0, "Bytes"});
  return columns;
}

std::span<const std::string_view> entriesOf(const Column& column) { return entriesOf(recordByte(column.k).form); }

// "Person, Item or Object"
std::string listed(std::span<const std::string_view> entries) {
  std::string text;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += i + 1 == entries.size() ? " or " : ", ";
    text += entries[i];
  }
  return text;
}

bool isSprite(const Column& column) { return recordByte(column.k).form == Form::SpriteLow; }
int lowestKnown(const Column& column) { return isSprite(column) ? kLowestSprite : 0; }
int highestKnown(const Column& column) { return isSprite(column) ? kHighestSprite : 255; }

// Every Field column's texts, by byte +k, from its lowest known value up.
using KnownTexts = std::array<std::vector<FieldText>, kRecordSize + 1>;

KnownTexts makeKnownTexts() {
  KnownTexts known;
  for (const Column& column : tableColumns()) {
    if (column.holds != Column::Holds::Field) continue;
    std::vector<FieldText>& texts = known[static_cast<std::size_t>(column.k)];
    for (int value = lowestKnown(column); value <= highestKnown(column); ++value) {
      Record record(0, RecordBytes{});
      record.setValue(column.k, value);
      const std::string text = cellText(column, record);
      if (text.size() > FieldText::kRoom || text.find_first_of(",\"\r\n ") != std::string::npos) {
        throw std::logic_error("a field's text does not fit a FieldText as a CSV cell: " + text);
      }
      FieldText& kept = texts.emplace_back();
      std::copy(text.begin(), text.end(), kept.text);
      kept.length = text.size();
    }
  }
  return known;
}

}  // namespace

const FieldText* knownFieldText(const Column& column, int value) {
  static const KnownTexts known = makeKnownTexts();
  const std::vector<FieldText>& texts = known[static_cast<std::size_t>(column.k)];
  const int at = value - lowestKnown(column);
  return at >= 0 && at < static_cast<int>(texts.size()) ? &texts[static_cast<std::size_t>(at)] : nullptr;
}

const std::vector<Column>& tableColumns() {
  static const std::vector<Column> columns = makeColumns();
  return columns;
}

const Column* columnNamed(std::string_view name) {
  for (const Column& column : tableColumns()) {
    if (column.name == name) return &column;
  }
  return nullptr;
}

std::string cellText(const Column& column, const Record& record) {
  switch (column.holds) {
    case Column::Holds::Field: {
      const Form form = recordByte(column.k).form;
      const int value = record.value(column.k);
      if (codesOf(form).empty()) return shownText(form, value);
      const int position = positionOfCode(codesOf(form), value);
      return position < 0 ? decimalText(value) : std::string(entriesOf(column)[static_cast<std::size_t>(position)]);
    }
    case Column::Holds::NotShown:
      return hexText2(static_cast<std::uint32_t>(record.encode()[static_cast<std::size_t>(column.k - 1)]));
    case Column::Holds::Bytes: {
      std::string text;
      for (const std::uint8_t byte : record.encode()) text += hexText2(byte);
      return text;
    }
    case Column::Holds::Position:
    case Column::Holds::Offset:
    case Column::Holds::SpriteName:
      break;
  }
  return {};
}

std::optional<int> fieldValue(const Column& column, std::string_view text, int ownCode) {
  const Form form = recordByte(column.k).form;
  if (codesOf(form).empty()) return readBack(form, text);
  const std::span<const std::string_view> entries = entriesOf(column);
  for (std::size_t position = 0; position < entries.size(); ++position) {
    if (entries[position] == text) return codesOf(form)[position];
  }
  if (wholeNumber(text) == ownCode) return ownCode;
  return std::nullopt;
}

std::string whatFieldTakes(const Column& column, int ownCode) {
  const Form form = recordByte(column.k).form;
  switch (form) {
    case Form::TypeCode:
    case Form::DirectionCode: {
      std::string takes = listed(entriesOf(column));
      if (positionOfCode(codesOf(form), ownCode) < 0)
        takes += ", or " + decimalText(ownCode) + ", the record's own code";
      return takes;
    }
    case Form::Hex:
    case Form::TwoDigitHex:
      return "one or two hex digits (0 to FF)";
    default:
      return "a whole number from " + decimalText(lowestValue(form)) + " to " + decimalText(highestValue(form));
  }
}

std::vector<std::string> changedColumns(const Record& before, const Record& after) {
  std::vector<std::string> lines;
  for (const Column& column : tableColumns()) {
    if (column.holds != Column::Holds::Field && column.holds != Column::Holds::NotShown) continue;
    const std::string was = cellText(column, before);
    const std::string now = cellText(column, after);
    if (was != now) lines.push_back("  " + column.name + ": " + was + " -> " + now);
  }
  return lines;
}

std::string recordChanges(int record, const Record& before, const Record& after) {
  std::string text = "Record " + std::to_string(record) + " at offset " + offsetText(record) + ":\n";
  for (const std::string& line : changedColumns(before, after)) text += line + "\n";
  return text;
}

}  // namespace quillmoor
