// Saving a record: the Click of "Save it!".
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "image/write_transaction.h"

namespace quillmoor {

class MainWindow;
class MessageBoxes;
class OpenImage;

// Makes the file that now stands at the image's path the open image, as the follower of the
// image on disk does, leaving the fields as they are; returns why that file cannot be loaded
// (and nothing changes then), or nothing when it was.
using FollowReplacedImage = std::function<std::optional<std::string>()>;

// Writes the shown record back into the image from the window's draft of it. Prepare, ask,
// commit:
//  - Prepare: the bytes that the lock and the draft's type allow; the first of their fields
//    whose box does not hold a value of its form refuses the save with one message.
//  - Look, and ask when it must: the file at the image's path is opened for reading and
//    writing (never created or truncated; it must hold the whole table) and the record read
//    through that open. A file other than the image (renamed or written over its path) is
//    followed first (`follow`), and the user is asked about it. Where another program changed,
//    since the user was last shown the record (when it was shown, or in the last question), a
//    byte that the save would write over with another value, the user is asked, every such
//    change named (Yes/No, No the default); No writes nothing. After a Yes the file is opened
//    and the record read once more, so that the last look is the one just before the first
//    write: what changed since the question is asked about again.
//  - Commit: the bytes written over what that last look read (ImageWriter::commit: one write
//    per run of adjacent bytes, a file never grown, what was written put back on a failure),
//    then flushed.
// Writes nothing and says why when no record is shown, when a field is not valid, when the
// image is gone, too short for the table or cannot be written; a failure part-way says whether
// the record is as it was. After a save the window's shown record is the record as written, and
// a save that went through to the disk is announced ("Saved the record at offset F8BB8.") and,
// when it was journaled, enables Undo Last Save.
void saveRecord(MainWindow& window, OpenImage& image, MessageBoxes& messages, const FollowReplacedImage& follow);

// How often a write of the window's looks at the image again before it gives up: follows a file
// renamed over it, or reads again a record that another program changed between the look and
// the write.
inline constexpr int kLooksAtMost = 8;

// Opens a write transaction on the file that stands at the image's path now. Another file there
// is followed first (`follow`: it becomes the image, as the follower makes it) and `replaced` is
// set; `looks` counts the follows, kLooksAtMost at most. Nothing, with the user told why and
// `nothingDone` after it ("Nothing was saved."), when the file cannot be opened, keeps being
// replaced or cannot be loaded.
std::optional<WriteTransaction> openFollowingReplacements(OpenImage& image, MessageBoxes& messages,
                                                          const FollowReplacedImage& follow,
                                                          const std::string& nothingDone, int& looks, bool& replaced);

}  // namespace quillmoor
