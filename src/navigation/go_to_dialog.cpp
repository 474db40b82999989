#include "navigation/go_to_dialog.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "editor/main_window.h"
#include "image/table_geometry.h"
#include "navigation/record_told.h"
#include "text/utf8.h"
#include "window_model/message_boxes.h"

namespace quillmoor {

GoToDialog::GoToDialog() : Window("Form2", "GoTo", 1725, 1095) {
  border = Border::Fixed;
  minMaxButtons = false;
  inTaskBar = false;
  isDialog = true;
  escapeCloses = true;
  offsetText.setAccessibleName(offsetCaption.caption());
  offsetText.setLabelledBy(offsetCaption);
  // What "0x" beside the box shows a sighted user.
  offsetText.setAccessibleDescription("Hexadecimal");
  add(offsetCaption);
  add(hexPrefix);
  add(offsetText);
  add(goButton);
  setFocusOrder({&offsetText, &goButton});
}

void keepOffsetUpperCase(GoToDialog& dialog) {
  std::string upper = dialog.offsetText.text();
  // The unsigned char parameter matters: toupper() is undefined for the negative values that bytes
  // of non-ASCII text can have.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  dialog.offsetText.setText(upper);
  dialog.offsetText.setSelStart(characterCount(upper));
}

void goToOffset(GoToDialog& dialog, MainWindow& window, MessageBoxes& messages) {
  const std::optional<int> record = recordOfOffsetText(dialog.offsetText.text());
  if (!record || *record >= static_cast<int>(window.recordSelector.entries().size())) {
    messages.tell("Can't find that Offset");
    return;
  }
  window.recordSelector.setPosition(*record);
  dialog.offsetText.setText("");
  dialog.hide();
  // The keyboard goes back to the main window (where the focus was), whatever the window
  // system does with the hidden dialog's.
  window.show();
  if (showsRecord(window, *record)) messages.announce("Went to " + recordAsTold(window, *record) + ".");
}

}  // namespace quillmoor
