/*
 * Turns CSV text into a plan of record changes and writes nothing itself. planImport passes the
 * rows of readCsv to a Planner: the first row settles which column each cell belongs to, and each
 * later row is checked against the record at its Position. A row edits a draft copy of that
 * record, and the bytes where the encoded draft differs from the table, if the lock rules let them
 * change, become one RecordWrite. An error does not stop the reading: errors are gathered in file
 * order, and a single one empties the list of writes. All rows must be read before finish, which
 * moves the plan out, so a Planner serves one import.
 */
#include "table_text/table_import.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

#include "image/record.h"
#include "image/record_layout.h"
#include "image/texts.h"
#include "table_text/csv.h"
#include "table_text/table_columns.h"
#include "text/utf8.h"

namespace quillmoor {

namespace {

// The record a Position names: decimal digits only (no sign, no spaces), 0..1581.
std::optional<int> positionOf(std::string_view text) {
  // Nine digits at most keep the sum within a 32-bit int, so the range check below sees the true
  // value. Leading zeros are allowed: "0007" is record 7.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = 10 * value + (c - '0');
  }
  if (value >= kRecordCount) return std::nullopt;
  return value;
}

// "3", "3 and 40", "3, 40 and 77"
std::string listedNumbers(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += i + 1 == numbers.size() ? " and " : ", ";
    text += std::to_string(numbers[i]);
  }
  return text;
}

// The errors of a plan: the first kKeptErrors in the file's order (line, then column; in the
// order told where both are the same), and how many there are in all.
class KeptErrors {
 public:
  // Counts an error at this place; whether it is one of those kept (and so is to be worded).
  bool count(int line, int column) {
    // The count goes up even when the error is turned down, so total() covers all of them. back()
    // is read only when the list is full, hence not empty. An error at the same place as the last
    // one kept is then turned down, because the one told earlier goes first.
    ++m_count;
    return m_kept.size() < kKeptErrors || before(line, column, m_kept.back());
  }
  // Keeps an error that count() took.
  void keep(int line, int column, std::string message) {
    // upper_bound places an error after those kept for the same place, which preserves the order
    // told. Errors do not arrive in column order: recordOf can tell of a Position in column 5
    // before the cell in column 2 has been looked at.
    const auto at = std::upper_bound(m_kept.begin(), m_kept.end(), std::pair(line, column),
                                     [](const std::pair<int, int>& place, const CellError& kept) {
                                       return before(place.first, place.second, kept);
                                     });
    m_kept.insert(at, CellError{line, column, std::move(message)});
    // Drops the last one in file order. It is not the error just inserted, since count() takes an
    // error into a full list only when it lies before the last.
    if (m_kept.size() > kKeptErrors) m_kept.pop_back();
  }
  std::size_t total() const { return m_count; }
  std::vector<CellError> take() { return std::move(m_kept); }

 private:
  static bool before(int line, int column, const CellError& kept) {
    return line != kept.line ? line < kept.line : column < kept.column;
  }
  std::vector<CellError> m_kept;
  std::size_t m_count = 0;
};

// Why a save with the lock on would not write a byte of this rule.
std::string lockedBecause(WriteRule rule) {
  return rule == WriteRule::ItemOrUnlocked ? " changes only in an Item record while the safety lock is on"
                                           : " changes only with the safety lock off";
}

// Carries the state of one import from row to row: the header's columns, the line of each record's
// first row, the errors and the plan. It refers to the table and the names without copying them,
// so both must outlive it.
class Planner {
 public:
  Planner(std::span<const std::uint8_t> table, bool unlocked, const ImportNames& names)
      : m_table(table), m_unlocked(unlocked), m_names(names) {}

  // The first row is the header whatever it holds: readHeader sets m_header before it checks
  // anything, so a faulty header is not followed by a second attempt on the next row.
  void readRow(const CsvRow& row) {
    if (!m_header) {
      readHeader(row);
    } else {
      readRecordRow(row);
    }
  }

