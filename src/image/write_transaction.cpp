/*
 * Writes planned byte changes into the image's records and reports what each changed byte holds
 * afterwards. open checks the file, read gives a record's present bytes, and commit journals the
 * plan, then checks and writes record after record. The RecordOutcome of each record carries the
 * state: writeRecord marks bytes New as they reach the file, and after a fault rollBack turns them
 * into Old, Other, Unknown or Gone as far as it can. The journal's mark comes last, because it
 * rests on those states and on the flush.
 */
#include "image/write_transaction.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

namespace quillmoor {

// Works on a sorted copy, so neither order nor duplicates matter: 5, 3, 4, 9, 4 gives the runs
// 3..5 and 9..9.
std::vector<ByteRun> runsOf(std::span<const int> bytes) {
  std::vector<int> sorted(bytes.begin(), bytes.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<ByteRun> runs;
  for (const int k : sorted) {
    if (!runs.empty() && runs.back().last + 1 == k) {
      runs.back().last = k;
    } else if (runs.empty() || runs.back().last != k) {
      // A duplicate of the run's last byte fails both conditions and adds nothing.
      runs.push_back({k, k});
    }
  }
  return runs;
}

std::string journalPathOf(const std::string& path) {
  // Most paths are absolute and plain already (the dialog's are): no filesystem::path then.
  const bool plain = path.starts_with('/') && path.find("//") == std::string::npos &&
                     path.find("/./") == std::string::npos && path.find("/../") == std::string::npos &&
                     !path.ends_with("/.") && !path.ends_with("/..");
  if (plain) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // When the working directory cannot be had, the path is normalised as given and may stay
  // relative.
  return (error ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

bool RecordOutcome::changes(int k) const {
  const auto at = static_cast<std::size_t>(k - 1);
  // A byte can be written without being changed, when its new value equals the old, and can differ
  // in `after` without being written, when it is not listed. Neither counts.
  return write.before[at] != write.after[at] && std::find(write.bytes.begin(), write.bytes.end(), k) != write.bytes.end();
}

std::vector<int> RecordOutcome::bytesHolding(ByteHolds held) const {
  std::vector<int> bytes;
  for (int k = 1; k <= kRecordSize; ++k) {
    if (changes(k) && holds[static_cast<std::size_t>(k - 1)] == held) bytes.push_back(k);
  }
  return bytes;
}

bool RecordOutcome::allHold(ByteHolds held) const {
  for (int k = 1; k <= kRecordSize; ++k) {
    if (changes(k) && holds[static_cast<std::size_t>(k - 1)] != held) return false;
  }
  return true;
}

bool WriteOutcome::anyByteChanged() const {
  // Other and Gone do not count: what the file holds there is another program's doing, not this
  // write's.
  return std::any_of(records.begin(), records.end(), [](const RecordOutcome& record) {
    return !record.bytesHolding(ByteHolds::New).empty() || !record.bytesHolding(ByteHolds::Unknown).empty();
  });
}

std::variant<WriteTransaction, ImageFault> WriteTransaction::open(const std::string& path,
                                                                  const FileIdentity& expected,
                                                                  const FileFaults* faults, WriteJournal* journal) {
  File file;
  file.setFaults(faults);
  if (const std::error_code error = file.open(path, File::Access::ReadWrite)) {
    return ImageFault{ImageFault::Kind::CannotOpenToWrite, error};
  }
  if (std::optional<ImageFault> tooShort = tooShortForTheTable(file.lengthAtOpen())) return *tooShort;
  // The identity is that of the file now open, so the check holds for the very file that the later
  // reads and writes use.
  if (file.identity() != expected) return ImageFault{ImageFault::Kind::Replaced};
  // Without a journal the path stays as given, since commit uses it for nothing but the journal's
  // entry.
  return WriteTransaction(std::move(file), journal != nullptr ? journalPathOf(path) : path, journal);
}

std::variant<RecordBytes, ImageFault> WriteTransaction::read(std::int32_t offset) {
  // Cleared first, so that a failed read leaves no older bytes which commit could take for fresh
  // ones.
  m_justRead.reset();
  RecordBytes bytes{};
  if (const std::error_code error = m_file.readAt(byteOffset(offset, 1), bytes)) {
    ImageFault fault{ImageFault::Kind::CannotRead, error};
    fault.offset = offset;
    return fault;
  }
  m_justRead.emplace(offset, bytes);
  return bytes;
}

std::optional<ImageFault> WriteTransaction::writeRecord(RecordOutcome& record) {
  const PlannedWrite& write = record.write;
  const auto fault = [&write](ImageFault::Kind kind, std::error_code error, ByteRun run) {
    ImageFault found{kind, error};
    found.offset = write.offset;
    found.run = run;
    return found;
  };
  bool first = true;
  for (const ByteRun run : runsOf(write.bytes)) {
    // The length as it is just before the call: a file that another program cut since gets no
    // write that would make it longer again. Before the first run, the record's whole read was
    // the call just before: the file held all of it then.
    if (!std::exchange(first, false)) {
      std::int64_t length = 0;
      if (const std::error_code error = m_file.length(length)) return fault(ImageFault::Kind::CannotMeasure, error, run);
      // byteOffset is 0-based, so the length must be greater than it. For record 0 and a run
      // ending at +17 the last byte is at 1018790, and the file needs 1018791 bytes.
      if (length <= byteOffset(write.offset, run.last)) {
        ImageFault cut = fault(ImageFault::Kind::CutShort, {}, run);
        cut.length = length;
        return cut;
      }
    }
    // Byte +k sits at index k - 1: the run 3..5 starts at index 2 and takes 3 bytes.
    const auto from = static_cast<std::size_t>(run.first - 1);
    const auto count = static_cast<std::size_t>(run.last - run.first + 1);
    std::size_t written = 0;
    const std::error_code error = m_file.writeAt(byteOffset(write.offset, run.first),
                                                 std::span<const std::uint8_t>(write.after).subspan(from, count), &written);
    // What a short write wrote before a failure counts as written.
    if (written > 0) record.reached = true;
    // Runs before the error is looked at, so a short write is recorded too: 2 bytes written of the
    // run 3..5 mark +3 and +4 as New, and rollBack finds them by that mark.
    for (std::size_t i = 0; i < written; ++i) {
      const int k = run.first + static_cast<int>(i);
      if (record.changes(k)) record.holds[static_cast<std::size_t>(k - 1)] = ByteHolds::New;
    }
    if (error) return fault(ImageFault::Kind::CannotWrite, error, run);
  }
  return std::nullopt;
}

void WriteTransaction::rollBack(RecordOutcome& record) {
  // Only bytes marked New are touched. A record that the commit never reached has none and costs
  // no file call.
  const std::vector<int> ours = record.bytesHolding(ByteHolds::New);
  if (ours.empty()) return;
  const PlannedWrite& write = record.write;
  const auto mark = [&record](int k, ByteHolds held) { record.holds[static_cast<std::size_t>(k - 1)] = held; };
  // Each byte is read before it is put back: one that no longer holds what was written was
  // changed by another program meanwhile, and stays as it is.
  std::int64_t length = 0;
  RecordBytes now{};
  std::int64_t held = 0;  // how many of the record's bytes, from +1 on, the file holds
  // An error code is true when it holds an error, so `readable` means that the length was
  // obtained.
  bool readable = !m_file.length(length);
  if (readable) {
    // A file that ends 5 bytes into the record gives 5: bytes +1 to +5 are read and compared, and
    // later ones are Gone. One that ends before the record gives 0, and the read is skipped.
    held = std::clamp<std::int64_t>(length - write.offset, 0, kRecordSize);
    readable = held == 0 || !m_file.readAt(byteOffset(write.offset, 1),
                                           std::span<std::uint8_t>(now).first(static_cast<std::size_t>(held)));
  }
  std::vector<int> toPutBack;
  for (const int k : ours) {
    const auto at = static_cast<std::size_t>(k - 1);
    if (!readable) {
      mark(k, ByteHolds::Unknown);
    } else if (k > held) {
      mark(k, ByteHolds::Gone);
    } else if (now[at] == write.after[at]) {
      toPutBack.push_back(k);
    } else {
      // Another program may have restored the old value itself, which leaves nothing to put back.
      mark(k, now[at] == write.before[at] ? ByteHolds::Old : ByteHolds::Other);
    }
  }
  // A byte read back as written and not put back holds the new value: a write call that fails
  // writes nothing. No put-back grows a file cut since the read.
  const std::vector<ByteRun> runs = runsOf(toPutBack);
  // Runs go back in the reverse of the order in which they were written.
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    std::int64_t lengthNow = 0;
    if (m_file.length(lengthNow) || lengthNow <= byteOffset(write.offset, run->last)) {
      for (int k = run->first; k <= run->last; ++k) mark(k, ByteHolds::Unknown);
      continue;
    }
    const auto from = static_cast<std::size_t>(run->first - 1);
    const auto count = static_cast<std::size_t>(run->last - run->first + 1);
    std::size_t written = 0;
    // The error itself is not kept. Bytes past `written` stay marked New, and commit learns of
    // them through anyByteChanged.
    m_file.writeAt(byteOffset(write.offset, run->first), std::span<const std::uint8_t>(write.before).subspan(from, count),
                   &written);
    for (int k = run->first; k < run->first + static_cast<int>(written); ++k) mark(k, ByteHolds::Old);
  }
}

void WriteTransaction::rollBack(std::span<RecordOutcome> records) {
  for (auto record = records.rbegin(); record != records.rend(); ++record) rollBack(*record);
}

WriteOutcome WriteTransaction::commit(std::span<const PlannedWrite> writes, JournalWrite kind,
                                      std::optional<std::uint64_t> takesBack, bool stopOnEndingSignal) {
  WriteOutcome outcome;
  // Outcome records share their index with `writes`, and each starts with every byte Old.
  for (const PlannedWrite& write : writes) outcome.records.push_back({write});
  // An empty plan counts as written, with no journal entry and no flush.
  if (writes.empty()) return outcome;

  if (m_journal != nullptr) {
    JournalEntry entry;
    entry.kind = kind;
    entry.imagePath = m_path;
    entry.identity = m_file.identity();
    entry.time = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                     .count();
    entry.takesBack = takesBack;
    // Both whole records go in, not just the bytes to be written, so that an entry can be compared
    // with a record as read from the file.
    for (const PlannedWrite& write : writes) entry.records.push_back({write.offset, write.before, write.after});
    m_justRead.reset();  // the journal's flush may take long
    JournalAppend appended = m_journal->append(entry);
    if (const auto* id = std::get_if<std::uint64_t>(&appended)) {
      outcome.journalId = *id;
    } else {
      // The write goes on without an id, and the marks further down are then skipped.
      outcome.journalProblem = std::move(std::get<std::string>(appended));
    }
  }

  // Declared outside the loop because the roll-back needs to know which record the fault struck.
  std::size_t next = 0;
  for (; next < writes.size(); ++next) {
    // Asked before each record, the first included, and not within one, so a stop leaves no record
    // half written. At index 0 nothing is written at all.
    if (stopOnEndingSignal && endingSignalPending()) {
      outcome.stopped = true;
      outcome.stoppedAt = next;
      break;
    }
    RecordOutcome& record = outcome.records[next];
    // This can hold for the first record only, and only without a journal, since the append above
    // clears the remembered read.
    const bool justRead = m_justRead && m_justRead->first == record.write.offset;
    std::variant<RecordBytes, ImageFault> now = justRead ? m_justRead->second : read(record.write.offset);
    // read has just filled this again. It must go before the write, which makes the remembered
    // bytes stale.
    m_justRead.reset();
    if (auto* fault = std::get_if<ImageFault>(&now)) {
      outcome.fault = *fault;
      break;
    }
    // All 17 bytes are compared, also those not to be written: `after` was worked out from the
    // whole record.
    if (std::get<RecordBytes>(now) != record.write.before) {
      ImageFault changed{ImageFault::Kind::Changed};
      changed.offset = record.write.offset;
      outcome.fault = changed;
      break;
    }
    if (std::optional<ImageFault> fault = writeRecord(record)) {
      outcome.fault = *fault;
      break;
    }
  }
  const bool reached =
      std::any_of(outcome.records.begin(), outcome.records.end(), [](const RecordOutcome& r) { return r.reached; });

  if (outcome.fault) {
    // Includes the record at `next`, which may be partly written; those after it were never
    // reached. A fault always leaves the loop by a break, so `next` is a valid index here.
    rollBack(std::span(outcome.records).first(next + 1));
    // Needed only when a write call put bytes into the file; a fault before that leaves nothing to
    // flush.
    if (reached) outcome.putBackFlushError = m_file.flush();
    // A write that left bytes of its own, or whose put-back may not be on the disk, stays
    // unfinished in the journal: the next load compares the record with the entry.
    if (outcome.journalId && !outcome.anyByteChanged() && !outcome.putBackFlushError) {
      m_journal->mark(*outcome.journalId, {JournalMark::Kind::PutBack});
    }
    return outcome;
  }
  // Also covers a stop by signal, whose finished records must be on the disk before the mark says
  // so. When this fails nothing is rolled back, and the entry stays without a mark.
  if (const std::error_code error = m_file.flush()) {
    outcome.fault = ImageFault{ImageFault::Kind::CannotFlush, error};
    return outcome;
  }
  if (outcome.journalId) {
    // A stop before index 2 of five records gives Stopped with 2: the first two hold their new
    // bytes. The mark's own error does not change the outcome, as the image is already flushed.
    m_journal->mark(*outcome.journalId, outcome.stopped ? JournalMark{JournalMark::Kind::Stopped, outcome.stoppedAt}
                                                        : JournalMark{JournalMark::Kind::Done});
  }
  return outcome;
}

}  // namespace quillmoor
