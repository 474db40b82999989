#include "editor/record_display.h"

#include "editor/main_window.h"
#include "editor/safety_lock.h"
#include "image/open_image.h"
#include "image/record.h"
#include "image/record_layout.h"
#include "image/texts.h"
#include "window_model/message_boxes.h"

namespace quillmoor {

void showNoRecord(MainWindow& window) {
  window.setShownRecord(std::nullopt);
  for (int k = 1; k <= kRecordSize; ++k) {
    if (TextBox* box = window.boxShowing(k)) box->setText("");
  }
  window.offsetBox.setText("");
  window.typeSelector.setPosition(-1);
  applyLockRule(window);
  window.directionSelector.setPosition(-1);
}

namespace {

// Fills the controls from the record in the layout's display order. A direction code that no
// entry has leaves no direction selected and, when `tellUnknownCode`, is told.
void fill(MainWindow& window, const Record& record, bool tellUnknownCode, MessageBoxes& messages) {
  window.setShownRecord(record);
  for (const DisplayStep& step : kDisplayOrder) {
    switch (step.does) {
      case DisplayStep::Does::ShowOffset:
        window.offsetBox.setText(hexText(static_cast<std::uint32_t>(record.offset())));
        break;
      case DisplayStep::Does::ApplyLockRule:
        applyLockRule(window);
        break;
      case DisplayStep::Does::ShowByte: {
        const Form form = recordByte(step.k).form;
        if (TextBox* box = window.boxShowing(step.k)) {
          box->setText(shownText(form, record.value(step.k)));
          break;
        }
        // A selector: its entry for the code (setting it runs its Click), or none, so that a
        // save never takes the record shown before's code for this one's.
        const int position = positionOfCode(codesOf(form), record.value(step.k));
        window.selectorShowing(step.k)->setPosition(position);
        if (position < 0 && tellsUnknownCode(form) && tellUnknownCode) messages.tell("Direction is screwed!");
        break;
      }
    }
  }
}

// The record at the selector's position read whole, or nothing (no record shown, and the user
// told why) when it cannot be read.
std::optional<Record> readShown(MainWindow& window, const OpenImage& image, MessageBoxes& messages) {
  const int index = window.recordSelector.position();
  if (index < 0 || index >= kRecordCount || !image.isOpen()) return std::nullopt;
  // Every byte is read before any field changes, so a failed read never leaves one record's
  // values beside another's.
  try {
    return Record(recordOffset(index), image.readRecord(recordOffset(index)));
  } catch (const ImageReadError& error) {
    showNoRecord(window);
    messages.tell(error.what());
    return std::nullopt;
  }
}

}  // namespace

void showRecord(MainWindow& window, const OpenImage& image, MessageBoxes& messages) {
  if (const std::optional<Record> record = readShown(window, image, messages)) {
    fill(window, *record, true, messages);
  }
}

void showRecordAgain(MainWindow& window, const OpenImage& image, MessageBoxes& messages) {
  const std::optional<Record> shown = window.shownRecord();
  const std::optional<Record> record = readShown(window, image, messages);
  if (!record || (shown && *record == *shown)) return;
  // A code that has no entry is told again only when it is a new code.
  bool codeChanged = !shown;
  for (const RecordByte& byte : kRecordLayout) {
    if (tellsUnknownCode(byte.form) && shown && shown->value(byte.k) != record->value(byte.k)) codeChanged = true;
  }
  fill(window, *record, codeChanged, messages);
}

bool hasPendingEdit(const MainWindow& window) {
  return window.shownRecord() && window.draft() && window.draft()->differsFrom(*window.shownRecord());
}

}  // namespace quillmoor
