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

// No record shown: every field and the Offset box empty, the type and direction selectors
// without an entry and the lock rule applied; a save then writes nothing.
void showNoRecord(MainWindow& window);

}  // namespace quillmoor
