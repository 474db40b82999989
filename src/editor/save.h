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
// Record is encoded by the layout. When another program has changed, since the record was
// shown, a byte that the save would write over with another value, the user is asked (Yes/No,
// No the default) whether to write the boxes' values over the changes, which are named; No
// writes nothing. Then the bytes that the lock and the type allow are written one at a time in
// the layout's write order, with the signals that end the program held back, and flushed to the
// disk. Writes nothing when no record is shown, when a field is not valid or when the image
// cannot be written now, and says why; a write that fails part-way puts back the bytes written
// before it and says whether the record is as it was; a file that another program cut short
// while it was written, so that a write grew it again, is cut back to end where the record
// began, and the user is told. After a save the window's shown record is the record as
// written, and a save that went through to the disk is announced ("Saved the record at offset
// F8BB8.").
void saveRecord(MainWindow& window, OpenImage& image, MessageBoxes& messages);

}  // namespace quillmoor
