// A three-way merge of two images that grew from one: record by record and field by field in
// the entity table, byte by byte outside it. A field (or byte) that one side changed takes that
// side's value; one both changed to the same value takes it; one both changed to different
// values is a conflict, and keeps our value.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "image/file.h"
#include "image/write_journal.h"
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

// quillmoor merge BASE OURS THEIRS, also git's merge driver for images ("%O %A %B"): the three
// images read whole (each must hold the table; the three of one length) and merged
// (mergeImages). With a conflict, OURS is left as it was, each conflict is listed on `out`, one
// a line (the record and field or the byte's offset, then base, ours, theirs), and the status is
// 1. Otherwise the merge is written into OURS through one write transaction (journaled as a
// merge), refused unless OURS is still the file read; told on `out` and 0. Trouble (a file that
// cannot be read or written, images of different lengths): told on `err`, 2.
int runMerge(const std::string& base, const std::string& ours, const std::string& theirs, const FileFaults* faults,
             WriteJournal* journal, std::ostream& out, std::ostream& err);

}  // namespace quillmoor
