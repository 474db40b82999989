// Showing a record: the Click of the record selector.
#pragma once

namespace quillmoor {

class MainWindow;
class MessageBoxes;
class OpenImage;

// Reads the record at the record selector's position, then fills the fields from it. When
// the record cannot be read, shows no record (showNoRecord) and tells the user why. An
// unknown direction code is told with "Direction is screwed!" and leaves no direction
// selected.
void showRecord(MainWindow& window, const OpenImage& image, MessageBoxes& messages);

// Empties every field and the Offset box, leaves the type and direction selectors without an
// entry and applies the lock rule, so that a save writes nothing.
void showNoRecord(MainWindow& window);

}  // namespace quillmoor