  ImportPlan finish(const std::optional<CsvError>& csvError) {
    if (csvError) error(csvError->line, csvError->column, csvError->message);
    // A CSV error in the first row also leaves m_header unset; the file is then not empty, and
    // only the CSV error is told.
    if (!m_header && !csvError) error(1, 1, "the file is empty: its first row must name the columns");
    m_plan.errorCount = m_errors.total();
    m_plan.errors = m_errors.take();
    // All or nothing: rows that were fine by themselves have already added their writes, and one
    // error anywhere discards them.
    if (m_plan.errorCount > 0) m_plan.writes.clear();
    // Rows may come in any order, but the plan lists records by position. No two writes share a
    // record here, as a second row for one is an error.
    std::sort(m_plan.writes.begin(), m_plan.writes.end(),
              [](const RecordWrite& a, const RecordWrite& b) { return a.record < b.record; });
    return std::move(m_plan);
  }

 private:
  // Tells an error at the place; `words` is its message, or what makes it (worded only when
  // the error is one of those kept: a file may have millions).
  template <typename Words>
  void error(int line, int column, Words&& words) {
    if (!m_errors.count(line, column)) return;
    if constexpr (std::is_invocable_v<Words>) {
      m_errors.keep(line, column, words());
    } else {
      m_errors.keep(line, column, std::string(std::forward<Words>(words)));
    }
  }
  template <typename Words>
  void error(const CsvRow& row, std::size_t cell, Words&& words) {
    // A cell past the kept ones has no line of its own, so the line of the last kept cell stands
    // for it, while the column still gives the cell's real number. The row must have at least one
    // kept cell.
    const int line = cell < row.kept() ? row.lineOf(cell) : row.lineOf(row.kept() - 1);
    error(line, static_cast<int>(cell) + 1, std::forward<Words>(words));
  }

  void readHeader(const CsvRow& row) {
    m_header.emplace();
    if (row.size() > row.kept()) {
      error(row, row.kept(), [&] {
        return "the header row has " + std::to_string(row.size()) + " cells; those after the " +
               std::to_string(row.kept()) + "th are not read";
      });
    }
    for (std::size_t i = 0; i < row.kept(); ++i) {
      const Column* column = columnNamed(row.cell(i));
      m_header->push_back(column);
      if (column == nullptr) {
        error(row, i, "no column is named " + quotedExcerpt(row.cell(i)));
        continue;
      }
      // Looks for the column among the cells before this one. With the header "Position, Offset,
      // Position" the third cell finds the first, and the message says "first in column 1".
      const auto first = std::find(m_header->begin(), m_header->end() - 1, column);
      if (first != m_header->end() - 1) {
        error(row, i,
              "the column " + quotedName(column->name) + " is named twice, first in column " +
                  std::to_string(first - m_header->begin() + 1));
        // With nullptr here, readRecordRow skips the cells under the repeat, so the first column
        // of that name alone has effect. Later repeats still find that first one.
        m_header->back() = nullptr;
        continue;
      }
      if (column->holds == Column::Holds::Position) m_positionCell = i;
      if (column->holds == Column::Holds::SpriteName) {
        if (const auto* failure = std::get_if<std::string>(&m_names)) {
          error(row, i, "Sprite Name is read through the sprite-name file, which cannot be used: " + *failure);
          // Taking the column out means readSpriteName is not reached when m_names holds a
          // message, which its std::get relies on.
          m_header->back() = nullptr;
        }
      }
    }
    // Told once, at the header. recordOf then returns nothing without a word, so the same fault is
    // not told again for each row.
    if (!m_positionCell)
      error(row.line(), 1, "no column is named 'Position': each row's record is found by its position");
  }

