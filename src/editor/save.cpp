#include "editor/save.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/main_window.h"
#include "editor/safety_lock.h"
#include "image/held_signals.h"
#include "image/open_image.h"
#include "image/record.h"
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

// The first field, in the order of the window, that the save would write but whose box does not
// read back as a value of its form: its message; nothing when every such box does.
std::optional<std::string> invalidField(const MainWindow& window, const std::vector<int>& bytes) {
  for (int field = 0; field < static_cast<int>(Field::Unused); ++field) {
    for (const int k : bytes) {
      const RecordByte& layout = recordByte(k);
      const TextBox* box = window.boxShowing(k);
      if (static_cast<int>(layout.field) != field || box == nullptr) continue;
      if (!readBack(layout.form, box->text())) {
        return window.captionOf(layout.field).caption() + " takes " + whatItTakes(layout.form);
      }
    }
  }
  return std::nullopt;
}

// The record as the window holds it: the values of the bytes that the save writes read from
// their boxes and selectors into the record read from the file. A selector without an entry
// keeps the record's own code.
Record fromWindow(const MainWindow& window, Record record, const std::vector<int>& bytes) {
  for (const int k : bytes) {
    const Form form = recordByte(k).form;
    if (const TextBox* box = window.boxShowing(k)) {
      record.setValue(k, *readBack(form, box->text()));
    } else if (const ListCombo* selector = window.selectorShowing(k)) {
      const std::span<const int> codes = codesOf(form);
      if (isEntry(selector->position(), codes.size())) {
        record.setValue(k, codes[static_cast<std::size_t>(selector->position())]);
      }
    }
  }
  return record;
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

// What another program changed, since the record was shown, in the bytes that the save would
// write over with other values: one line a control, named as a screen reader names it ("Move #",
// "Text Pointer, byte +12", "Type"), with its value then and now. Empty when nothing would be
// undone.
std::vector<std::string> changesToUndo(const MainWindow& window, const RecordBytes& shown, const RecordBytes& now,
                                       const RecordBytes& after, const std::vector<int>& bytes, std::int32_t offset) {
  std::vector<std::string> lines;
  std::vector<const Control*> named;
  for (const int k : bytes) {
    const auto at = static_cast<std::size_t>(k - 1);
    if (shown[at] == now[at] || after[at] == now[at]) continue;
    const Control* control = window.boxShowing(k);
    if (control == nullptr) control = window.selectorShowing(k);
    if (std::find(named.begin(), named.end(), control) != named.end()) continue;  // the sprite's second byte
    named.push_back(control);
    const std::string name =
        control->accessibleName().empty() ? window.captionOf(recordByte(k).field).caption() : control->accessibleName();
    lines.push_back(name + ": " + shownValue(window, Record(offset, shown), k) + " when shown, now " +
                    shownValue(window, Record(offset, now), k));
  }
  return lines;
}

// "The 1 byte written before it was", "The 3 bytes written before it were".
std::string writtenBefore(std::size_t count) {
  return count == 1 ? "The 1 byte written before it was"
                    : "The " + std::to_string(count) + " bytes written before it were";
}

}  // namespace

void saveRecord(MainWindow& window, OpenImage& image, MessageBoxes& messages) {
  if (!window.shownRecord() || !image.isOpen()) return;  // no record shown: nothing to save
  const Record shown = *window.shownRecord();
  const std::int32_t offset = shown.offset();
  const std::string offsetShown = hexText(static_cast<std::uint32_t>(offset));
  const std::vector<int> bytes = bytesToWrite(lockOn(window), window.typeSelector.position());

  if (const std::optional<std::string> problem = invalidField(window, bytes)) {
    messages.tell(*problem + " Nothing was saved.");
    return;
  }
  // One open for the whole save, checked to be the loaded image before anything is written.
  std::variant<ImageWriter, std::string> opened = image.openForSave();
  if (const auto* problem = std::get_if<std::string>(&opened)) {
    messages.tell(*problem);
    return;
  }
  ImageWriter& writer = std::get<ImageWriter>(opened);
  RecordBytes before{};  // what the bytes about to be replaced hold now, to put back on a failure
  if (const std::error_code error = writer.readRecord(offset, before)) {
    messages.tell("The record at offset " + offsetShown + " of " + image.path() +
                  " cannot be read: " + error.message() + ". Nothing was saved.");
    return;
  }
  const RecordBytes after = fromWindow(window, Record(offset, before), bytes).encode();

  // Another program's change is never written over without the user's word.
  if (const std::vector<std::string> changes = changesToUndo(window, shown.encode(), before, after, bytes, offset);
      !changes.empty()) {
    std::string question = "Another program changed the record at offset " + offsetShown + " of " + image.path() +
                           " after it was shown here:\n";
    for (const std::string& line : changes) question += line + "\n";
    question += "Write the values in the boxes over these changes?";
    const MessageAnswer answer =
        messages.show(MessageRequest{question, "", MessageButtons::YesNo, MessageAnswer::No, MessageIcon::Question});
    if (answer != MessageAnswer::Yes) return;
  }

  // From the first write to the last, nothing ends the program.
  const HeldSignals held;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int k = bytes[i];
    const auto at = static_cast<std::size_t>(k - 1);
    const std::error_code error = writer.putByte(byteOffset(offset, k), after[at]);
    if (!error) continue;
    std::string told = "Byte +" + std::to_string(k) + " of the record at offset " + offsetShown +
                       " could not be written to " + image.path() + ": " + error.message() + ". ";
    if (i == 0) {
      told += "Nothing was saved.";
    } else {
      bool restored = true;
      for (std::size_t j = i; j-- > 0;) {
        const int written = bytes[j];
        restored =
            !writer.putByte(byteOffset(offset, written), before[static_cast<std::size_t>(written - 1)]) && restored;
      }
      restored = !writer.flush() && restored;
      told += writtenBefore(i) + (restored ? " put back: the record is as it was."
                                           : " not all put back: the record may hold some of the new values.");
    }
    messages.tell(told);
    return;
  }
  // Another program may have cut the file while the bytes were written: a write past its new end
  // grows it again, with a gap of zeros, so that it ends inside the record (or at its end, when
  // the record's last byte was written). A file cut after the writes, before the record, ends
  // before it; one cut behind it holds the record whole.
  const std::int64_t recordEnd = byteOffset(offset, kRecordSize) + 1;
  const bool wroteLastByte = std::find(bytes.begin(), bytes.end(), kRecordSize) != bytes.end();
  std::int64_t length = 0;
  if (!writer.length(length) && length != writer.lengthAtOpen() && length > offset &&
      (length < recordEnd || (length == recordEnd && wroteLastByte))) {
    const bool cut = !writer.cut(offset) && !writer.flush();
    messages.tell(image.path() + " was cut short by another program while the record at offset " + offsetShown +
                  " was being saved: the record could not be saved whole. " +
                  (cut ? "The file was cut back to end where the record began."
                       : "The file could not be cut back: it may end with some of the record's new values."));
    return;
  }
  window.setShownRecord(Record(offset, after));
  if (const std::error_code flushed = writer.flush()) {
    messages.tell("The record at offset " + offsetShown + " was written to " + image.path() +
                  ", but it could not be flushed to the disk: " + flushed.message() + ". It may not be saved.");
    return;
  }
  messages.announce("Saved the record at offset " + offsetShown + ".");
}

}  // namespace quillmoor
