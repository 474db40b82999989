// The import's write step: the records that an import changes, written into the image through
// the save's own commit (image/open_image.h), one after another, all or none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "image/file.h"
#include "image/table_geometry.h"

namespace quillmoor {

// The image an import reads and writes: its path, and the file that the import read there.
struct ImportedImage {
  std::string path;
  FileIdentity identity;  // device and inode of the file read
};

// One record that an import changes.
struct RecordWrite {
  int record = 0;            // its position in the table, 0..1581
  std::int32_t offset = 0;   // recordOffset(record)
  RecordBytes asRead{};      // bytes +1..+17 as the import read them from the image
  RecordBytes toWrite{};     // the bytes the record is to hold
  std::vector<int> changed;  // the bytes +k that differ, in the record layout's write order
  bool operator==(const RecordWrite&) const = default;
};

// How the write step ended.
struct RecordWrites {
  // How many records hold the import's bytes: all of them, or, when a record could not be
  // written, none but those in stillWritten.
  std::size_t written = 0;
  // The record that could not be written (an index into the writes), or nothing.
  std::optional<std::size_t> failedAt;
  // Why: sentences for the user, naming the record and the image.
  std::string failure;
  // The records written before failedAt that could not be put back (indexes, ascending): they
  // hold the import's bytes. Empty when every one is back as it was.
  std::vector<std::size_t> stillWritten;
  // The flush to the disk failed: after every record was written (failedAt empty), or after
  // the records written before failedAt were put back.
  std::error_code flushError;
};

// Writes the records, in the order given, into the file at the image's path, with nothing
// written unless that file is the one the import read and holds the whole table. Immediately
// before each record is written its bytes are read again: when they are no longer asRead
// (another program changed them), or a write fails (the save's commit puts back that record's
// bytes), the records written before it are put back as they were read, latest first, and
// nothing after it is written. One flush at the end. `path` is the image's name as messages
// show it; `faults` the file's seam, or nullptr.
RecordWrites writeImportedRecords(const ImportedImage& image, const std::string& path,
                                  std::span<const RecordWrite> writes, const FileFaults* faults = nullptr);

}  // namespace quillmoor
