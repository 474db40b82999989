/*
 * Takes journaled writes back: the newest one when the user asks, and, after a load, those cut off
 * part way. Both paths read the journal's entries first, compare an entry with the bytes now in
 * the file, ask where the answer matters, and write the earlier values through a write transaction
 * that is given the entry's id. The plan for a write is made through the same transaction that
 * commits it. The Undo item is set again from the journal afterwards, since writes and marks can
 * change which entry is next.
 */
#include "editor/undo.h"

#include <string>
#include <variant>
#include <vector>

#include "editor/image_fault_text.h"
#include "editor/journal_text.h"
#include "editor/main_window.h"
#include "editor/record_display.h"
#include "image/field_names.h"
#include "image/journal_entries.h"
#include "image/open_image.h"
#include "image/write_journal.h"
#include "image/write_transaction.h"
#include "window_model/message_boxes.h"

namespace quillmoor {

namespace {

// The image's entries, or nothing (told when `messages`) when there is no journal or it cannot be read.
std::optional<std::vector<StoredEntry>> entriesOf(const OpenImage& image, MessageBoxes* messages) {
  WriteJournal* journal = image.journal();
  // A missing journal or a closed image gives nothing without a word, even with `messages`; only a
  // failed read is told.
  if (journal == nullptr || !image.isOpen()) return std::nullopt;
  JournalRead read = journal->entriesOf(journalPathOf(image.path()));
  if (auto* problem = std::get_if<std::string>(&read)) {
    if (messages != nullptr) messages->tell("The saves of " + image.path() + " cannot be taken back: " + *problem);
    return std::nullopt;
  }
  return std::move(std::get<std::vector<StoredEntry>>(read));
}

// The function returned holds a reference, so it must not outlive the transaction. Reading through
// it bases the plan on the same open file that the commit then writes.
ReadRecord readThrough(WriteTransaction& transaction) {
  return [&transaction](std::int32_t offset) { return transaction.read(offset); };
}

// What the user is told of a write that did not go through: the fault and what each record
// holds.
std::string toldOfFailure(const WriteOutcome& outcome, const std::string& path) {
  // The outcome must carry a fault: it is dereferenced here without a test.
  std::string told = toldOf(*outcome.fault, path);
  bool reached = false;
  for (const RecordOutcome& record : outcome.records) {
    if (!record.reached) continue;
    reached = true;
    // Several records get a line each, headed by their offset; a single one carries on the
    // sentence after a space.
    told += (outcome.records.size() > 1 ? "\nThe " + recordAt(record.write.offset) + ": " : std::string(" ")) +
            whatTheRecordHolds(record);
  }
  if (!reached) told += " Nothing was written.";
  if (outcome.putBackFlushError)
    told += " The bytes put back could not be flushed to the disk: " + outcome.putBackFlushError.message() + ".";
  return told;
}

// Shows the record at the offset: followed field by field when it is the one shown, picked
// otherwise.
void showRestored(MainWindow& window, const OpenImage& image, std::int32_t offset, MessageBoxes& messages) {
  const std::optional<int> record = recordAtOffset(offset);
  if (!record) return;
  if (window.shownRecord() && window.shownRecord()->offset() == offset) {
    showRecordAgain(window, image, messages);
  } else if (static_cast<std::size_t>(*record) < window.recordSelector.entries().size()) {
    // The size test above matters because setPosition throws on an index past the list. It also
    // runs the selector's Click handling before it returns.
    window.recordSelector.setPosition(*record);
  }
}

}  // namespace

void updateUndo(MainWindow& window, const OpenImage& image) {
  // No message boxes are passed, so a journal that cannot be read only leaves the item disabled.
  const std::optional<std::vector<StoredEntry>> entries = entriesOf(image, nullptr);
  window.undoItem.setEnabled(entries && lastToTakeBack(*entries).has_value());
}

void undoLastSave(MainWindow& window, OpenImage& image, MessageBoxes& messages, const FollowReplacedImage& follow) {
  const std::optional<std::vector<StoredEntry>> entries = entriesOf(image, &messages);
  const std::optional<std::size_t> last = entries ? lastToTakeBack(*entries) : std::nullopt;
  if (!last) {
    if (entries) messages.tell("No save of " + image.path() + " is left to take back.");
    updateUndo(window, image);
    return;
  }
  // Refers into `entries`, which is read once and kept for the whole loop: a further round reads
  // the file again, not the journal.
  const StoredEntry& entry = (*entries)[*last];
  const std::string name = entryName(entry.entry);
  const bool several = entry.entry.records.size() > 1;
  std::vector<std::pair<std::int32_t, std::vector<FieldNow>>> asked;
  // One count for followed replacements and for commits beaten by another program's change: after
  // 3 follows, 5 retries are left of the 8.
  int looks = 0;
  bool replaced = false;
  for (;;) {
    // The transaction lives for one round, so each `continue` drops it and the next look goes
    // through a fresh open.
    std::optional<WriteTransaction> opened =
        openFollowingReplacements(image, messages, follow, "Nothing was taken back.", looks, replaced);
    if (!opened) return;
    WriteTransaction& transaction = *opened;
    std::variant<TakeBack, ImageFault> planned = planTakeBack(entry, readThrough(transaction));
    if (const auto* fault = std::get_if<ImageFault>(&planned)) {
      messages.tell(toldOf(*fault, image.path()) + " Nothing was taken back.");
      return;
    }
    TakeBack& plan = std::get<TakeBack>(planned);
    // `asked` holds the changes the user last said Yes to. If field A changed, the first round
    // asks and stores A; the second finds A alone again and goes on to the write. Had B changed
    // meanwhile, the lists would differ and the question would come back with "again".
    if (!plan.changedSince.empty() && plan.changedSince != asked) {
      // Never written over without the user's word: another program's change, or a later save's.
      const MessageAnswer answer = messages.show(MessageRequest{
          "Since " + name + " of " + image.path() + " at " + timeText(entry.entry.time) +
              ", another program or a later save changed" + (asked.empty() ? "" : " again") + ":\n" +
              changedSinceLines(plan, several) + "Take the save back over these changes?",
          "", MessageButtons::YesNo, MessageAnswer::No, MessageIcon::Question});
      // The image may have been closed while the question was up, so a Yes alone is not enough to
      // go on.
      if (answer != MessageAnswer::Yes || !image.isOpen()) return;
      asked = plan.changedSince;
      continue;  // looked at again, right before the writes
    }
    // A write whose fields all hold their values before already is taken back with nothing to
    // write, so that the next undo goes on to the one before it.
    if (plan.writes.empty()) {
      const JournaledRecord& first = entry.entry.records.front();
      std::variant<RecordBytes, ImageFault> now = transaction.read(first.offset);
      if (const auto* fault = std::get_if<ImageFault>(&now)) {
        messages.tell(toldOf(*fault, image.path()) + " Nothing was taken back.");
        return;
      }
      plan.writes.push_back({first.offset, std::get<RecordBytes>(now), std::get<RecordBytes>(now), {}});
    }
    const WriteOutcome outcome = transaction.commit(plan.writes, JournalWrite::Undo, entry.id);
    // Tried again only while the file is untouched. Once a byte has changed, the outcome must be
    // reported instead, since a new plan would start from a half-restored record.
    if (outcome.fault && outcome.fault->kind == ImageFault::Kind::Changed && !outcome.anyByteChanged() &&
        ++looks <= kLooksAtMost) {
      continue;
    }
    updateUndo(window, image);
    // A failed flush is not treated as a failed undo: the values were written, so the record is
    // shown as restored and the doubt is told below.
    if (outcome.fault && outcome.fault->kind != ImageFault::Kind::CannotFlush) {
      messages.tell(toldOfFailure(outcome, image.path()) + " The save was not taken back.");
      showRestored(window, image, entry.entry.records.front().offset, messages);
      return;
    }
    showRestored(window, image, entry.entry.records.front().offset, messages);
    if (outcome.fault) {
      messages.tell("The values before " + name + " were written to " + image.path() +
                    ", but they could not be flushed to the disk: " + outcome.fault->error.message() +
                    ". They may not be saved.");
    } else {
      messages.announce("Took back " + name + ".");
    }
    // The journal problem is tested first so that the once-only telling is not asked for when
    // there is nothing to tell.
    if (!outcome.journalProblem.empty() && image.tellJournalProblemOnce()) {
      messages.tell("The saves of " + image.path() + " cannot be taken back: " + outcome.journalProblem +
                    " The undo was written all the same.");
    }
    return;
  }
}

void checkForCutOffWrites(MainWindow& window, OpenImage& image, MessageBoxes& messages) {
  const std::optional<std::vector<StoredEntry>> entries = entriesOf(image, &messages);
  if (!entries) {
    updateUndo(window, image);
    return;
  }
  // Having entries implies a journal, since entriesOf returns nothing without one.
  WriteJournal& journal = *image.journal();
  // Comparing uses the image's plain read, so no open for writing is needed unless the user agrees
  // to a repair.
  const ReadRecord read = [&image](std::int32_t offset) -> std::variant<RecordBytes, ImageFault> {
    RecordBytes bytes{};
    if (const std::error_code error = image.readRecord(offset, bytes)) {
      ImageFault fault(ImageFault::Kind::CannotRead, error);
      fault.offset = offset;
      return fault;
    }
    return bytes;
  };
  const std::vector<const StoredEntry*> unfinished = unfinishedEntries(*entries);
  if (unfinished.empty()) {
    // Nothing was marked, so the entries already read still hold and the journal need not be read
    // again.
    window.undoItem.setEnabled(lastToTakeBack(*entries).has_value());
    return;
  }
  for (const StoredEntry* entry : unfinished) {
    std::variant<EntryInFile, ImageFault> found = entryInFile(*entry, read);
    if (std::holds_alternative<ImageFault>(found)) continue;  // the load read the table: a cut since; looked at next time
    const EntryInFile& holds = std::get<EntryInFile>(found);
    if (holds.holds == EntryInFile::Holds::New) {
      journal.mark(entry->id, {JournalMark::Kind::Done});
      continue;
    }
    if (holds.holds == EntryInFile::Holds::Old) {
      journal.mark(entry->id, {JournalMark::Kind::Dropped});
      continue;
    }
    const bool several = entry->entry.records.size() > 1;
    const std::string name = entryName(entry->entry);
    const MessageAnswer answer = messages.show(MessageRequest{
        capitalised(name) + " of " + image.path() + " at " + timeText(entry->entry.time) +
            " was cut off part way:\n" + cutOffLines(holds, several) + "Put " +
            (several ? "these records back as they were" : "the record back as it was") + " before it?",
        "", MessageButtons::YesNo, MessageAnswer::No, MessageIcon::Question});
    // Entries not yet reached keep their state in the journal when the image is closed during a
    // question.
    if (!image.isOpen()) return;
    if (answer != MessageAnswer::Yes) {
      journal.mark(entry->id, {JournalMark::Kind::Kept});
      continue;
    }
    // Opened directly, without following a replacement: if another file now stands at the path,
    // the fault is told and the entry gets no mark here.
    std::variant<WriteTransaction, ImageFault> opened = image.openForWriting();
    if (const auto* fault = std::get_if<ImageFault>(&opened)) {
      messages.tell(toldOf(*fault, image.path()) + " Nothing was put back.");
      continue;
    }
    WriteTransaction& transaction = std::get<WriteTransaction>(opened);
    // Planned from a new read, because the file may have changed while the question was up.
    std::variant<TakeBack, ImageFault> planned = planTakeBack(*entry, readThrough(transaction));
    if (const auto* fault = std::get_if<ImageFault>(&planned)) {
      messages.tell(toldOf(*fault, image.path()) + " Nothing was put back.");
      continue;
    }
    const WriteOutcome outcome =
        transaction.commit(std::get<TakeBack>(planned).writes, JournalWrite::Repair, entry->id);
    if (outcome.fault && outcome.fault->kind != ImageFault::Kind::CannotFlush) {
      messages.tell(toldOfFailure(outcome, image.path()) + " The record was not put back.");
    } else {
      journal.mark(entry->id, {JournalMark::Kind::Dropped});
      messages.announce("Put back " + name + ".");
    }
    showRestored(window, image, entry->entry.records.front().offset, messages);
  }
  // Comes after the loop so that the item reflects the marks and repairs made in it.
  updateUndo(window, image);
}

}  // namespace quillmoor
