/*
 * Weighs journal entries against the bytes the file holds now, to plan an undo or to tell how far
 * an unmarked write got. planTakeBack and entryInFile both fetch each record through the caller's
 * `read`, split it into values by valueBytes and class each value with holdsOf; the first record
 * that cannot be read ends the work with its fault. Which entry to take back is settled apart from
 * the file, from kinds and marks alone. Nothing is written here: a plan is handed back to the
 * caller.
 */
#include "image/journal_entries.h"

#include <algorithm>

#include "image/record.h"

namespace quillmoor {

namespace {

// The bytes of each value of a record, by its first byte (+2 for the sprite number).
std::vector<std::vector<int>> valueBytes() {
  std::vector<std::vector<int>> values;
  for (int k = 1; k <= kRecordSize; ++k) {
    // Byte +3 is kept in slot 1, so its first is 2 and it joins the group that +2 opened. This
    // relies on the high byte coming just after its low byte, since only the last group is
    // extended.
    const int first = static_cast<int>(Record::slotOf(k)) + 1;
    if (first == k) {
      values.push_back({k});
    } else {
      values.back().push_back(k);
    }
  }
  return values;
}

// Unchanged speaks of the write, not of the file: before and after agree, whatever the file holds
// now.
enum class FieldHolds { Unchanged, Old, New, Other };

// What a value of the record holds now, against the write's bytes before and after.
FieldHolds holdsOf(const std::vector<int>& bytes, const JournaledRecord& record, const RecordBytes& now) {
  bool changed = false;
  bool allOld = true;
  bool allNew = true;
  for (const int k : bytes) {
    const auto at = static_cast<std::size_t>(k - 1);
    changed = changed || record.before[at] != record.after[at];
    allOld = allOld && now[at] == record.before[at];
    allNew = allNew && now[at] == record.after[at];
  }
  // Tested first, because equal bytes before and after would otherwise pass as Old. A sprite
  // number going from 255 to 256 changes bytes FF 00 to 00 01; a file with 00 00, only the low
  // byte new, is neither and gives Other.
  if (!changed) return FieldHolds::Unchanged;
  if (allOld) return FieldHolds::Old;
  if (allNew) return FieldHolds::New;
  return FieldHolds::Other;
}

FieldNow fieldNow(int k, const JournaledRecord& record, const RecordBytes& now) {
  return {k, Record(record.offset, record.before).value(k), Record(record.offset, record.after).value(k),
          Record(record.offset, now).value(k)};
}

// An entry without a mark gives false here; canBeTakenBack lets that case through by itself.
bool leftItsBytes(const StoredEntry& entry) {
  if (!entry.mark) return false;
  switch (entry.mark->kind) {
    case JournalMark::Kind::Done:
    case JournalMark::Kind::Kept:
      return true;
    case JournalMark::Kind::Stopped:
      return entry.mark->records > 0;
    case JournalMark::Kind::PutBack:
    case JournalMark::Kind::Dropped:
      break;
  }
  return false;
}

}  // namespace

std::span<const JournaledRecord> recordsWritten(const StoredEntry& entry) {
  // A view, not a copy: it must not outlive the entry's records.
  std::span<const JournaledRecord> records = entry.entry.records;
  // first() needs a count within the span, so a mark naming 5 records of an entry of 3 gives all
  // 3.
  if (entry.mark && entry.mark->kind == JournalMark::Kind::Stopped)
    return records.first(std::min(entry.mark->records, records.size()));
  return records;
}

bool takenBack(std::span<const StoredEntry> entries, std::uint64_t id) {
  // An undo that is unmarked or was stopped part way does not count, so the write it names can
  // still be taken back.
  return std::any_of(entries.begin(), entries.end(), [id](const StoredEntry& later) {
    const JournalWrite kind = later.entry.kind;
    return (kind == JournalWrite::Undo || kind == JournalWrite::Repair) && later.entry.takesBack == id && later.mark &&
           later.mark->kind == JournalMark::Kind::Done;
  });
}

bool canBeTakenBack(std::span<const StoredEntry> entries, const StoredEntry& entry) {
  const JournalWrite kind = entry.entry.kind;
  const bool aWrite = kind == JournalWrite::Save || kind == JournalWrite::Import || kind == JournalWrite::Merge;
  // An entry never marked done may have left any of its bytes: a write cut off part way.
  return aWrite && (!entry.mark || leftItsBytes(entry)) && !takenBack(entries, entry.id);
}

std::optional<std::size_t> lastToTakeBack(std::span<const StoredEntry> entries) {
  // The index is tested before it is lowered, so an empty span never enters the loop. With save A,
  // save B and a done undo of B, indexes 2 and 1 are passed over and 0 is returned.
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (canBeTakenBack(entries, entries[i])) return i;
  }
  return std::nullopt;
}

