// Reading a table as text back: which records a CSV of the export's columns changes, and how,
// with every cell checked by the rules of the window's save before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "image/table_geometry.h"
#include "table_text/table_columns.h"

namespace quillmoor {

// One record that an import changes.
struct RecordWrite {
  int record = 0;            // its position in the table, 0..1581
  std::int32_t offset = 0;   // recordOffset(record)
  RecordBytes asRead{};      // bytes +1..+17 as the import read them from the image
  RecordBytes toWrite{};     // the bytes the record is to hold
  std::vector<int> changed;  // the bytes +k that differ, in the record layout's write order
  bool operator==(const RecordWrite&) const = default;
};

// A cell that cannot be imported: its line and its column (the cell's number in its row), both
// from 1, and why.
struct CellError {
  int line;
  int column;
  std::string message;
  bool operator==(const CellError&) const = default;
};

// The most errors a plan keeps, the first in the file's order; the others are counted only, so
// that a file of millions of bad cells takes no more memory than its text.
inline constexpr std::size_t kKeptErrors = 100;

struct ImportPlan {
  std::vector<CellError> errors;    // the first kKeptErrors, in the order of the file: line, then column
  std::size_t errorCount = 0;       // all of them, kept or not
  std::vector<RecordWrite> writes;  // the records that change, by position; none when any error
};

// The sprite names that Sprite Name cells are read through: the names file's lines (index
// 1..928, as readNamesFile gives them), or the message that says why the file cannot be used.
using ImportNames = std::variant<SpriteNameList, std::string>;

// What the CSV text does to the table (its kTableBytes bytes as read from the image).
//
// The first row names the columns (tableColumns' names, any of them, in any order, each once;
// Position is needed). Each further row is the record at its Position, decimal digits for
// 0..1581, one row a record at most; any subset of the records may have rows, and a row may have
// fewer cells than the header. A cell left out or empty changes nothing; the others are read as
// the window's save reads its controls: a field's cell by its form (readBack; a sprite number a
// load would list, -1..926), a selector's by its entry's caption or, for a code without an entry,
// the record's own code as a number. The Offset must be the record's. The bytes that the window
// never writes (Byte +6, +9, +13) and Bytes (all 17, in either form recordBytesOf reads) say
// what the record held when the row was made: each must hold what the image holds now, so that
// a row of another state of the record is refused, never written over it; a Bytes cell that a
// spreadsheet turned into a number is refused with what to do about it.
//
// A Sprite Name cell is read through `names`: the name of the record's sprite changes nothing;
// another name must be the name of exactly one sprite, whose number it sets. When the row's
// Sprite # cell is given too, the name must be that sprite's. A header that names Sprite Name
// while `names` is a message is an error at that column.
//
// A byte changes only as a save would write it (isWritten): with the safety lock on unless
// `unlocked`, with the type the row gives the record, so that the item number and the event flag
// change only in an Item record and the item data never, unless `unlocked`.
//
// Every cell that breaks a rule is an error; with any error, no record is written.
ImportPlan planImport(std::span<const std::uint8_t> table, std::string_view csv, bool unlocked,
                      const ImportNames& names);

}  // namespace quillmoor
