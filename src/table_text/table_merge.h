// A three-way merge of two images that grew from one: record by record and field by field in
// the entity table, byte by byte outside it. A field (or byte) that one side changed takes that
// side's value; one both changed to the same value takes it; one both changed to different
// values is a conflict, and keeps our value.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image/write_transaction.h"

namespace quillmoor {

struct MergeConflict {
  // A field of a record (`record`, its byte `k`: +2 for the sprite number, +6 for a byte no
  // control shows), or a byte outside the table (`record` -1, at the file offset `offset`).
  int record = -1;
  int k = 0;
  std::int64_t offset = 0;
  int base = 0;
  int ours = 0;
  int theirs = 0;
  bool operator==(const MergeConflict&) const = default;
};

struct ImageMerge {
  std::vector<MergeConflict> conflicts;  // in the file's order
  // What turns ours into the merge: one write a record that changes, and one a window of 17
  // bytes for the bytes outside the table that change (PlannedWrite's `offset` is then a file
  // offset, not a record's); `before` is ours. Empty when ours is the merge already.
  std::vector<PlannedWrite> writes;
  std::size_t recordsChanged = 0;
  std::size_t bytesOutsideChanged = 0;
};

// The merge of three images of one length (at least the table's end): `ours` is the one that
// a clean merge writes into. `base`, `ours` and `theirs` must have the same size.
ImageMerge mergeImages(std::span<const std::uint8_t> base, std::span<const std::uint8_t> ours,
                       std::span<const std::uint8_t> theirs);

}  // namespace quillmoor
