// What the user is told of an image's faults and of what a write left in it: the sentences of
// the window and of the command line alike, from the facts the image layer returns.
#pragma once

#include <span>
#include <string>

#include "image/image_fault.h"
#include "image/write_transaction.h"

namespace quillmoor {

// One sentence for the fault, naming the image as `image` (the path in the window, the path
// quoted on a terminal) and the record where the fault concerns one.
std::string toldOf(const ImageFault& fault, const std::string& image);

// "Byte +7", "Bytes +2 and +3", "Bytes +1 to +5", "Bytes +1 to +3, +5 and +7" (capitalised as
// the start of a sentence; bytes in any order).
std::string bytesText(std::span<const int> bytes);

// What a record holds of a write that did not go through, one sentence a kind of byte: which
// bytes hold the new values, which another program changed meanwhile (left as they are), which
// may hold either, which the file no longer holds, and whether the others hold their old values.
// "The bytes written were put back: the record is as it was." when every byte written is back;
// empty when no write reached the record.
std::string whatTheRecordHolds(const RecordOutcome& record);

}  // namespace quillmoor
