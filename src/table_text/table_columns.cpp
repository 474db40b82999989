/*
 * Builds one fixed list of columns and turns record bytes into cell text and back, with the record
 * layout's form for byte +k choosing the conversion. Selector forms rest on two parallel lists,
 * codes and captions, where a position found in one indexes the other. Writing falls back to the
 * decimal number for a code without a caption, and reading accepts such a number only when it is
 * the record's own code. Change reports are made from the same cell texts, so they show values as
 * the table does.
 */
#include "table_text/table_columns.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

#include "image/field_names.h"
#include "image/record_layout.h"
#include "image/texts.h"
#include "text/utf8.h"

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
    // The outer loop sets the order of the fields and this one the order of the boxes within a
    // field. A field shown in several boxes gets a column for each, side by side.
    for (const DisplayStep& step : kDisplayOrder) {
      if (step.does != DisplayStep::Does::ShowByte || static_cast<int>(recordByte(step.k).field) != field) continue;
      columns.push_back({Column::Holds::Field, step.k, nameOfByte(step.k)});
    }
  }
  for (int k = 1; k <= kRecordSize; ++k) {
    // Bytes without a control come after the fields, in rising order of k.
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
    // With three entries, the second is preceded by a comma and the last by "or"; a single entry
    // gets neither.
    if (i > 0) text += i + 1 == entries.size() ? " or " : ", ";
    text += entries[i];
  }
  return text;
}

bool isSprite(const Column& column) { return recordByte(column.k).form == Form::SpriteLow; }

}  // namespace

// Must give the same text as cellText for a Field column, so a change to a form's text belongs in
// both. No terminating zero is written; the returned length marks the end.
std::size_t writeFieldText(const Column& column, int value, char* out) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  const auto hex = [out](std::uint32_t digits, std::size_t least) {
    // Starts at one so that zero still gives a digit. The limit of 8 keeps the shift below 32
    // bits, beyond which it is undefined. For 0x1A the count stops at 2; for 5 it is 1, which a
    // least of 2 pads to "05".
    std::size_t count = 1;
    while (count < 8 && (digits >> (4 * count)) != 0) ++count;
    count = std::max(count, least);
    // The lowest digit goes last, so the text is filled from its right end.
    for (std::size_t i = 0; i < count; ++i) out[count - 1 - i] = kHexDigits[(digits >> (4 * i)) & 0xF];
    return count;
  };
  const Form form = recordByte(column.k).form;
  switch (form) {
    case Form::Hex:
      return hex(static_cast<std::uint32_t>(value), 1);
    case Form::TwoDigitHex:
      return hex(static_cast<std::uint32_t>(value), 2);
    case Form::TypeCode:
    case Form::DirectionCode: {
      const int position = positionOfCode(codesOf(form), value);
      if (position >= 0) {
        const std::string_view entry = entriesOf(column)[static_cast<std::size_t>(position)];
        std::copy(entry.begin(), entry.end(), out);
        return entry.size();
      }
      // A code without a caption leaves the switch and is written in decimal below.
      break;
    }
    default:
      break;
  }
  // An int takes at most 11 characters with its sign, so it fits in kRoom.
  return static_cast<std::size_t>(std::to_chars(out, out + FieldText::kRoom, value).ptr - out);
}

FieldText fieldText(const Column& column, int value) {
  FieldText text;
  text.length = writeFieldText(column, value, text.text);
  return text;
}

const std::vector<Column>& tableColumns() {
  // Built on the first call and kept until the program ends, so the pointers columnNamed returns
  // stay valid.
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
      // Only selector forms have codes; an empty list means a plain box.
      if (codesOf(form).empty()) return shownText(form, value);
      const int position = positionOfCode(codesOf(form), value);
      return position < 0 ? decimalText(value) : std::string(entriesOf(column)[static_cast<std::size_t>(position)]);
    }
    case Column::Holds::NotShown:
      // The encoded bytes start at +1, so byte +k is at index k - 1.
      return hexText2(static_cast<std::uint32_t>(record.encode()[static_cast<std::size_t>(column.k - 1)]));
    case Column::Holds::Bytes:
      return recordBytesText(record.encode());
    case Column::Holds::Position:
    case Column::Holds::Offset:
    case Column::Holds::SpriteName:
      break;
  }
  return {};
}

std::string recordBytesText(const RecordBytes& bytes) {
  std::string text;
  text.reserve(3 * bytes.size());
  for (const std::uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += hexText2(byte);
  }
  return text;
}

