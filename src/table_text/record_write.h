// The import's write step: one call for each record that an import changes, which writes that
// record's changed bytes into the image.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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

// Writes one record's changed bytes into the image, or says why not: nothing when the record
// holds toWrite afterwards, otherwise the reason, with the record as it was (asRead).
// Not built yet: refuses every record, writing nothing.
std::optional<std::string> writeImportedRecord(const ImportedImage& image, const RecordWrite& write);

// The write step as the import calls it: writeImportedRecord, or a stand-in in tests.
using RecordWriter = std::function<std::optional<std::string>(const ImportedImage&, const RecordWrite&)>;

}  // namespace quillmoor
