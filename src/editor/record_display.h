// Showing a record: the Click of the record selector, and the record shown following the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/record.h"
#include "image/record_draft.h"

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

// What the fields did when the record shown met the file's record.
struct RecordFollowing {
  std::vector<FieldChange> taken;      // fields the user had not edited that now show the file's value
  std::vector<FieldChange> conflicts;  // edited fields that another program changed: the edit stays
};

// The record shown meets `now`, the same record as the file holds it now, field by field
// (RecordDraft::mergedWith): each field the user has not edited shows now's value (its box's
// text or its selector's entry set, in the display order, and the lock rule applied again when
// the type changed); each edited field keeps the user's text. A direction code that no entry has
// is told ("Direction is screwed!") when it is new. Nothing happens when no record is shown or
// `now` is another record.
RecordFollowing followRecord(MainWindow& window, const Record& now, MessageBoxes& messages);
// The same, with the merge already made of the window's draft and shown record with `now`.
RecordFollowing followRecord(MainWindow& window, DraftMerge merge, const Record& now, MessageBoxes& messages);

// What a screen reader is told of another program's change to the fields: "Another program
// changed the record at offset F8BB8: Move # from 5 to 33; Type from Person to Item."
std::string heardChanges(std::int32_t offset, const std::vector<FieldChange>& changes);

// The record shown read again from the image, after another program may have changed it, and
// followed (followRecord). With no record shown, the record at the selector's position is shown
// as showRecord shows it. When it cannot be read, shows no record and tells the user why.
RecordFollowing showRecordAgain(MainWindow& window, const OpenImage& image, MessageBoxes& messages);

// Whether the user has changed a field of the shown record since it was shown or saved: the
// draft of the edit differs from the record shown. False when no record is shown.
bool hasPendingEdit(const MainWindow& window);

// No record shown: every field and the Offset box empty, the type and direction selectors
// without an entry and the lock rule applied; a save then writes nothing.
void showNoRecord(MainWindow& window);

}  // namespace quillmoor
