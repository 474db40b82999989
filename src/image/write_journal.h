// The journal of the image's writes, written ahead. Before a write transaction's first write into
// an image it appends one entry, flushed to the disk: the image's path and identity, the time,
// and each record's bytes before and after. Once the image is flushed the entry is marked done.
// What the journal holds lets a write be taken back, and a write cut off part way (the program
// killed, the machine down) be found at the next load by comparing the record with the entry.
// The transaction and the undo see it through this seam; journal/ keeps it in files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "image/file.h"
#include "image/table_geometry.h"

namespace quillmoor {

// One record of a journaled write.
struct JournaledRecord {
  std::int32_t offset = 0;  // the record's offset
  RecordBytes before{};     // bytes +1..+17 as the file held them just before the write
  RecordBytes after{};      // as the write leaves them
  bool operator==(const JournaledRecord&) const = default;
};

// What made a journaled write.
enum class JournalWrite {
  Save,    // the window's "Save it!"
  Import,  // quillmoor import: one entry for all its records
  Undo,    // a write taken back (takesBack names it)
  Merge,   // quillmoor merge
  Repair,  // a write found cut off at a load, put back as it was before it (takesBack names it)
};

struct JournalEntry {
  JournalWrite kind = JournalWrite::Save;
  std::string imagePath;                   // absolute, as the image was opened
  FileIdentity identity;                   // the file written (device, inode)
  std::int64_t time = 0;                   // when, in seconds since 1970-01-01 00:00 UTC
  std::optional<std::uint64_t> takesBack;  // Undo, Repair: the id of the entry whose bytes it puts back
  std::vector<JournaledRecord> records;    // in the order written
  bool operator==(const JournalEntry&) const = default;
};

// How a journaled write ended, as the writer marks it after the entry was appended.
struct JournalMark {
  enum class Kind {
    Done,     // every record written and flushed
    PutBack,  // it failed, and every byte it wrote was put back: nothing of it stays
    Stopped,  // an ending signal stopped it between records: the first `records` of the entry
              // hold the new bytes, the rest were never written
    Dropped,  // found unfinished at a load with every byte as before: nothing was written
    Kept,     // found cut off at a load; the user chose to keep the record as it is
  };
  Kind kind = Kind::Done;
  std::size_t records = 0;  // Stopped: how many records, from the first, hold the new bytes
  bool operator==(const JournalMark&) const = default;
};

// An entry as the journal keeps it.
struct StoredEntry {
  std::uint64_t id = 0;  // unique in the image's journal, larger for a later entry
  JournalEntry entry;
  std::optional<JournalMark> mark;  // the last mark given; nothing: unfinished (or its mark was lost)
  bool operator==(const StoredEntry&) const = default;
};

// What appending an entry gave: its id, or why the journal could not take it (a sentence that
// names the journal's file and the reason; the image is written all the same).
using JournalAppend = std::variant<std::uint64_t, std::string>;
// Every entry the journal keeps for one image, oldest first; or why the journal cannot be read
// (a sentence naming its file and the reason). A journal that cannot be read is never replaced.
using JournalRead = std::variant<std::vector<StoredEntry>, std::string>;

class WriteJournal {
 public:
  virtual ~WriteJournal() = default;

  // Appends the entry and flushes it to the disk, before the image is written.
  virtual JournalAppend append(const JournalEntry& entry) = 0;

  // Marks how the entry's write ended. Not flushed: a mark lost in a crash is found again at
  // the next load, by comparing the record with the entry. Returns the error, or a cleared code.
  virtual std::error_code mark(std::uint64_t id, const JournalMark& mark) = 0;

  // The entries kept for the image at that absolute path (whatever file stands there now).
  virtual JournalRead entriesOf(const std::string& imagePath) = 0;
};

}  // namespace quillmoor
