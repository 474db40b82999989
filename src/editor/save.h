// Saving a record: the Click of "Save it!".
#pragma once

namespace quillmoor {

class MainWindow;
class MessageBoxes;
class OpenImage;

// Writes the fields of the record that the Offset box names back into the image: checks every
// field it will write, opens the image once (checked to be the loaded file), stages every byte
// edited as a decimal number or a list position in its staging box, then writes the bytes one
// at a time in the record layout's write order and flushes them to the disk. Writes nothing
// when no record is shown, when a field is not valid or when the image cannot be written now,
// and tells the user why; a write that fails part-way puts back the bytes written before it
// and says whether the record is as it was.
void saveRecord(MainWindow& window, OpenImage& image, MessageBoxes& messages);

}  // namespace quillmoor
