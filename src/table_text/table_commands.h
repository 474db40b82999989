// The table as text on the command line: export, import and diff, run without any window.
// Each prints its errors on standard error, "quillmoor: " and a sentence that quotes every file
// name with its control characters escaped (quotedName); an import's bad cells are told one a
// line as FILE:LINE:COLUMN: message. An argument "-" is standard input (an import's FILE, an
// image that export or diff read) or standard output (export's -o), and messages call it so.
#pragma once

#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>

#include "image/file.h"
#include "image/write_journal.h"

namespace quillmoor {

struct TableCommand {
  enum class Kind { Export, Import, Diff };
  // How diff tells the differences.
  enum class DiffForm {
    Fields,  // record by record, field by field, for a reader (tableDifferences)
    Brief,   // one line, when they differ
    Csv,     // rows of the export's form that an import carries over (tableDifferencesAsCsv)
  };
  Kind kind = Kind::Export;
  std::string image;                  // export, import: IMAGE; diff: A
  std::string file;                   // import: FILE; diff: B
  std::optional<std::string> output;  // export: -o FILE; standard output when none or "-"
  bool dryRun = false;                // import: print what would change, write nothing
  bool unlocked = false;              // import: as with the safety lock off
  DiffForm diffForm = DiffForm::Fields;
};

// Exit statuses of the commands besides 0.
inline constexpr int kExitTableTrouble = 1;  // export, import: nothing was done, or not all of it
inline constexpr int kExitTablesDiffer = 1;  // diff
inline constexpr int kExitDiffTrouble = 2;   // diff: as diff and cmp

// Runs the command: `namesPath` is where the sprite names are read, `importFaults` the seam of
// the file that the import writes (nullptr for none), `standardInput` the descriptor that "-"
// reads. `out` takes what the command gives (the CSV, the changes, the count), `err` what went
// wrong. When the program's standard output is a regular file, it must not be an image the
// command reads: a command told to append to its own image refuses before it reads anything.
//   export: the image read as a load reads it (its table whole, every sprite listed), the names
//     file read; the CSV (tableAsCsv) to the output file or, without one or with "-", to `out`.
//     0, or kExitTableTrouble.
//   import: the image read as a load reads it, FILE (or standard input) read whole (at most
//     kImportFileMaxBytes) and planned (planImport) with the names file's names. Any bad cell:
//     the first kKeptErrors told in the file's order, then "... and N more errors", nothing
//     written, kExitTableTrouble. A dry run prints each changed record (recordChanges, with the
//     sprites' names) and how many would change, and writes nothing. Otherwise the changed
//     records are written in table order, with the ending signals held until the writes and
//     their report are done; then how many records changed, or on `err` why none did, or exactly
//     which did. 0, or kExitTableTrouble.
//   diff: both images read as a load reads them, without the sprites' check; the records that
//     differ in the diff's form, sprite numbers with the names file's names (when that file
//     cannot be used, a warning and the numbers alone). 0 when the tables are the same,
//     kExitTablesDiffer when they differ, kExitDiffTrouble on trouble.
// An image "-" is read whole from standard input (at most kImageInputMaxBytes); an import never
// writes into one, and only one of diff's A and B can be "-" (the command line sees to both).
int runTableCommand(const TableCommand& command, const std::string& namesPath, const FileFaults* importFaults,
                    std::ostream& out, std::ostream& err, int standardInput = STDIN_FILENO,
                    WriteJournal* journal = nullptr);

// The most an import reads of its FILE; an export of the table takes a few hundred KiB.
inline constexpr std::size_t kImportFileMaxBytes = 16 * 1024 * 1024;
// The most that is read of an image on standard input: more than any cartridge holds.
inline constexpr std::size_t kImageInputMaxBytes = 64 * 1024 * 1024;

}  // namespace quillmoor
