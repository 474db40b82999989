// What the journal's entries of an image say, against the file as it stands: which write an undo
// takes back next, what taking it back writes and where another program (or a later write)
// changed what it wrote, and what a write that was never marked done left in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "image/image_fault.h"
#include "image/record_draft.h"
#include "image/write_journal.h"
#include "image/write_transaction.h"

namespace quillmoor {

// The records of an entry that its write reached: all of them, but the first `records` of one
// stopped by an ending signal.
std::span<const JournaledRecord> recordsWritten(const StoredEntry& entry);

// Whether a later entry of the journal took the entry back: an undo or repair that names it and
// that went through (marked done).
bool takenBack(std::span<const StoredEntry> entries, std::uint64_t id);

// Whether the entry is a write that an undo can take back: a save, an import or a merge that
// left its bytes (marked done, stopped part way, cut off and kept) or may have (never marked
// done: cut off part way), not taken back yet.
bool canBeTakenBack(std::span<const StoredEntry> entries, const StoredEntry& entry);

// The index of the newest entry that canBeTakenBack, or nothing. The undo after it takes back
// the one before it, and so on: an undo is never itself the write taken back next.
std::optional<std::size_t> lastToTakeBack(std::span<const StoredEntry> entries);

// The bytes of the record at an offset as the file holds them now, or the fault.
using ReadRecord = std::function<std::variant<RecordBytes, ImageFault>(std::int32_t offset)>;

// A field that a write changed, against the file now: the value before the write, the value it
// wrote, and the file's value now.
struct FieldNow {
  int k = 0;  // the field's byte (+2 for the sprite number)
  int before = 0;
  int written = 0;
  int now = 0;
  bool operator==(const FieldNow&) const = default;
};

// What taking an entry back writes.
struct TakeBack {
  std::vector<PlannedWrite> writes;  // each record with a field that does not hold its value before
  // The fields that hold neither what the entry wrote nor what was there before it: another
  // program, or a later write, changed them since. Taking the entry back writes over them too,
  // so the user is asked first.
  std::vector<std::pair<std::int32_t, std::vector<FieldNow>>> changedSince;
};

// Plans taking the entry back, from the file as `read` gives it: every field the entry changed
// goes back to its value before (a field that holds it already is left alone). Returns the plan,
// or the fault of a record that cannot be read.
std::variant<TakeBack, ImageFault> planTakeBack(const StoredEntry& entry, const ReadRecord& read);

// What an entry that was never marked done left in the file, field by field.
struct EntryInFile {
  enum class Holds {
    New,    // every field it changed holds its new value: the write went through
    Old,    // every field holds its value before: nothing of it was written
    Mixed,  // some new, some old, or another value: cut off part way
  };
  Holds holds = Holds::New;
  // Mixed: for each record of the entry, its fields that hold the new values, those that hold
  // the old ones, and those that hold neither.
  struct Record {
    std::int32_t offset = 0;
    std::vector<FieldNow> newValues;
    std::vector<FieldNow> oldValues;
    std::vector<FieldNow> otherValues;
  };
  std::vector<Record> records;
};

// Compares the entry with the file as `read` gives it. Returns the finding, or the fault of a
// record that cannot be read.
std::variant<EntryInFile, ImageFault> entryInFile(const StoredEntry& entry, const ReadRecord& read);

// The image's entries that were never marked done, oldest first.
std::vector<const StoredEntry*> unfinishedEntries(std::span<const StoredEntry> entries);

}  // namespace quillmoor
