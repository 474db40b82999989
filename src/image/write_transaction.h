// The one way the image is written: the window's save, the import, an undo and a merge each
// write through a WriteTransaction. Its steps, in order:
//  1. open the path for reading and writing, never creating or truncating the file, and check
//     that it is the file the caller read (device, inode) and that it still holds the table;
//  2. read the records as they are now (read), for the caller to compare with what its user saw
//     (RecordDraft::mergedWith, field by field) and to work out what to write;
//  3. commit: the journal's entry appended and flushed; each record read again right before its
//     first write (unless the caller's read was the last call before it) and written only when
//     it still holds what the caller worked from; its bytes written one call a run of adjacent
//     bytes, no run past the file's length as it is just before that run's call (for the first
//     run, the read of the whole record just before it shows the file long enough); then the
//     flush, and the entry marked done;
//  4. on a failure, roll back: every byte that this transaction wrote, a short write's included,
//     is read again and put back from what the file held before, unless it no longer holds what
//     was written (another program changed it meanwhile: it is left as it is); then the flush.
// It returns facts (which bytes hold what, which fault, which change by another program); the
// save and the import word them for their users.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "image/file.h"
#include "image/image_fault.h"
#include "image/table_geometry.h"
#include "image/write_journal.h"

namespace quillmoor {

// The runs that the bytes (+k, in any order) make, from the record's first byte on.
std::vector<ByteRun> runsOf(std::span<const int> bytes);

// The absolute path of a path as the journal names the image: a relative path taken from the
// working directory, "." and ".." taken out lexically (symbolic links kept).
std::string journalPathOf(const std::string& path);

// What a transaction is to write into one record.
struct PlannedWrite {
  std::int32_t offset = 0;
  RecordBytes before{};    // what the record held when the caller worked out `after` (read)
  RecordBytes after{};     // what it is to hold
  std::vector<int> bytes;  // the bytes +k written, in any order: one write call a run of them
  bool operator==(const PlannedWrite&) const = default;
};

// What a byte that the write changes (before and after differ) holds once the transaction ends.
enum class ByteHolds {
  Old,      // what it held before: never written, or put back
  New,      // what the write put there
  Other,    // another program wrote it after this write: left as it was found
  Unknown,  // written, and it could not be read back (or its length taken) for the put-back: old or new
  Gone,     // the file was cut before it
};

struct RecordOutcome {
  PlannedWrite write;
  std::array<ByteHolds, kRecordSize> holds{};  // byte +k at index k - 1; Old for bytes the write does not change
  bool reached = false;                        // a write call reached the record

  // Whether byte +k is one that the write changes: one of its bytes, to another value.
  bool changes(int k) const;
  // The changed bytes that hold this.
  std::vector<int> bytesHolding(ByteHolds held) const;
  // Every changed byte holds this (true for a write that changes nothing).
  bool allHold(ByteHolds held) const;
};

struct WriteOutcome {
  // What stopped the transaction, or nothing: every record written (`stopped` aside) and flushed.
  // A CannotFlush fault after every record was written leaves them written.
  std::optional<ImageFault> fault;
  // An ending signal stopped it between two records: the records before `stoppedAt` are
  // written and flushed, the rest were never written.
  bool stopped = false;
  std::size_t stoppedAt = 0;
  std::vector<RecordOutcome> records;  // each planned record, in the order given
  // After a roll-back: the flush of the bytes put back failed with this.
  std::error_code putBackFlushError;
  // Why the journal could not take the entry (empty: it did, or there is no journal).
  std::string journalProblem;
  std::optional<std::uint64_t> journalId;

  // Whether every record holds all of its new bytes (and the flush went through).
  bool written() const { return !fault && !stopped; }
  // Whether any byte of the image holds another value than before the transaction, as far as
  // it knows: a byte New or Unknown.
  bool anyByteChanged() const;
};

class WriteTransaction {
 public:
  // Steps 1: opens the file at `path` (as the user names it, for nothing but the journal's
  // entry, journalPathOf) for reading and writing, never creating or truncating it; refuses,
  // with the fault, a path that cannot be opened, a file too short for the table, and a file
  // other than `expected` (Replaced), in this order. `faults` and `journal` may be nullptr; both must outlive the
  // transaction.
  static std::variant<WriteTransaction, ImageFault> open(const std::string& path, const FileIdentity& expected,
                                                         const FileFaults* faults, WriteJournal* journal);

  // The file the transaction opened.
  const FileIdentity& identity() const { return m_file.identity(); }

  // Step 2: the record's bytes as the file holds them now, through the transaction's open; or
  // the CannotRead fault.
  std::variant<RecordBytes, ImageFault> read(std::int32_t offset);

  // Steps 3 and 4, for the records in the order given (each `before` what read gave). With
  // `stopOnEndingSignal`, an ending signal pending between two records stops the transaction
  // there (see WriteOutcome::stopped). `kind` and `takesBack` go into the journal's entry.
  WriteOutcome commit(std::span<const PlannedWrite> writes, JournalWrite kind,
                      std::optional<std::uint64_t> takesBack = std::nullopt, bool stopOnEndingSignal = false);

 private:
  WriteTransaction(File file, std::string path, WriteJournal* journal)
      : m_file(std::move(file)), m_path(std::move(path)), m_journal(journal) {}

  // Writes the planned record's bytes, run by run, right after the record was read whole; the
  // fault that stopped it, or nothing.
  std::optional<ImageFault> writeRecord(RecordOutcome& record);
  // Puts back what the records written hold of this transaction's bytes, latest first.
  void rollBack(std::span<RecordOutcome> records);
  void rollBack(RecordOutcome& record);

  File m_file;
  std::string m_path;  // journalPathOf the path opened
  WriteJournal* m_journal;
  // The record that the last call on the file read, when no other call came after it: read
  // right before the commit, it need not be read again.
  std::optional<std::pair<std::int32_t, RecordBytes>> m_justRead;
};

}  // namespace quillmoor
