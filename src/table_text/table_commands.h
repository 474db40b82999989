// The table as text on the command line: export, import and diff, run without any window.
// Each prints its errors on standard error, "quillmoor: " and a sentence that quotes every file
// name with its control characters escaped (quotedName); an import's bad cells are told one a
// line as FILE:LINE:COLUMN: message.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "table_text/record_write.h"

namespace quillmoor {

struct TableCommand {
  enum class Kind { Export, Import, Diff };
  Kind kind = Kind::Export;
  std::string image;                  // export, import: IMAGE; diff: A
  std::string file;                   // import: FILE; diff: B
  std::optional<std::string> output;  // export: -o FILE; standard output when none
  bool dryRun = false;                // import: print what would change, write nothing
  bool unlocked = false;              // import: as with the safety lock off
};

// Exit statuses of the commands besides 0.
inline constexpr int kExitTableTrouble = 1;  // export, import: nothing was done, or not all of it
inline constexpr int kExitTablesDiffer = 1;  // diff
inline constexpr int kExitDiffTrouble = 2;   // diff: as diff and cmp

// Runs the command: `namesPath` is where the export reads the sprite names, `writer` the import's
// write step (one call for each record it changes, none when nothing changes). `out` takes what
// the command gives (the CSV, the changes, the count), `err` what went wrong.
//   export: the image read as a load reads it (its table whole, every sprite listed), the names
//     file read; the CSV (tableAsCsv) to the output file or `out`. 0, or kExitTableTrouble.
//   import: the image read as a load reads it, FILE read whole (at most kImportFileMaxBytes) and
//     planned (planImport). Any bad cell: every one told, nothing written, kExitTableTrouble.
//     A dry run prints each changed record (recordChanges) and how many would change, and writes
//     nothing. Otherwise each changed record goes to the writer in table order; the first that
//     it refuses ends the import, which tells exactly which records were written before it.
//     Then how many records changed. 0, or kExitTableTrouble.
//   diff: both images read as a load reads them, without the names file and the sprites'
//     check; the records that differ, field by field (tableDifferences). 0 when the tables are
//     the same, kExitTablesDiffer when they differ, kExitDiffTrouble on trouble.
int runTableCommand(const TableCommand& command, const std::string& namesPath, const RecordWriter& writer,
                    std::ostream& out, std::ostream& err);

// The most an import reads of its FILE; an export of the table takes a few hundred KiB.
inline constexpr std::size_t kImportFileMaxBytes = 16 * 1024 * 1024;

}  // namespace quillmoor
