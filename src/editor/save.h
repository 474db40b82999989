// Saving a record: the Click of "Save it!".
#pragma once

namespace quillmoor {

class MainWindow;
class MessageBoxes;
class OpenImage;

// Writes the shown record back into the image, its fields as the boxes and selectors hold
// them. Its way runs down only: every field that the save will write is read from its box (a
// field that does not read back as a value of its form refuses the save with one message); the
// image is opened once, checked to be the loaded file; the record is read under that open and
// the boxes' values put into it (a selector without an entry keeps the record's own code); the
// Record is encoded by the layout and the bytes that the lock and the type allow are written
// one at a time in the layout's write order, then flushed to the disk. Writes nothing when no
// record is shown, when a field is not valid or when the image cannot be written now, and says
// why; a write that fails part-way puts back the bytes written before it and says whether the
// record is as it was. After a save the window's shown record is the record as written.
void saveRecord(MainWindow& window, OpenImage& image, MessageBoxes& messages);

}  // namespace quillmoor
