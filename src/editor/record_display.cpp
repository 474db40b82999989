#include "editor/record_display.h"

#include "editor/main_window.h"
#include "editor/safety_lock.h"
#include "image/open_image.h"
#include "image/record_layout.h"
#include "image/texts.h"
#include "window_model/message_boxes.h"

namespace quillmoor {

void showNoRecord(MainWindow& window) {
  for (int k = 1; k <= kRecordSize; ++k) {
    if (TextBox* box = window.boxShowing(k)) box->setText("");
  }
  window.offsetBox.setText("");
  window.typeSelector.setPosition(-1);
  applyLockRule(window);
  window.directionSelector.setPosition(-1);
}

void showRecord(MainWindow& window, const OpenImage& image, MessageBoxes& messages) {
  const int record = window.recordSelector.position();
  if (record < 0 || record >= kRecordCount || !image.isOpen()) return;

  // Every byte is read before any field changes, so a failed read never leaves one record's
  // values beside another's.
  RecordBytes bytes{};
  try {
    bytes = image.readRecord(recordOffset(record));
  } catch (const ImageReadError& error) {
    showNoRecord(window);
    messages.tell(error.what());
    return;
  }
  const auto byte = [&bytes](int k) { return bytes[static_cast<std::size_t>(k - 1)]; };
  const auto show = [&](int k) { window.boxShowing(k)->setText(shownText(recordByte(k).form, byte(k))); };
  const auto select = [&](int k, std::span<const int> codes) {
    const int position = positionOfCode(codes, byte(k));
    window.selectorShowing(k)->setPosition(position);
    return position;
  };

  window.boxShowing(2)->setText(decimalText(spriteNumber(byte(2), byte(3))));
  for (const int k : {12, 11, 10, 5}) show(k);
  window.offsetBox.setText(offsetText(record));
  select(1, kTypeCodes);  // runs the type handling
  applyLockRule(window);
  for (const int k : {14, 17, 16, 15}) show(k);
  if (select(4, kDirectionCodes) < 0) messages.tell("Direction is screwed!");
  for (const int k : {7, 8}) show(k);
}

}  // namespace quillmoor
