// What went wrong with an image file, as facts: the one way the core reports a failure of the
// load, of a write transaction and of the import. The layer that tells the user words it
// (editor/image_fault_text.h).
#pragma once

#include <cstdint>
#include <optional>
#include <system_error>

#include "image/table_geometry.h"

namespace quillmoor {

// Bytes +first to +last of a record, adjacent: what one write call writes.
struct ByteRun {
  int first = 0;
  int last = 0;
  bool operator==(const ByteRun&) const = default;
};

struct ImageFault {
  enum class Kind {
    CannotOpen,      // the path cannot be opened for reading: `error`
    CannotOpenToWrite,  // the path cannot be opened for writing: `error`
    TooShort,        // the file holds `length` bytes, fewer than the entity table needs
    Replaced,        // another file stands at the path than the one the caller read
    CannotReadTable, // the table cannot be read: `error`
    CannotRead,      // the record at `offset` cannot be read: `error`
    Changed,         // another program changed the record at `offset` since the caller read it
    CannotMeasure,   // the file's length could not be read before `run` of the record at `offset`: `error`
    CutShort,        // another program cut the file to `length` bytes, before the end of `run`
    CannotWrite,     // the write of `run` of the record at `offset` failed: `error`
    CannotFlush,     // the flush to the disk failed: `error`
  };
  ImageFault(Kind what = Kind::CannotOpen, std::error_code why = {}) : kind(what), error(why) {}  // NOLINT

  Kind kind;
  std::error_code error;
  std::int64_t length = 0;
  std::int32_t offset = 0;  // the record concerned, for the faults of one record
  ByteRun run{};            // CannotMeasure, CutShort, CannotWrite
  bool operator==(const ImageFault&) const = default;
};

// The one check that a file can be an image: of `length` bytes, it holds the whole entity
// table. Nothing when it does; otherwise the TooShort fault.
inline std::optional<ImageFault> tooShortForTheTable(std::int64_t length) {
  if (length >= kMinimumImageSize) return std::nullopt;
  ImageFault fault{ImageFault::Kind::TooShort};
  fault.length = length;
  return fault;
}

}  // namespace quillmoor
