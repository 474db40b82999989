#include "editor/save.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/image_fault_text.h"
#include "editor/main_window.h"
#include "editor/record_display.h"
#include "editor/safety_lock.h"
#include "image/field_names.h"
#include "image/open_image.h"
#include "image/record.h"
#include "image/record_draft.h"
#include "image/record_layout.h"
#include "image/write_transaction.h"
#include "window_model/message_boxes.h"

namespace quillmoor {

namespace {

std::string whatItTakes(Form form) {
  switch (form) {
    case Form::SpriteLow:
    case Form::SpriteHigh:
    case Form::Decimal:
      return "a whole number from " + std::to_string(lowestValue(form)) + " to " + std::to_string(highestValue(form)) +
             ".";
    default:
      return "one or two hex digits (0 to FF).";
  }
}

bool writes(std::span<const int> bytes, int k) { return std::find(bytes.begin(), bytes.end(), k) != bytes.end(); }

// The conflicts in the bytes that the save writes, over which it would write another value.
std::vector<FieldChange> conflictsUnder(const DraftMerge& merge, const Record& after, std::span<const int> bytes) {
  std::vector<FieldChange> under;
  for (const FieldChange& conflict : merge.conflicts) {
    if (writes(bytes, conflict.k) && after.value(conflict.k) != conflict.after) under.push_back(conflict);
  }
  return under;
}

// "Move #: 5 when shown, now 33", a line a field.
std::string changeLines(const std::vector<FieldChange>& changes, const std::string& then) {
  std::string lines;
  for (const FieldChange& change : changes) {
    lines += nameOfByte(change.k) + ": " + valueText(change.k, change.before) + " " + then + ", now " +
             valueText(change.k, change.after) + "\n";
  }
  return lines;
}

// The shown record, with the bytes the save wrote as the file holds them now: what the file holds
// of the editor's own write is never taken for another program's change.
Record withOwnBytes(const Record& shown, const RecordOutcome& outcome, const RecordBytes& now) {
  RecordBytes bytes = shown.encode();
  for (int k = 1; k <= kRecordSize; ++k) {
    const ByteHolds held = outcome.holds[static_cast<std::size_t>(k - 1)];
    if (outcome.changes(k) && held != ByteHolds::Old && held != ByteHolds::Other)
      bytes[static_cast<std::size_t>(k - 1)] = now[static_cast<std::size_t>(k - 1)];
  }
  return Record(shown.offset(), bytes);
}

// Tells the user once an image that its saves cannot be taken back.
void tellJournalProblem(OpenImage& image, const std::string& problem, MessageBoxes& messages) {
  if (problem.empty() || !image.tellJournalProblemOnce()) return;
  messages.tell("The saves of " + image.path() + " cannot be taken back: " + problem +
                " The record was saved all the same.");
}

}  // namespace

std::optional<WriteTransaction> openFollowingReplacements(OpenImage& image, MessageBoxes& messages,
                                                          const FollowReplacedImage& follow,
                                                          const std::string& nothingDone, int& looks, bool& replaced) {
  for (;;) {
    std::variant<WriteTransaction, ImageFault> opened = image.openForWriting();
    if (auto* transaction = std::get_if<WriteTransaction>(&opened)) return std::move(*transaction);
    const ImageFault& fault = std::get<ImageFault>(opened);
    if (fault.kind != ImageFault::Kind::Replaced) {
      messages.tell(toldOf(fault, image.path()) + " " + nothingDone);
      return std::nullopt;
    }
    // Another file stands at the path: it becomes the image, as the follower makes it, and is
    // looked at afresh.
    if (++looks > kLooksAtMost) {
      messages.tell(image.path() + " keeps being replaced by other files. " + nothingDone);
      return std::nullopt;
    }
    if (const std::optional<std::string> refused = follow()) {
      messages.tell(image.path() + " was replaced by a file that cannot be loaded. " + *refused + " " + nothingDone);
      return std::nullopt;
    }
    replaced = true;
  }
}

void saveRecord(MainWindow& window, OpenImage& image, MessageBoxes& messages, const FollowReplacedImage& follow) {
  if (!window.shownRecord() || !window.draft() || !image.isOpen()) {
    messages.tell("No record is shown, so nothing was saved.");
    return;
  }
  // Prepare: what the save writes, from the draft alone.
  const std::int32_t offset = window.shownRecord()->offset();
  const std::vector<int> bytes = bytesToWrite(lockOn(window), window.draft()->position(recordByte(1).k));
  if (const std::optional<int> k = window.draft()->firstNotTakenBack(bytes)) {
    messages.tell(nameOfByte(*k) + " takes " + whatItTakes(recordByte(*k).form) + " Nothing was saved.");
    return;
  }

  // Look, and ask until what the last look read is what the user saw last.
  bool asked = false;     // the user saw the record last in a question, not in the fields
  bool replaced = false;  // the file at the path is another than the one the user saw
  int looks = 0;
  for (;;) {
    std::optional<WriteTransaction> opened =
        openFollowingReplacements(image, messages, follow, "Nothing was saved.", looks, replaced);
    if (!opened) return;
    WriteTransaction& transaction = *opened;
    std::variant<RecordBytes, ImageFault> read = transaction.read(offset);
    if (const auto* fault = std::get_if<ImageFault>(&read)) {
      messages.tell(toldOf(*fault, image.path()) + " Nothing was saved.");
      return;
    }
    const RecordBytes now = std::get<RecordBytes>(read);
    const Record nowRecord(offset, now);
    DraftMerge merge = window.draft()->mergedWith(*window.shownRecord(), nowRecord);
    const Record after = merge.draft.appliedTo(nowRecord, bytes);
    const std::vector<FieldChange> conflicts = conflictsUnder(merge, after, bytes);

    if (!replaced && conflicts.empty()) {
      // The fields the user has not edited are written with the file's values: a save never
      // writes a field's old value over another program's change. Nothing comes between the
      // look and the write; the fields show what was taken once it is written.
      const PlannedWrite write{offset, now, after.encode(), bytes};
      const WriteOutcome outcome = transaction.commit(std::span(&write, 1), JournalWrite::Save);
      const RecordOutcome& record = outcome.records.front();
      if (outcome.fault && outcome.fault->kind == ImageFault::Kind::Changed && !record.reached && ++looks <= kLooksAtMost)
        continue;  // changed between the look and the write: look again
      const RecordFollowing taken = followRecord(window, merge, nowRecord, messages);
      if (!taken.taken.empty()) messages.announce(heardChanges(offset, taken.taken));
      tellJournalProblem(image, outcome.journalProblem, messages);
      if (!outcome.fault || outcome.fault->kind == ImageFault::Kind::CannotFlush) {
        // The record as written is what the fields show; an edit of a field that the save did
        // not write stays an edit.
        Record shown = *window.shownRecord();
        for (const int k : bytes) shown.setValue(k, after.value(k));
        window.setMerged(shown, *window.draft());
        // A save journaled and done is the save that Undo Last Save takes back next.
        if (outcome.journalId && !outcome.fault) window.undoItem.setEnabled(true);
        if (outcome.fault) {
          messages.tell("The " + recordAt(offset) + " was written to " + image.path() +
                        ", but it could not be flushed to the disk: " + outcome.fault->error.message() +
                        ". It may not be saved.");
        } else {
          messages.announce("Saved the " + recordAt(offset) + ".");
        }
        return;
      }
      std::string told = toldOf(*outcome.fault, image.path()) + " ";
      told += record.reached ? whatTheRecordHolds(record) : "Nothing was saved.";
      if (outcome.putBackFlushError) {
        told += " The bytes put back could not be flushed to the disk: " + outcome.putBackFlushError.message() + ".";
      }
      if (record.reached) {
        // What the file holds of the editor's own bytes is shown as the file's, never as
        // another program's change.
        const std::variant<RecordBytes, ImageFault> again = transaction.read(offset);
        if (const auto* bytesNow = std::get_if<RecordBytes>(&again)) {
          window.setMerged(withOwnBytes(*window.shownRecord(), record, *bytesNow), *window.draft());
          followRecord(window, Record(offset, *bytesNow), messages);
        }
      }
      messages.tell(told);
      return;
    }

    // Another program's change is never written over without the user's word.
    std::string question;
    const std::string then = asked ? "when asked" : "when shown";
    if (replaced) {
      question = image.path() + " was replaced by another file " +
                 (asked ? "since the last question" : "after the record was shown here") + ". Its " + recordAt(offset);
      if (!conflicts.empty()) {
        question += " differs:\n" + changeLines(conflicts, then);
      } else if (!merge.taken.empty()) {
        question += " differs only in fields not edited here, which take its values:\n" + changeLines(merge.taken, then);
      } else {
        question += " holds the same values.\n";
      }
      question += "Write the values in the boxes into the new file?";
    } else {
      question = "Another program changed the " + recordAt(offset) + " of " + image.path() + " " +
                 (asked ? "since the last question" : "after it was shown here") + ":\n" +
                 changeLines(conflicts, then) + "Write the values in the boxes over these changes?";
    }
    for (const FieldChange& conflict : conflicts) window.firstTellingOf(conflict);  // heard in the question
    const MessageAnswer answer =
        messages.show(MessageRequest{question, "", MessageButtons::YesNo, MessageAnswer::No, MessageIcon::Question});
    // The program may have ended while the question was up: then nothing is written.
    if (!image.isOpen() || !window.shownRecord() || window.shownRecord()->offset() != offset) return;
    // Whatever the answer, the fields the user has not edited show what the file held when
    // asked.
    followRecord(window, merge, nowRecord, messages);
    if (answer != MessageAnswer::Yes) return;
    // The question showed the user the file's values of the fields it named.
    Record seen = *window.shownRecord();
    for (const FieldChange& conflict : conflicts) seen.setValue(conflict.k, conflict.after);
    window.setMerged(seen, *window.draft());
    asked = true;
    replaced = false;
  }
}

}  // namespace quillmoor