  // The record a row is for, or nothing when the row does not say which (told).
  std::optional<int> recordOf(const CsvRow& row) {
    if (!m_positionCell) return std::nullopt;
    const std::size_t p = *m_positionCell;
    if (p >= row.size() || row.cell(p).empty()) {
      // The row may be too short to have this cell, so the place is built from the row's own line
      // and the header's column.
      error(row.line(), static_cast<int>(p) + 1, "the Position is missing: each row needs its record's position");
      return std::nullopt;
    }
    const std::optional<int> record = positionOf(row.cell(p));
    if (!record) {
      error(row, p, [&] {
        return "Position takes decimal digits, a number from 0 to " + std::to_string(kRecordCount - 1) + ", not " +
               quotedExcerpt(row.cell(p));
      });
      return std::nullopt;
    }
    // Lines count from 1, which leaves 0 free to mean that no row has come yet. A repeated row is
    // an error but still returns its record, so its other cells are checked too; the line
    // remembered stays that of the first row.
    int& seenAt = m_lineOfRecord[static_cast<std::size_t>(*record)];
    if (seenAt != 0) {
      error(row, p, [&] {
        return "record " + std::to_string(*record) + " has a row already, at line " + std::to_string(seenAt);
      });
    } else {
      seenAt = row.line();
    }
    return *record;
  }