std::variant<TakeBack, ImageFault> planTakeBack(const StoredEntry& entry, const ReadRecord& read) {
  static const std::vector<std::vector<int>> values = valueBytes();
  TakeBack plan;
  for (const JournaledRecord& record : recordsWritten(entry)) {
    std::variant<RecordBytes, ImageFault> got = read(record.offset);
    if (auto* fault = std::get_if<ImageFault>(&got)) return *fault;
    const RecordBytes& now = std::get<RecordBytes>(got);
    // Both images start as the file's present bytes, so fields the entry did not change keep what
    // they hold now.
    PlannedWrite write{record.offset, now, now, {}};
    std::vector<FieldNow> changed;
    for (const std::vector<int>& bytes : values) {
      const FieldHolds holds = holdsOf(bytes, record, now);
      if (holds == FieldHolds::Unchanged || holds == FieldHolds::Old) continue;
      if (holds == FieldHolds::Other) changed.push_back(fieldNow(bytes.front(), record, now));
      // Other is restored as well as reported, and a value goes back with its bytes together, even
      // if one of them already matches.
      for (const int k : bytes) {
        write.after[static_cast<std::size_t>(k - 1)] = record.before[static_cast<std::size_t>(k - 1)];
        write.bytes.push_back(k);
      }
    }
    if (!write.bytes.empty()) plan.writes.push_back(std::move(write));
    if (!changed.empty()) plan.changedSince.emplace_back(record.offset, std::move(changed));
  }
  return plan;
}

std::variant<EntryInFile, ImageFault> entryInFile(const StoredEntry& entry, const ReadRecord& read) {
  static const std::vector<std::vector<int>> values = valueBytes();
  EntryInFile found;
  bool anyNew = false;
  bool anyOld = false;
  bool anyOther = false;
  // Goes through the whole entry rather than recordsWritten, as an unmarked entry has no count of
  // records reached.
  for (const JournaledRecord& record : entry.entry.records) {
    std::variant<RecordBytes, ImageFault> got = read(record.offset);
    if (auto* fault = std::get_if<ImageFault>(&got)) return *fault;
    const RecordBytes& now = std::get<RecordBytes>(got);
    EntryInFile::Record state{record.offset, {}, {}, {}};
    for (const std::vector<int>& bytes : values) {
      switch (holdsOf(bytes, record, now)) {
        case FieldHolds::Unchanged:
          break;
        case FieldHolds::Old:
          state.oldValues.push_back(fieldNow(bytes.front(), record, now));
          break;
        case FieldHolds::New:
          state.newValues.push_back(fieldNow(bytes.front(), record, now));
          break;
        case FieldHolds::Other:
          state.otherValues.push_back(fieldNow(bytes.front(), record, now));
          break;
      }
    }
    anyNew = anyNew || !state.newValues.empty();
    anyOld = anyOld || !state.oldValues.empty();
    anyOther = anyOther || !state.otherValues.empty();
    found.records.push_back(std::move(state));
  }
  // An entry that changed no value sets none of the flags and so counts as New.
  if (!anyOther && !anyOld) {
    found.holds = EntryInFile::Holds::New;
  } else if (!anyOther && !anyNew) {
    found.holds = EntryInFile::Holds::Old;
  } else {
    found.holds = EntryInFile::Holds::Mixed;
  }
  if (found.holds != EntryInFile::Holds::Mixed) found.records.clear();
  return found;
}

std::vector<const StoredEntry*> unfinishedEntries(std::span<const StoredEntry> entries) {
  std::vector<const StoredEntry*> unfinished;
  for (const StoredEntry& entry : entries) {
    // The pointers lead into the caller's entries and hold only while those stay in place.
    if (!entry.mark) unfinished.push_back(&entry);
  }
  return unfinished;
}

}  // namespace quillmoor
