// Taking back the journaled writes of the loaded image: Tools, Undo Last Save, and the check at a
// load for a write that was cut off part way.
#pragma once

#include "editor/save.h"

namespace quillmoor {

class MainWindow;
class MessageBoxes;
class OpenImage;

// Enables Undo Last Save exactly when the image's journal holds a write of the loaded image that
// can be taken back (lastToTakeBack).
void updateUndo(MainWindow& window, const OpenImage& image);

// The Click of Undo Last Save: takes back the newest journaled write of the loaded image that
// can be taken back. Where a field it changed holds neither what it wrote nor what was there
// before (another program, or a later write, changed it since), the user is asked first, each
// field named with its value written then and now; No writes nothing. The values before are
// written through a write transaction, itself journaled (an undo, which names the write it takes
// back); a file renamed over the image is followed first (`follow`), as a save follows it. The
// record restored is shown afterwards and the undo announced ("Took back the save of the record
// at offset F8BB8."); a failure is told with what the file holds.
void undoLastSave(MainWindow& window, OpenImage& image, MessageBoxes& messages, const FollowReplacedImage& follow);

// After a load: each journaled write of the image that was never marked done is compared with
// the file. All its new values there: marked done, nothing said. All its old values: marked
// dropped. A mix: the user is told which record, when, and which fields hold new and which old
// values, and asked whether to put the record back as it was before that write; Yes writes it
// back (a repair, journaled), No keeps it as it is (marked kept). Nothing is written without
// that answer. A journal that cannot be read is told.
void checkForCutOffWrites(MainWindow& window, OpenImage& image, MessageBoxes& messages);

}  // namespace quillmoor
