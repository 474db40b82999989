#include "editor/save.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/main_window.h"
#include "editor/safety_lock.h"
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

// "The 1 byte written before it was", "The 3 bytes written before it were".
std::string writtenBefore(std::size_t count) {
  return count == 1 ? "The 1 byte written before it was"
                    : "The " + std::to_string(count) + " bytes written before it were";
}

}  // namespace

void saveRecord(MainWindow& window, OpenImage& image, MessageBoxes& messages) {
  if (!window.shownRecord() || !image.isOpen()) return;  // no record shown: nothing to save
  const std::int32_t offset = window.shownRecord()->offset();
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
  RecordBytes before{};  // what the bytes about to be replaced hold, to put back on a failure
  if (const std::error_code error = writer.readRecord(offset, before)) {
    messages.tell("The record at offset " + offsetShown + " of " + image.path() +
                  " cannot be read: " + error.message() + ". Nothing was saved.");
    return;
  }
  const RecordBytes after = fromWindow(window, Record(offset, before), bytes).encode();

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
  window.setShownRecord(Record(offset, after));
  if (const std::error_code flushed = writer.flush()) {
    messages.tell("The record at offset " + offsetShown + " was written to " + image.path() +
                  ", but it could not be flushed to the disk: " + flushed.message() + ". It may not be saved.");
  }
}

}  // namespace quillmoor
