// Showing a record: the Click of the record selector.
#pragma once

namespace quillmoor {

class MainWindow;
class MessageBoxes;
class OpenImage;

// Reads the record at the record selector's position and decodes it; the window keeps it as
// the shown record and fills its controls from it in the record layout's display order. When
// the record cannot be read, shows no record (showNoRecord) and tells the user why. A
// direction code that no entry has leaves no direction selected and is told with "Direction is
// screwed!".
void showRecord(MainWindow& window, const OpenImage& image, MessageBoxes& messages);

// The record shown read again from the image, after another program may have changed it: the
// controls are filled again, as showRecord fills them, only when its bytes differ from those
// shown, and a direction code that no entry has is told only when the direction code is new.
// When it cannot be read, shows no record and tells the user why.
void showRecordAgain(MainWindow& window, const OpenImage& image, MessageBoxes& messages);

// Whether the user has changed a field of the shown record since it was shown or saved: the
// draft of the edit differs from the record shown. False when no record is shown.
bool hasPendingEdit(const MainWindow& window);

// No record shown: every field and the Offset box empty, the type and direction selectors
// without an entry and the lock rule applied; a save then writes nothing.
void showNoRecord(MainWindow& window);

}  // namespace quillmoor