  void readRecordRow(const CsvRow& row) {
    const std::size_t columns = m_header->size();
    if (row.size() > columns) {
      error(row, columns, [&] {
        return "this row has " + std::to_string(row.size()) + " cells, and the header names " +
               std::to_string(columns) + " columns";
      });
    }
    const std::optional<int> record = recordOf(row);
    // Without a record these bytes stay zero and serve only to let the cells' own form be checked;
    // each comparison with held bytes below first asks whether there is a record.
    RecordBytes asRead{};
    if (record) {
      std::copy_n(m_table.begin() + static_cast<std::ptrdiff_t>(kRecordSize) * *record, kRecordSize, asRead.begin());
    }
    const Record read(record ? recordOffset(*record) : 0, asRead);
    // Starting from what was read means that a field with no cell, or an empty one, keeps its
    // value.
    Record draft = read;
    std::array<std::size_t, kRecordSize + 1> cellOfByte{};  // the cell that set byte +k, plus one; 0: none
    std::optional<std::size_t> nameCell;                     // a Sprite Name given
    bool spriteGiven = false;                                // a Sprite # given
    std::optional<std::size_t> spriteCell;                   // a Sprite # given and taken

    // A short row ends the loop early, which leaves its missing cells without effect. Cells beyond
    // the header have no column and were told above.
    for (std::size_t i = 0; i < std::min(row.kept(), columns); ++i) {
      const Column* column = (*m_header)[i];
      const std::string_view text = row.cell(i);
      if (column == nullptr || text.empty()) continue;
      switch (column->holds) {
        case Column::Holds::Position:
          break;
        case Column::Holds::SpriteName:
          nameCell = i;
          break;
        case Column::Holds::Offset:
          if (record && text != offsetText(*record)) {
            error(row, i,
                  "Offset " + quotedExcerpt(text) + " is not the offset of record " + std::to_string(*record) + ", " +
                      offsetText(*record));
          }
          break;
        case Column::Holds::Field: {
          // A cell that shows what the record holds changes nothing: most cells of an export.
          const bool isSprite = recordByte(column->k).form == Form::SpriteLow;
          // Set before the value is judged. If the number is refused, spriteGiven is true while
          // spriteCell stays empty, and that difference tells the code after the loop to leave the
          // name alone.
          if (isSprite) spriteGiven = true;
          // Compared as text before any parsing, so a cell that repeats what the export shows is
          // accepted without asking fieldValue. An unchanged Sprite # still counts as taken, so
          // that a Sprite Name beside it must agree with it.
          if (record && fieldText(*column, read.value(column->k)).view() == text) {
            if (isSprite) spriteCell = i;
            break;
          }
          // Without a record there is no own code to keep: any whole number is taken as one.
          const int ownCode =
              record ? read.value(column->k) : wholeNumber(text).value_or(codesOf(Form::TypeCode).front());
          const std::optional<int> value = fieldValue(*column, text, ownCode);
          if (!value) {
            error(row, i, [&] {
              return column->name + " takes " + whatFieldTakes(*column, ownCode) + ", not " + quotedExcerpt(text);
            });
          } else {
            draft.setValue(column->k, *value);
            cellOfByte[static_cast<std::size_t>(column->k)] = i + 1;
            // The sprite number fills bytes +2 and +3, so both point back to this cell; an error
            // about either byte is then placed here.
            if (isSprite) {
              cellOfByte[static_cast<std::size_t>(column->k) + 1] = i + 1;
              spriteCell = i;
            }
          }
          break;
        }
        case Column::Holds::NotShown: {
          const std::optional<std::uint8_t> byte = hexByte(text);
          const std::uint8_t held = asRead[static_cast<std::size_t>(column->k - 1)];
          if (!byte) {
            error(row, i,
                  [&] { return column->name + " takes one or two hex digits (0 to FF), not " + quotedExcerpt(text); });
          } else if (record && *byte != held) {
            error(row, i, [&] {
              return column->name + " is never written: the image holds " + hexText2(held) + " there, not " +
                     hexText2(*byte);
            });
          }
          break;
        }
        case Column::Holds::Bytes: {
          const std::optional<RecordBytes> bytes = recordBytesOf(text);
          // Tested before the general message, because such a cell fails recordBytesOf as well and
          // would otherwise get advice that does not explain where the number came from.
          if (!bytes && looksLikeSpreadsheetNumber(text)) {
            error(row, i, [&] {
              return "Bytes takes the record's 17 bytes as hex pairs, not " + quotedExcerpt(text) +
                     ", a number that a spreadsheet made of them: open the file with its columns as text, or empty "
                     "the Bytes cells to import without the check that each record is as its row was made from";
            });
          } else if (!bytes) {
            error(row, i, [&] {
              return "Bytes takes the record's 17 bytes as hex pairs (\"01 00 FF ...\"), not " + quotedExcerpt(text);
            });
          } else if (record && *bytes != asRead) {
            error(row, i, [&] {
              return "Bytes is not what the record holds, " + cellText(*column, read) +
                     ": the record changed since this row was made, or the cell was edited (Bytes is never "
                     "written: change the fields instead); to import the row over the record as it is, empty its "
                     "Bytes";
            });
          }
          break;
        }
      }
    }
    // The cells have been checked for their own errors by now, but without a record there is
    // nothing to write to.
    if (!record) return;
    // (A Sprite # that was not taken is told; the name is not checked against it.)
    if (nameCell && spriteGiven == spriteCell.has_value()) {
      readSpriteName(row, *nameCell, spriteCell, read, draft, cellOfByte);
    }

    RecordWrite write{*record, recordOffset(*record), asRead, draft.encode(), {}};
    // Taken from the draft, not from the table: a row that turns a record into an Item and sets
    // its item number at once is judged as an Item record.
    const int typePosition = positionOfCode(codesOf(Form::TypeCode), draft.value(1));
    std::vector<std::size_t> told;
    // Going through the bytes in this order is what puts write.changed into write order.
    for (const int k : kWriteOrder) {
      const auto at = static_cast<std::size_t>(k - 1);
      if (write.toWrite[at] == write.asRead[at]) continue;
      const WriteRule rule = recordByte(k).rule;
      if (isWritten(rule, !m_unlocked, typePosition)) {
        write.changed.push_back(k);
        continue;
      }
      // Also guards the subtraction below, which would wrap around for a byte that no cell set.
      if (cellOfByte[static_cast<std::size_t>(k)] == 0) continue;  // only a cell changes a byte
      const std::size_t cell = cellOfByte[static_cast<std::size_t>(k)] - 1;
      // One cell can stand for two bytes, as with the sprite number, and is told about once.
      if (std::find(told.begin(), told.end(), cell) != told.end()) continue;
      told.push_back(cell);
      error(row, cell, [&] { return (*m_header)[cell]->name + lockedBecause(rule) + ": give --unlocked to change it"; });
    }
    // A row that changes nothing leaves no entry, so importing an unedited export gives an empty
    // plan.
    if (!write.changed.empty()) m_plan.writes.push_back(std::move(write));
  }

