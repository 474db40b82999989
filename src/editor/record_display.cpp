#include "editor/record_display.h"

#include <algorithm>

#include "editor/image_fault_text.h"
#include "editor/main_window.h"
#include "editor/safety_lock.h"
#include "image/field_names.h"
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

// Shows the value of byte +k's field in its box or selector; a selector runs its Click. A code
// that no entry has leaves no entry selected and, when `tellUnknownCode`, is told.
void showValue(MainWindow& window, const Record& record, int k, bool tellUnknownCode, MessageBoxes& messages) {
  const Form form = recordByte(k).form;
  if (TextBox* box = window.boxShowing(k)) {
    box->setText(shownText(form, record.value(k)));
    return;
  }
  // A selector: its entry for the code (setting it runs its Click), or none, so that a save never
  // takes the record shown before's code for this one's.
  const int position = positionOfCode(codesOf(form), record.value(k));
  window.selectorShowing(k)->setPosition(position);
  if (position < 0 && tellsUnknownCode(form) && tellUnknownCode) messages.tell("Direction is screwed!");
}

// Fills the controls from the record in the layout's display order.
void fill(MainWindow& window, const Record& record, MessageBoxes& messages) {
  window.setShownRecord(record);
  for (const DisplayStep& step : kDisplayOrder) {
    switch (step.does) {
      case DisplayStep::Does::ShowOffset:
        window.offsetBox.setText(hexText(static_cast<std::uint32_t>(record.offset())));
        break;
      case DisplayStep::Does::ApplyLockRule:
        applyLockRule(window);
        break;
      case DisplayStep::Does::ShowByte:
        showValue(window, record, step.k, true, messages);
        break;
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
  RecordBytes bytes{};
  if (const std::error_code error = image.readRecord(recordOffset(index), bytes)) {
    showNoRecord(window);
    ImageFault fault{ImageFault::Kind::CannotRead, error};
    fault.offset = recordOffset(index);
    messages.tell(toldOf(fault, image.path()));
    return std::nullopt;
  }
  return Record(recordOffset(index), bytes);
}

}  // namespace

void showRecord(MainWindow& window, const OpenImage& image, MessageBoxes& messages) {
  if (const std::optional<Record> record = readShown(window, image, messages)) fill(window, *record, messages);
}

RecordFollowing followRecord(MainWindow& window, const Record& now, MessageBoxes& messages) {
  const std::optional<Record>& shown = window.shownRecord();
  if (!shown || !window.draft() || shown->offset() != now.offset()) return {};
  return followRecord(window, window.draft()->mergedWith(*shown, now), now, messages);
}

RecordFollowing followRecord(MainWindow& window, DraftMerge merge, const Record& now, MessageBoxes& messages) {
  window.setMerged(merge.base, merge.draft);
  bool typeTaken = false;
  for (const DisplayStep& step : kDisplayOrder) {
    if (step.does != DisplayStep::Does::ShowByte) continue;
    const auto taken = std::find_if(merge.taken.begin(), merge.taken.end(),
                                    [&step](const FieldChange& change) { return change.k == step.k; });
    if (taken == merge.taken.end()) continue;
    // A field taken holds a new value: a direction code without an entry is told.
    showValue(window, now, step.k, true, messages);
    typeTaken = typeTaken || recordByte(step.k).form == Form::TypeCode;
  }
  if (typeTaken) applyLockRule(window);
  return {std::move(merge.taken), std::move(merge.conflicts)};
}

RecordFollowing showRecordAgain(MainWindow& window, const OpenImage& image, MessageBoxes& messages) {
  const bool shown = window.shownRecord().has_value();
  const std::optional<Record> record = readShown(window, image, messages);
  if (!record) return {};
  if (!shown) {
    fill(window, *record, messages);
    return {};
  }
  return followRecord(window, *record, messages);
}

std::string heardChanges(std::int32_t offset, const std::vector<FieldChange>& changes) {
  std::string text = "Another program changed the " + recordAt(offset) + ": ";
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const FieldChange& change = changes[i];
    text += (i > 0 ? "; " : "") + nameOfByte(change.k) + " from " + valueText(change.k, change.before) + " to " +
            valueText(change.k, change.after);
  }
  return text + ".";
}

bool hasPendingEdit(const MainWindow& window) {
  return window.shownRecord() && window.draft() && window.draft()->differsFrom(*window.shownRecord());
}

}  // namespace quillmoor