std::optional<RecordBytes> recordBytesOf(std::string_view text) {
  RecordBytes bytes{};
  // Tried first for pairs without spaces; the loop below handles the spaced form.
  if (hexBytes(text, bytes)) return bytes;
  std::size_t at = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) {
      // At least one space is required here and more are accepted, so "01  00" can go on while
      // "0100 FF" stops after its first pair.
      if (at >= text.size() || text[at] != ' ') return std::nullopt;
      while (at < text.size() && text[at] == ' ') ++at;
    }
    // The length check keeps a lone last digit from being taken as a pair.
    const std::optional<std::uint8_t> byte = at + 2 <= text.size() ? hexByte(text.substr(at, 2)) : std::nullopt;
    if (!byte) return std::nullopt;
    bytes[i] = *byte;
    at += 2;
  }
  // Anything after the last pair, even a space, refuses the text.
  if (at != text.size()) return std::nullopt;
  return bytes;
}

bool looksLikeSpreadsheetNumber(std::string_view text) {
  // A number made of a Bytes cell's 34 digits is long, or written with an exponent; a short
  // one is more likely a typing slip, told as such.
  constexpr std::size_t kLongNumber = 12;
  std::size_t at = 0;
  std::size_t counted = 0;
  bool exponent = false;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    // Digits on both sides of the decimal sign add up. Those of an exponent are added too, but an
    // exponent is enough by itself.
    counted += at - from;
    return at > from;
  };
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  if (!digits()) return false;
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    ++at;
    // A decimal sign needs digits after it, so "1." is refused.
    if (!digits()) return false;
  }
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (!digits()) return false;
    exponent = true;
  }
  // The whole text must have been used. "1234" has only 4 digits and no exponent, so it is false;
  // "1E5" is true.
  return at == text.size() && (exponent || counted >= kLongNumber);
}

const std::string* spriteName(const SpriteNameList& names, int sprite) {
  // Sprite -1 gives index 1 and 926 gives 928. A number below -2 wraps to a huge index, but the
  // range check comes before any use of it. The size check covers a list with fewer lines.
  const auto line = static_cast<std::size_t>(sprite + 2);
  if (sprite < kLowestSprite || sprite > kHighestSprite || line >= names.size()) return nullptr;
  return &names[line];
}

std::optional<int> fieldValue(const Column& column, std::string_view text, int ownCode) {
  const Form form = recordByte(column.k).form;
  if (codesOf(form).empty()) return readBack(form, text);
  const std::span<const std::string_view> entries = entriesOf(column);
  for (std::size_t position = 0; position < entries.size(); ++position) {
    if (entries[position] == text) return codesOf(form)[position];
  }
  // Text that is no number compares unequal to ownCode. With an own code of 7, "7" is kept, while
  // "8" is refused even if a caption stands for code 8.
  if (wholeNumber(text) == ownCode) return ownCode;
  return std::nullopt;
}

std::string whatFieldTakes(const Column& column, int ownCode) {
  const Form form = recordByte(column.k).form;
  switch (form) {
    case Form::TypeCode:
    case Form::DirectionCode: {
      std::string takes = listed(entriesOf(column));
      // The number is offered only when the own code has no caption, though fieldValue accepts it
      // in either case.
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

std::vector<std::string> changedColumns(const Record& before, const Record& after, const SpriteNameList* names) {
  std::vector<std::string> lines;
  // A sprite number and, where the list names it, its name.
  const auto shown = [names](const Column& column, const Record& record) {
    std::string text = cellText(column, record);
    // The low byte's column stands for the whole sprite number, so the name is added there alone.
    if (names == nullptr || !isSprite(column)) return text;
    if (const std::string* name = spriteName(*names, record.value(column.k))) text += " (" + escapedName(*name) + ")";
    return text;
  };
  for (const Column& column : tableColumns()) {
    // The Bytes column is left out because it would repeat each change.
    if (column.holds != Column::Holds::Field && column.holds != Column::Holds::NotShown) continue;
    // Compared without sprite names, so the names list affects only how a change is shown, not
    // whether it is listed.
    if (cellText(column, before) == cellText(column, after)) continue;
    lines.push_back("  " + column.name + ": " + shown(column, before) + " -> " + shown(column, after));
  }
  return lines;
}

// When nothing differs, the result is the heading line alone.
std::string recordChanges(int record, const Record& before, const Record& after, const SpriteNameList* names) {
  std::string text = "Record " + std::to_string(record) + " at offset " + offsetText(record) + ":\n";
  for (const std::string& line : changedColumns(before, after, names)) text += line + "\n";
  return text;
}

}  // namespace quillmoor
