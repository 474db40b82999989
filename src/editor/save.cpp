#include "editor/save.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/main_window.h"
#include "editor/safety_lock.h"
#include "image/field_names.h"
#include "image/open_image.h"
#include "image/record.h"
#include "image/record_draft.h"
#include "image/record_layout.h"
#include "image/texts.h"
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
      return "one or two hex digits (0 to FF) in each box.";
  }
}

// The text that byte +k's control shows for the record's value: a box's text, a selector's entry
// ("code 9" for a code that no entry has).
std::string shownValue(const MainWindow& window, const Record& record, int k) {
  const Form form = recordByte(k).form;
  if (window.boxShowing(k) != nullptr) return shownText(form, record.value(k));
  const int position = positionOfCode(codesOf(form), record.value(k));
  const ListCombo* selector = window.selectorShowing(k);
  if (selector != nullptr && isEntry(position, selector->entries().size())) {
    return selector->entries()[static_cast<std::size_t>(position)];
  }
  return "code " + std::to_string(record.value(k));
}

// What another program changed, since the user saw `seen`, in the bytes that the save would
// write over with other values: one line a control, named as a screen reader names it ("Move #",
// "Text Pointer, byte +12", "Type"), with its value then and now. Empty when nothing would be
// undone.
std::vector<std::string> changesToUndo(const MainWindow& window, const RecordBytes& seen, const RecordBytes& now,
                                       const RecordBytes& after, const std::vector<int>& bytes, std::int32_t offset,
                                       const std::string& then) {
  std::vector<std::string> lines;
  std::vector<const Control*> named;
  for (const int k : bytes) {
    const auto at = static_cast<std::size_t>(k - 1);
    if (seen[at] == now[at] || after[at] == now[at]) continue;
    const Control* control = window.boxShowing(k);
    if (control == nullptr) control = window.selectorShowing(k);
    if (std::find(named.begin(), named.end(), control) != named.end()) continue;  // the sprite's second byte
    named.push_back(control);
    const std::string name =
        control->accessibleName().empty() ? std::string(captionOf(recordByte(k).field)) : control->accessibleName();
    lines.push_back(name + ": " + shownValue(window, Record(offset, seen), k) + " " + then + ", now " +
                    shownValue(window, Record(offset, now), k));
  }
  return lines;
}

// How often a save follows a file renamed over the image before it gives up: each time
// another one came before the save could open the one it followed.
constexpr int kFollowsAtMost = 8;

}  // namespace

void saveRecord(MainWindow& window, OpenImage& image, MessageBoxes& messages, const FollowReplacedImage& follow) {
  if (!window.shownRecord() || !window.draft() || !image.isOpen()) {
    messages.tell("No record is shown, so nothing was saved.");
    return;
  }
  // Prepare: what the save writes, from the draft alone.
  const Record shown = *window.shownRecord();
  const RecordDraft draft = *window.draft();
  const std::int32_t offset = shown.offset();
  const auto record = [offset] { return "record at offset " + hexText(static_cast<std::uint32_t>(offset)); };
  const std::vector<int> bytes = bytesToWrite(lockOn(window), draft.position(recordByte(1).k));
  if (const std::optional<int> k = draft.firstNotTakenBack(bytes)) {
    const RecordByte& byte = recordByte(*k);
    messages.tell(std::string(captionOf(byte.field)) + " takes " + whatItTakes(byte.form) + " Nothing was saved.");
    return;
  }

  // Look, and ask until what the last look read is what the user saw last.
  RecordBytes seen = shown.encode();
  bool asked = false;     // seen is what the last question showed, not what the fields showed
  bool replaced = false;  // the file at the path is another than the one the user saw
  int follows = 0;
  for (;;) {
    std::variant<ImageWriter, std::string> opened = image.openForSave();
    if (const auto* problem = std::get_if<std::string>(&opened)) {
      messages.tell(*problem);
      return;
    }
    ImageWriter& writer = std::get<ImageWriter>(opened);
    if (writer.identity() != image.identity()) {
      // Another file stands at the path: it becomes the image, as the follower makes it, and the
      // save looks at it afresh.
      if (++follows > kFollowsAtMost) {
        messages.tell(image.path() + " keeps being replaced by other files. Nothing was saved.");
        return;
      }
      if (const std::optional<std::string> refused = follow()) {
        messages.tell(image.path() + " was replaced by a file that cannot be loaded. " + *refused +
                      " Nothing was saved.");
        return;
      }
      replaced = true;
      continue;
    }
    RecordBytes now{};
    if (const std::error_code error = writer.readRecord(offset, now)) {
      messages.tell("The " + record() + " of " + image.path() + " cannot be read: " + error.message() +
                    ". Nothing was saved.");
      return;
    }
    const RecordBytes after = draft.appliedTo(Record(offset, now), bytes).encode();
    const std::vector<std::string> changes =
        changesToUndo(window, seen, now, after, bytes, offset, asked ? "when asked" : "when shown");

    if (!replaced && changes.empty()) {
      const CommitOutcome outcome = writer.commit(offset, now, after, bytes);
      if (outcome.ending == CommitOutcome::Ending::Written) window.savedAs(Record(offset, after));
      if (outcome.ending != CommitOutcome::Ending::Written || outcome.error) {
        messages.tell(toldOfCommit(outcome, offset, image.path()));
      } else {
        messages.announce("Saved the " + record() + ".");
      }
      return;
    }

    // Another program's change is never written over without the user's word.
    std::string question;
    if (replaced) {
      question = image.path() + " was replaced by another file " +
                 (asked ? "since the last question" : "after the record was shown here") + ". Its " + record() +
                 (changes.empty() ? " holds the same values.\n" : " differs:\n");
    } else {
      question = "Another program changed the " + record() + " of " + image.path() + " " +
                 (asked ? "since the last question" : "after it was shown here") + ":\n";
    }
    for (const std::string& line : changes) question += line + "\n";
    question += replaced ? "Write the values in the boxes into the new file?"
                         : "Write the values in the boxes over these changes?";
    const MessageAnswer answer =
        messages.show(MessageRequest{question, "", MessageButtons::YesNo, MessageAnswer::No, MessageIcon::Question});
    // The program may have ended while the question was up: then nothing is written.
    if (answer != MessageAnswer::Yes || !image.isOpen()) return;
    seen = now;
    asked = true;
    replaced = false;
  }
}

}  // namespace quillmoor
