// The GoTo dialog: finds a record by the hex text of its offset.
#pragma once

#include "window_model/command_button.h"
#include "window_model/label.h"
#include "window_model/text_box.h"
#include "window_model/window.h"

namespace quillmoor {

class MainWindow;
class MessageBoxes;

class GoToDialog : public Window {
 public:
  GoToDialog();

  Label offsetCaption{"Label1", {240, 120, 1215, 255}, "Offset to go to?"};
  Label hexPrefix{"Label2", {120, 480, 255, 255}, "0x"};
  TextBox offsetText{"Text1", {360, 360, 975, 285}, "", 5};                // kept in upper case
  CommandButton goButton{"Command1", {240, 720, 1215, 255}, "GO TO IT!"};  // the search
};

// The Change of the offset box: the text in upper case, the caret at its end.
void keepOffsetUpperCase(GoToDialog& dialog);

// "GO TO IT!": the record whose offset text is exactly the dialog's text is shown, the text
// emptied, the dialog hidden and the main window brought to the front; the record reached is
// announced by its offset and name ("Went to the record at offset FBA12: Nun (running).").
// With no match, "Can't find that Offset" and nothing changes. A record that cannot be read
// is not shown (the user is told why) and not announced.
void goToOffset(GoToDialog& dialog, MainWindow& window, MessageBoxes& messages);

}  // namespace quillmoor
