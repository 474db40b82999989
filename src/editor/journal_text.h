// How the journal's entries are named to the user, in the window and on the command line alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/journal_entries.h"
#include "image/write_journal.h"

namespace quillmoor {

// The text with its first letter upper case, to start a sentence.
std::string capitalised(std::string text);

// "2026-12-29 20:31:05", the local time of a time in seconds since 1970-01-01 UTC.
std::string timeText(std::int64_t time);

// "the save of the record at offset F8BB8", "the import of 3 records", "the undo of the save of
// ...", as the entry's write named itself.
std::string entryName(const JournalEntry& entry);

// "Move #: 20 written then, now 33", a line a field that changed since the entry's write;
// "the record at offset ...:" before each record's lines where the entry has several records.
std::string changedSinceLines(const TakeBack& plan, bool severalRecords);

// What a write never marked done left in the file: for each record, the fields that hold the
// new values and those that hold the old ones, a line a field ("Move #: 20, the new value").
std::string cutOffLines(const EntryInFile& found, bool severalRecords);

}  // namespace quillmoor
