/*
 * Lists the journalled writes of an image, takes them back, and tells of those that were cut off
 * part way. Each entry point gets the entries under journalPathOf(image) and compares them with
 * the image through a ReadRecord, so the same checks run on an open file, on a table in memory or
 * on planned bytes. Undo goes in two passes: it plans all steps against a simulated journal,
 * writing nothing if one cannot be planned, then commits them one transaction at a time, planning
 * each again from fresh reads. Results go to out and messages to err.
 */
#include "table_text/journal_commands.h"

#include <algorithm>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "editor/image_fault_text.h"
#include "editor/journal_text.h"
#include "image/field_names.h"
#include "image/journal_entries.h"
#include "image/record.h"
#include "image/texts.h"
#include "image/write_transaction.h"
#include "loading/image_loader.h"
#include "platform/ending_signals.h"
#include "text/utf8.h"

namespace quillmoor {

namespace {

void tell(std::ostream& err, const std::string& message) { err << "quillmoor: " << message << "\n" << std::flush; }

// The journal's entries of the image, or nothing (told).
std::optional<std::vector<StoredEntry>> entriesOf(const std::string& image, WriteJournal* journal, std::ostream& err) {
  // A null journal is an error here, since the command was asked for what the journal holds;
  // tellCutOffWrites returns without a word for one instead.
  if (journal == nullptr) {
    tell(err, "there is no journal of the image's writes: neither XDG_STATE_HOME nor HOME is an absolute path.");
    return std::nullopt;
  }
  JournalRead read = journal->entriesOf(journalPathOf(image));
  if (auto* problem = std::get_if<std::string>(&read)) {
    tell(err, *problem);
    return std::nullopt;
  }
  return std::move(std::get<std::vector<StoredEntry>>(read));
}

// The function returned keeps a reference to the file, so the File must outlive it. A failed read
// comes back as a CannotRead fault that carries the record's offset.
ReadRecord readFrom(const File& file) {
  return [&file](std::int32_t offset) -> std::variant<RecordBytes, ImageFault> {
    RecordBytes bytes{};
    if (const std::error_code error = file.readAt(byteOffset(offset, 1), bytes)) {
      ImageFault fault(ImageFault::Kind::CannotRead, error);
      fault.offset = offset;
      return fault;
    }
    return bytes;
  };
}

// The records of the table, kTableBytes from kTableOffset; a fault for bytes outside it.
ReadRecord readFromTable(std::span<const std::uint8_t> table) {
  return [table](std::int32_t offset) -> std::variant<RecordBytes, ImageFault> {
    // Reckoned in 64 bits, so that no offset found in a journal can overflow the subtraction or
    // the addition below. An offset of kTableOffset gives 0, and the last start accepted is
    // table.size() - kRecordSize.
    const std::int64_t at = std::int64_t{offset} - kTableOffset;
    if (at < 0 || at + kRecordSize > static_cast<std::int64_t>(table.size())) {
      ImageFault fault(ImageFault::Kind::CannotRead, make_error_code(FileError::EndsBeforeTheBytes));
      fault.offset = offset;
      return fault;
    }
    RecordBytes bytes{};
    std::copy_n(table.begin() + at, kRecordSize, bytes.begin());
    return bytes;
  };
}

// "save of the record at offset F8BB8": the entry's name without its article.
std::string bareName(const JournalEntry& entry) {
  std::string name = entryName(entry);
  return name.starts_with("the ") ? name.substr(4) : name;
}

// The pointer goes into the caller's entries and holds only while they stay in place. It is null
// when no entry has the id.
const StoredEntry* entryOfId(std::span<const StoredEntry> entries, std::uint64_t id) {
  for (const StoredEntry& entry : entries) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// What the entry's write came to, after its name: "" when it went through.
std::string howItEnded(std::span<const StoredEntry> entries, const StoredEntry& entry, const File* file) {
  // An undo or a repair that finished is looked for before the entry's own mark, because a write
  // marked done and later taken back would otherwise read as still in force. One without a Done
  // mark does not count: it may not have reached the image.
  for (const StoredEntry& later : entries) {
    const bool takesItBack = (later.entry.kind == JournalWrite::Undo || later.entry.kind == JournalWrite::Repair) &&
                             later.entry.takesBack == entry.id && later.mark &&
                             later.mark->kind == JournalMark::Kind::Done;
    if (takesItBack) return ", taken back at " + timeText(later.entry.time);
  }
  if (entry.mark) {
    switch (entry.mark->kind) {
      case JournalMark::Kind::Done:
        return "";
      case JournalMark::Kind::PutBack:
        return ", which failed and was put back: it changed nothing";
      case JournalMark::Kind::Stopped:
        return ", stopped by a signal after " + std::to_string(entry.mark->records) + " of its " +
               std::to_string(entry.entry.records.size()) + " records";
      case JournalMark::Kind::Dropped:
        return ", never written";
      case JournalMark::Kind::Kept:
        return ", cut off part way (kept as it was)";
    }
  }
  // With no mark, only the image's bytes can tell how the write ended. When there is no file to
  // look at, or the read fails, the text says just that the mark is absent and does not guess.
  if (file == nullptr) return ", not marked done";
  const std::variant<EntryInFile, ImageFault> found = entryInFile(entry, readFrom(*file));
  if (!std::holds_alternative<EntryInFile>(found)) return ", not marked done";
  switch (std::get<EntryInFile>(found).holds) {
    case EntryInFile::Holds::New:
      return "";
    case EntryInFile::Holds::Old:
      return ", never written";
    case EntryInFile::Holds::Mixed:
      break;
  }
  return ", cut off part way";
}

// The values a write changed in one record: the fields in the window's order, then the bytes no
// control shows.
std::vector<FieldChange> valuesChanged(const JournaledRecord& record) {
  const Record before(record.offset, record.before);
  const Record after(record.offset, record.after);
  std::vector<FieldChange> changes = fieldChanges(before, after);
  // Byte numbers run from 1 to kRecordSize. Only NotShown bytes are added here, as the bytes
  // behind the window's fields are left to fieldChanges.
  for (int k = 1; k <= kRecordSize; ++k) {
    if (recordByte(k).form == Form::NotShown && before.value(k) != after.value(k))
      changes.push_back({k, before.value(k), after.value(k)});
  }
  return changes;
}

// "Record 5 at offset F8BE7", or the file offset of a window outside the table.
std::string recordTitle(std::int32_t offset) {
  if (const std::optional<int> record = recordAtOffset(offset))
    return "Record " + std::to_string(*record) + " at offset " + offsetText(*record);
  return "Bytes from offset " + hexText(static_cast<std::uint32_t>(offset));
}

}  // namespace

int runHistory(const std::string& image, WriteJournal* journal, std::ostream& out, std::ostream& err) {
  const std::optional<std::vector<StoredEntry>> entries = entriesOf(image, journal, err);
  if (!entries) return 1;
  const std::string shown = quotedName(image);
  if (entries->empty()) {
    out << "No write of " << shown << " is in its journal.\n" << std::flush;
    return out ? 0 : 1;
  }
  std::variant<ImageTable, ImageFault> read = readImageTable(image);
  // Points into `read`, which must therefore live until the loop is done. An image that cannot be
  // read does not stop the listing: the pointer is null, and only the entries without a mark lose
  // their outcome.
  const File* file = std::holds_alternative<ImageTable>(read) ? &std::get<ImageTable>(read).file : nullptr;
  std::string text;
  // Newest write first, the reverse of the order the entries are held in.
  for (auto entry = entries->rbegin(); entry != entries->rend(); ++entry) {
    text += timeText(entry->entry.time) + "  " + bareName(entry->entry);
    if (entry->entry.takesBack) {
      // The write taken back may not be among the entries; the line then goes without its
      // parenthesis.
      if (const StoredEntry* target = entryOfId(*entries, *entry->entry.takesBack)) {
        text += " (" + bareName(target->entry) + " at " + timeText(target->entry.time) + ")";
      }
    }
    text += howItEnded(*entries, *entry, file) + "\n";
    // The fields of a lone record stand two spaces in, with no title. Those of several records
    // stand four in, each group under its record's title.
    const bool several = entry->entry.records.size() > 1;
    for (const JournaledRecord& record : entry->entry.records) {
      if (several) text += "  " + recordTitle(record.offset) + ":\n";
      for (const FieldChange& change : valuesChanged(record)) {
        text += std::string(several ? "    " : "  ") + nameOfByte(change.k) + ": " + valueText(change.k, change.before) +
                " -> " + valueText(change.k, change.after) + "\n";
      }
    }
  }
  out << text << std::flush;
  // Looked at after the flush, so that output that could not be written gives status 1.
  if (out) return 0;
  tell(err, "write error");
  return 1;
}

// Planning is all or nothing, but writing is not: when a later step fails or a signal stops the
// run, the steps committed before it stay taken back, and the status tells of the failure. With
// steps 0 nothing is planned or written.
int runUndo(const std::string& image, std::size_t steps, bool force, WriteJournal* journal, const FileFaults* faults,
            std::ostream& out, std::ostream& err) {
  const std::string shown = quotedName(image);
  std::optional<std::vector<StoredEntry>> entries = entriesOf(image, journal, err);
  if (!entries) return 1;
  std::variant<ImageTable, ImageFault> read = readImageTable(image);
  if (const auto* fault = std::get_if<ImageFault>(&read)) {
    tell(err, toldOf(*fault, shown) + " Nothing was taken back.");
    return 1;
  }
  const ImageTable& table = std::get<ImageTable>(read);

  // Every step planned first, against the image as the steps before it leave it.
  std::map<std::int32_t, RecordBytes> written;  // the records the planned steps change
  const ReadRecord fileRead = readFrom(table.file);
  // Shows a step the bytes that the steps before it would leave. If one write took a record from A
  // to B and the next from B to C, the first step plans C back to B and stores B in `written`; the
  // second step then finds B, and not the C still in the file, so it reports no change by others.
  const ReadRecord planned = [&](std::int32_t offset) -> std::variant<RecordBytes, ImageFault> {
    if (const auto found = written.find(offset); found != written.end()) return found->second;
    return fileRead(offset);
  };
  std::vector<StoredEntry> simulated = *entries;
  std::vector<std::uint64_t> toTakeBack;
  std::string changedLines;
  for (std::size_t step = 0; step < steps; ++step) {
    const std::optional<std::size_t> last = lastToTakeBack(simulated);
    // Asking for 3 writes when 2 are left fails at step 2 with "only 2 of the 3", and not even
    // those 2 are taken back.
    if (!last) {
      tell(err, (step == 0 ? "no write of " + shown + " is left to take back"
                           : "only " + std::to_string(step) + " of the " + std::to_string(steps) + " writes asked for are left to take back in " + shown) +
                    "; nothing was written.");
      return 1;
    }
    const StoredEntry entry = simulated[*last];
    std::variant<TakeBack, ImageFault> plan = planTakeBack(entry, planned);
    if (const auto* fault = std::get_if<ImageFault>(&plan)) {
      tell(err, toldOf(*fault, shown) + " Nothing was taken back.");
      return 1;
    }
    const TakeBack& takeBack = std::get<TakeBack>(plan);
    // Changed fields are gathered over all the steps before anything is refused, so that the user
    // sees the whole list at once. With force the list is not printed.
    for (const auto& [offset, fields] : takeBack.changedSince) {
      for (const FieldNow& field : fields) {
        changedLines += shown + ": the " + recordAt(offset) + ": " + nameOfByte(field.k) + ": " +
                        valueText(field.k, field.written) + " written by " + bareName(entry.entry) + " at " +
                        timeText(entry.entry.time) + ", now " + valueText(field.k, field.now) + "\n";
      }
    }
    for (const PlannedWrite& write : takeBack.writes) written[write.offset] = write.after;
    toTakeBack.push_back(entry.id);
    // A made-up undo, marked done, goes into the copy of the entries so that lastToTakeBack passes
    // over the write just planned at the next step. It is never put into the journal itself.
    StoredEntry undo;
    undo.entry.kind = JournalWrite::Undo;
    undo.entry.takesBack = entry.id;
    undo.mark = JournalMark{JournalMark::Kind::Done};
    simulated.push_back(undo);
  }
  if (!changedLines.empty() && !force) {
    err << changedLines;
    tell(err, "another program or a later write changed these fields since; nothing was written to " + shown +
                  ". Give --force to take the writes back over these changes.");
    return 1;
  }

  // The steps written one after another, each looked at again right before it is written.
  blockEndingSignals();
  // With the ending signals blocked, every return from here on goes through releaseEndingSignals;
  // a return added below must do the same.
  std::size_t done = 0;
  for (const std::uint64_t id : toTakeBack) {
    // Looked at between steps, so that a signal stops the run with whole writes taken back. One
    // that arrives during a commit shows as outcome.stopped instead.
    if (endingSignalPending()) {
      tell(err, "stopped by a signal after " + std::to_string(done) + " of the " + std::to_string(toTakeBack.size()) +
                    " writes to take back.");
      return releaseEndingSignals(1);
    }
    const StoredEntry& entry = *entryOfId(*entries, id);
    // Each step has a transaction of its own, opened with the identity of the file that the plan
    // was made from, not just its path.
    std::variant<WriteTransaction, ImageFault> opened =
        WriteTransaction::open(image, table.file.identity(), faults, journal);
    if (const auto* fault = std::get_if<ImageFault>(&opened)) {
      tell(err, toldOf(*fault, shown) + " " + bareName(entry.entry) + " was not taken back.");
      return releaseEndingSignals(1);
    }
    WriteTransaction& transaction = std::get<WriteTransaction>(opened);
    // Planned again from the transaction's own reads, since the file may have changed after the
    // first pass. No overlay is needed now: the steps before this one are already in the file.
    std::variant<TakeBack, ImageFault> plan =
        planTakeBack(entry, [&transaction](std::int32_t offset) { return transaction.read(offset); });
    if (const auto* fault = std::get_if<ImageFault>(&plan)) {
      tell(err, toldOf(*fault, shown) + " " + capitalised(bareName(entry.entry)) + " was not taken back.");
      return releaseEndingSignals(1);
    }
    TakeBack& takeBack = std::get<TakeBack>(plan);
    // Without force, the first pass has returned if it found any changed field, so one found here
    // was changed in between.
    if (!takeBack.changedSince.empty() && !force && changedLines.empty()) {
      tell(err, "another program changed " + shown + " since the undo looked at it; " + bareName(entry.entry) +
                    " was not taken back.");
      return releaseEndingSignals(1);
    }
    // No writes means the records already hold what the undo would put back. The first record is
    // then written over with its own bytes, before and after alike, so that commit still has a
    // write to make as the undo of this entry. This relies on an entry having at least one record.
    if (takeBack.writes.empty()) {
      const std::int32_t offset = entry.entry.records.front().offset;
      std::variant<RecordBytes, ImageFault> now = transaction.read(offset);
      if (const auto* fault = std::get_if<ImageFault>(&now)) {
        tell(err, toldOf(*fault, shown) + " " + capitalised(bareName(entry.entry)) + " was not taken back.");
        return releaseEndingSignals(1);
      }
      takeBack.writes.push_back({offset, std::get<RecordBytes>(now), std::get<RecordBytes>(now), {}});
    }
    const WriteOutcome outcome = transaction.commit(takeBack.writes, JournalWrite::Undo, entry.id, true);
    // Told without ending the step: the undo itself may have gone through.
    if (!outcome.journalProblem.empty()) tell(err, "the undo cannot be taken back in its turn: " + outcome.journalProblem);
    // A failed flush is kept apart because the bytes were written: the step is first reported as
    // taken back, then the doubt about the disk is told, and the run ends with status 1 before the
    // next step. Any other fault means the write was not taken back.
    if (outcome.fault && outcome.fault->kind != ImageFault::Kind::CannotFlush) {
      std::string told = toldOf(*outcome.fault, shown) + " " + capitalised(bareName(entry.entry)) + " was not taken back.";
      for (const RecordOutcome& record : outcome.records) {
        // Records that the commit did not get to are left out of the message.
        if (record.reached) told += " The " + recordAt(record.write.offset) + ": " + whatTheRecordHolds(record);
      }
      tell(err, told);
      return releaseEndingSignals(1);
    }
    if (outcome.stopped) {
      tell(err, "stopped by a signal part way through " + bareName(entry.entry) + ": the first " +
                    std::to_string(outcome.stoppedAt) + " of its records are back as they were.");
      return releaseEndingSignals(1);
    }
    out << "Took back the " << bareName(entry.entry) << " of " << shown << " at " << timeText(entry.entry.time)
        << ".\n"
        << std::flush;
    if (outcome.fault) {
      tell(err, shown + " could not be flushed to the disk: " + outcome.fault->error.message() + ". It may not be saved.");
      return releaseEndingSignals(1);
    }
    ++done;
  }
  // Status 1 here means that the report could not be written to out, although all the steps were
  // taken back.
  return releaseEndingSignals(out ? 0 : 1);
}

// Settles the unfinished entries against the table already in memory, without opening the image.
// An entry whose outcome is plain gets its mark; one that is part old and part new is only told to
// the user and left unmarked, so that undo can still deal with it.
void tellCutOffWrites(const std::string& image, const std::string& shownName, std::span<const std::uint8_t> table,
                      WriteJournal* journal, std::ostream& err) {
  if (journal == nullptr) return;
  JournalRead read = journal->entriesOf(journalPathOf(image));
  if (auto* problem = std::get_if<std::string>(&read)) {
    tell(err, "the writes of " + shownName + " cannot be taken back: " + *problem);
    return;
  }
  for (const StoredEntry* entry : unfinishedEntries(std::get<std::vector<StoredEntry>>(read))) {
    const std::variant<EntryInFile, ImageFault> found = entryInFile(*entry, readFromTable(table));
    if (!std::holds_alternative<EntryInFile>(found)) continue;  // bytes outside the table: the window looks
    const EntryInFile& holds = std::get<EntryInFile>(found);
    // All the new bytes are there: the write went through and only its mark was not made.
    if (holds.holds == EntryInFile::Holds::New) {
      journal->mark(entry->id, {JournalMark::Kind::Done});
    } else if (holds.holds == EntryInFile::Holds::Old) {
      // All the old bytes are there, so the write changed nothing and there is nothing to take
      // back.
      journal->mark(entry->id, {JournalMark::Kind::Dropped});
    } else {
      const bool several = entry->entry.records.size() > 1;
      err << "quillmoor: " << capitalised(entryName(entry->entry)) << " of " << shownName << " at "
          << timeText(entry->entry.time) << " was cut off part way:\n"
          << cutOffLines(holds, several) << "quillmoor: 'quillmoor undo' puts "
          << (several ? "these records back as they were" : "the record back as it was") << " before it.\n"
          << std::flush;
    }
  }
}

}  // namespace quillmoor
