#include "editor/record_display.h"

#include "editor/main_window.h"
#include "editor/safety_lock.h"
#include "image/open_image.h"
#include "image/record.h"
#include "image/record_layout.h"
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

void showRecord(MainWindow& window, const OpenImage& image, MessageBoxes& messages) {
  const int index = window.recordSelector.position();
  if (index < 0 || index >= kRecordCount || !image.isOpen()) return;

  // Every byte is read before any field changes, so a failed read never leaves one record's
  // values beside another's.
  std::optional<Record> read;
  try {
    read.emplace(recordOffset(index), image.readRecord(recordOffset(index)));
  } catch (const ImageReadError& error) {
    showNoRecord(window);
    messages.tell(error.what());
    return;
  }
  window.setShownRecord(read);
  const Record& record = *read;
  for (const DisplayStep& step : kDisplayOrder) {
    switch (step.does) {
      case DisplayStep::Does::ShowOffset:
        window.offsetBox.setText(offsetText(index));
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
        if (position < 0 && tellsUnknownCode(form)) messages.tell("Direction is screwed!");
        break;
      }
    }
  }
}

}  // namespace quillmoor
