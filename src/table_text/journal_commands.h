// The journal of the image's writes on the command line: its history, the undo of its last
// writes, and a write cut off part way told when a command reads the image. None needs a
// display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "image/file.h"
#include "image/write_journal.h"

namespace quillmoor {

// quillmoor history IMAGE: the image's journaled writes, newest first, each with its time, what
// it wrote (which records), each field it changed with its old and new value in the window's
// text forms, and whether it was taken back, stopped, put back or cut off (a write never marked
// done is compared with the image, when it can be read). 0, or 1 when the journal cannot be
// read (or there is none: `journal` nullptr).
int runHistory(const std::string& image, WriteJournal* journal, std::ostream& out, std::ostream& err);

// quillmoor undo IMAGE [--steps N] [--force]: takes back the last `steps` journaled writes of
// the image that were not taken back (lastToTakeBack, walking back), each through a write
// transaction of its own, journaled as an undo. Before anything is written every step is
// planned against the image as the steps before it leave it; where a field holds neither what
// its write wrote nor what was there before, nothing is written and each such field is told,
// one a line, unless `force`. 0 when every step was taken back; 1 when nothing or not all was
// (told on `err`, with what the image holds); 128 plus the number of an ending signal that
// stopped it between two steps.
int runUndo(const std::string& image, std::size_t steps, bool force, WriteJournal* journal, const FileFaults* faults,
            std::ostream& out, std::ostream& err);

// Each journaled write of the image at `image` never marked done, compared with the image's
// table as a command read it (`table`, its kTableBytes bytes): all its new values there, marked
// done; all its old ones, marked dropped, both without a word; a mix is told on `err` ("was cut
// off part way", the fields that hold new and old values, and that `quillmoor undo` puts it
// back), and left for the window's question or an undo. Nothing is written to the image. A
// journal that cannot be read is told. `shownName` names the image in messages.
void tellCutOffWrites(const std::string& image, const std::string& shownName, std::span<const std::uint8_t> table,
                      WriteJournal* journal, std::ostream& err);

}  // namespace quillmoor
