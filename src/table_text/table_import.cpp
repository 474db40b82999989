#include "table_text/table_import.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "image/record.h"
#include "image/record_layout.h"
#include "image/texts.h"
#include "table_text/csv.h"
#include "table_text/table_columns.h"
#include "text/utf8.h"

namespace quillmoor {

namespace {

// The 17 bytes of a Bytes cell: 34 hex digits, in either case.
std::optional<RecordBytes> recordBytesOf(std::string_view text) {
  RecordBytes bytes{};
  if (!hexBytes(text, bytes)) return std::nullopt;
  return bytes;
}

// Why a save with the lock on would not write a byte of this rule.
std::string lockedBecause(WriteRule rule) {
  return rule == WriteRule::ItemOrUnlocked ? " changes only in an Item record while the safety lock is on"
                                           : " changes only with the safety lock off";
}

class Planner {
 public:
  Planner(std::span<const std::uint8_t> table, bool unlocked) : m_table(table), m_unlocked(unlocked) {}

  void readRow(const CsvRow& row) {
    if (!m_header) {
      readHeader(row);
    } else {
      readRecordRow(row);
    }
  }

  ImportPlan finish(const std::optional<CsvError>& csvError) {
    if (csvError) error(csvError->line, csvError->column, csvError->message);
    if (!m_header && !csvError) error(1, 1, "the file is empty: its first row must name the columns");
    std::stable_sort(m_plan.errors.begin(), m_plan.errors.end(), [](const CellError& a, const CellError& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    if (!m_plan.errors.empty()) m_plan.writes.clear();
    std::sort(m_plan.writes.begin(), m_plan.writes.end(),
              [](const RecordWrite& a, const RecordWrite& b) { return a.record < b.record; });
    return std::move(m_plan);
  }

 private:
  void error(int line, int column, std::string message) { m_plan.errors.push_back({line, column, std::move(message)}); }
  void error(const CsvRow& row, std::size_t cell, std::string message) {
    error(row.lineOf(cell), static_cast<int>(cell) + 1, std::move(message));
  }

  void readHeader(const CsvRow& row) {
    m_header.emplace();
    for (std::size_t i = 0; i < row.size(); ++i) {
      const Column* column = columnNamed(row.cell(i));
      m_header->push_back(column);
      if (column == nullptr) {
        error(row, i, "no column is named " + quotedName(row.cell(i)));
        continue;
      }
      const auto first = std::find(m_header->begin(), m_header->end() - 1, column);
      if (first != m_header->end() - 1) {
        error(row, i,
              "the column " + quotedName(column->name) + " is named twice, first in column " +
                  std::to_string(first - m_header->begin() + 1));
        m_header->back() = nullptr;
        continue;
      }
      if (column->holds == Column::Holds::Position) m_positionCell = i;
    }
    if (!m_positionCell)
      error(row.line(), 1, "no column is named 'Position': each row's record is found by its position");
  }

  // The record a row is for, or nothing when the row does not say which (told).
  std::optional<int> recordOf(const CsvRow& row) {
    if (!m_positionCell) return std::nullopt;
    const std::size_t p = *m_positionCell;
    if (p >= row.size() || row.cell(p).empty()) {
      error(row.line(), static_cast<int>(p) + 1, "the Position is missing: each row needs its record's position");
      return std::nullopt;
    }
    const std::optional<std::int32_t> record = wholeNumber(row.cell(p));
    if (!record || *record < 0 || *record >= kRecordCount) {
      error(row, p,
            "Position takes a whole number from 0 to " + std::to_string(kRecordCount - 1) + ", not " +
                quotedName(row.cell(p)));
      return std::nullopt;
    }
    int& seenAt = m_lineOfRecord[static_cast<std::size_t>(*record)];
    if (seenAt != 0) {
      error(row, p, "record " + std::to_string(*record) + " has a row already, at line " + std::to_string(seenAt));
    } else {
      seenAt = row.line();
    }
    return *record;
  }

  void readRecordRow(const CsvRow& row) {
    const std::size_t columns = m_header->size();
    if (row.size() > columns) {
      error(row, columns,
            "this row has " + std::to_string(row.size()) + " cells, and the header names " + std::to_string(columns) +
                " columns");
    }
    const std::optional<int> record = recordOf(row);
    RecordBytes asRead{};
    if (record) {
      std::copy_n(m_table.begin() + static_cast<std::ptrdiff_t>(kRecordSize) * *record, kRecordSize, asRead.begin());
    }
    const Record read(record ? recordOffset(*record) : 0, asRead);
    Record draft = read;
    std::array<std::size_t, kRecordSize + 1> cellOfByte{};  // the cell that set byte +k, plus one; 0: none

    for (std::size_t i = 0; i < std::min(row.size(), columns); ++i) {
      const Column* column = (*m_header)[i];
      const std::string_view text = row.cell(i);
      if (column == nullptr || text.empty()) continue;
      switch (column->holds) {
        case Column::Holds::Position:
        case Column::Holds::SpriteName:
          break;
        case Column::Holds::Offset:
          if (record && text != offsetText(*record)) {
            error(row, i,
                  "Offset " + quotedName(text) + " is not the offset of record " + std::to_string(*record) + ", " +
                      offsetText(*record));
          }
          break;
        case Column::Holds::Field: {
          // A cell that shows what the record holds changes nothing: most cells of an export.
          const FieldText* shown = record ? knownFieldText(*column, read.value(column->k)) : nullptr;
          if (shown != nullptr && shown->view() == text) break;
          // Without a record there is no own code to keep: any whole number is taken as one.
          const int ownCode =
              record ? read.value(column->k) : wholeNumber(text).value_or(codesOf(Form::TypeCode).front());
          const std::optional<int> value = fieldValue(*column, text, ownCode);
          if (!value) {
            error(row, i, column->name + " takes " + whatFieldTakes(*column, ownCode) + ", not " + quotedName(text));
          } else {
            draft.setValue(column->k, *value);
            cellOfByte[static_cast<std::size_t>(column->k)] = i + 1;
            if (recordByte(column->k).form == Form::SpriteLow)
              cellOfByte[static_cast<std::size_t>(column->k) + 1] = i + 1;
          }
          break;
        }
        case Column::Holds::NotShown: {
          const std::optional<std::uint8_t> byte = hexByte(text);
          const std::uint8_t held = asRead[static_cast<std::size_t>(column->k - 1)];
          if (!byte) {
            error(row, i, column->name + " takes one or two hex digits (0 to FF), not " + quotedName(text));
          } else if (record && *byte != held) {
            error(row, i,
                  column->name + " is never written: the image holds " + hexText2(held) + " there, not " +
                      hexText2(*byte));
          }
          break;
        }
        case Column::Holds::Bytes: {
          const std::optional<RecordBytes> bytes = recordBytesOf(text);
          if (!bytes) {
            error(row, i, "Bytes takes the record's 17 bytes as 34 hex digits, not " + quotedName(text));
          } else if (record && *bytes != asRead) {
            error(row, i,
                  "the record changed since this row was made: the image holds " + cellText(*column, read) +
                      "; to import the row over that, leave its Bytes empty");
          }
          break;
        }
      }
    }
    if (!record) return;

    RecordWrite write{*record, recordOffset(*record), asRead, draft.encode(), {}};
    const int typePosition = positionOfCode(codesOf(Form::TypeCode), draft.value(1));
    std::vector<std::size_t> told;
    for (const int k : kWriteOrder) {
      const auto at = static_cast<std::size_t>(k - 1);
      if (write.toWrite[at] == write.asRead[at]) continue;
      const WriteRule rule = recordByte(k).rule;
      if (isWritten(rule, !m_unlocked, typePosition)) {
        write.changed.push_back(k);
        continue;
      }
      if (cellOfByte[static_cast<std::size_t>(k)] == 0) continue;  // only a cell changes a byte
      const std::size_t cell = cellOfByte[static_cast<std::size_t>(k)] - 1;
      if (std::find(told.begin(), told.end(), cell) != told.end()) continue;
      told.push_back(cell);
      error(row, cell, (*m_header)[cell]->name + lockedBecause(rule) + ": give --unlocked to change it");
    }
    if (!write.changed.empty()) m_plan.writes.push_back(std::move(write));
  }

  std::span<const std::uint8_t> m_table;
  bool m_unlocked;
  ImportPlan m_plan;
  std::optional<std::vector<const Column*>> m_header;  // each cell's column; nullptr: none or a repeat
  std::optional<std::size_t> m_positionCell;
  std::vector<int> m_lineOfRecord = std::vector<int>(kRecordCount, 0);  // the line of each record's row; 0: none yet
};

}  // namespace

ImportPlan planImport(std::span<const std::uint8_t> table, std::string_view csv, bool unlocked) {
  if (table.size() != static_cast<std::size_t>(kTableBytes))
    throw std::invalid_argument("planImport: not a whole table");
  Planner planner(table, unlocked);
  const std::optional<CsvError> csvError = readCsv(csv, [&](const CsvRow& row) { planner.readRow(row); });
  return planner.finish(csvError);
}

}  // namespace quillmoor