  // A Sprite Name cell of a row for a record: the record's own sprite's name changes nothing;
  // another name sets the one sprite it names, and, with the row's Sprite #, must be its name.
  void readSpriteName(const CsvRow& row, std::size_t cell, std::optional<std::size_t> spriteCell, const Record& read,
                      Record& draft, std::array<std::size_t, kRecordSize + 1>& cellOfByte) {
    const SpriteNameList& names = std::get<SpriteNameList>(m_names);
    const std::string_view name = row.cell(cell);
    // When a Sprite # cell was taken, the draft holds its number, whether new or the same as
    // before.
    const int given = draft.value(2);
    if (spriteCell) {
      const std::string* ofGiven = spriteName(names, given);
      if (ofGiven != nullptr && *ofGiven == name) return;
      error(row, cell, [&] {
        return "Sprite Name " + quotedExcerpt(name) + " is not the name of Sprite # " + std::to_string(given) + ", " +
               quotedExcerpt(ofGiven != nullptr ? *ofGiven : std::string()) +
               ": make the one agree with the other, or empty one of them";
      });
      return;
    }
    // Checked before the search by name, because several sprites may share one. If sprites 3 and
    // 40 have the same name and the record holds 40, the name leaves it at 40 and is not refused
    // as ambiguous.
    const std::string* own = spriteName(names, read.value(2));
    if (own != nullptr && *own == name) return;
    const std::vector<int>& named = spritesNamed(names, name);
    if (named.size() == 1) {
      draft.setValue(2, named.front());
      // Both sprite bytes now trace back to the name cell, so a lock error on them is told there.
      cellOfByte[2] = cellOfByte[3] = cell + 1;
      return;
    }
    error(row, cell, [&] {
      if (named.empty()) return "no sprite is named " + quotedExcerpt(name) + " in the sprite-name file";
      return std::to_string(named.size()) + " sprites are named " + quotedExcerpt(name) + " (Sprite # " +
             listedNumbers(named) + "): give the Sprite # instead";
    });
  }

  // The sprites that the name names, in ascending order; the index is made at the first call.
  const std::vector<int>& spritesNamed(const SpriteNameList& names, std::string_view name) {
    if (m_spritesByName.empty()) {
      // Going upwards keeps each name's list ascending, as the message with listedNumbers shows
      // it. Sprites without a name are left out.
      for (int sprite = kLowestSprite; sprite <= kHighestSprite; ++sprite) {
        if (const std::string* ofSprite = spriteName(names, sprite)) m_spritesByName[*ofSprite].push_back(sprite);
      }
    }
    // Static because the function returns a reference, which must still be valid after the return.
    static const std::vector<int> kNone;
    const auto found = m_spritesByName.find(std::string(name));
    return found == m_spritesByName.end() ? kNone : found->second;
  }

  std::span<const std::uint8_t> m_table;
  bool m_unlocked;
  const ImportNames& m_names;
  std::unordered_map<std::string, std::vector<int>> m_spritesByName;
  KeptErrors m_errors;
  ImportPlan m_plan;
  std::optional<std::vector<const Column*>> m_header;  // each cell's column; nullptr: none or a repeat
  std::optional<std::size_t> m_positionCell;
  std::vector<int> m_lineOfRecord = std::vector<int>(kRecordCount, 0);  // the line of each record's row; 0: none yet
};

}  // namespace

ImportPlan planImport(std::span<const std::uint8_t> table, std::string_view csv, bool unlocked,
                      const ImportNames& names) {
  // readRecordRow copies a record's bytes out of the table without a bounds check, which is sound
  // only for a whole table.
  if (table.size() != static_cast<std::size_t>(kTableBytes))
    throw std::invalid_argument("planImport: not a whole table");
  Planner planner(table, unlocked, names);
  // Rows read before a CSV error have been planned already, so their errors are reported together
  // with it.
  const std::optional<CsvError> csvError = readCsv(csv, [&](const CsvRow& row) { planner.readRow(row); });
  return planner.finish(csvError);
}

}  // namespace quillmoor
