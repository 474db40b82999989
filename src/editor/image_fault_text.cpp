/*
 * Puts the outcome of reading or writing an image into sentences for the user. toldOf names what
 * went wrong, choosing by the fault's kind, and whatTheRecordHolds tells what state a write left
 * the record in. Both name bytes through bytesText, so that the same bytes read alike in either
 * message.
 */
#include "editor/image_fault_text.h"

#include "image/field_names.h"
#include "image/write_transaction.h"

namespace quillmoor {

namespace {

std::string why(const ImageFault& fault) { return fault.error.message(); }

// Both ends of a run are included: first 2 and last 4 give 2, 3, 4.
std::vector<int> bytesIn(ByteRun run) {
  std::vector<int> bytes;
  for (int k = run.first; k <= run.last; ++k) bytes.push_back(k);
  return bytes;
}

}  // namespace

std::string toldOf(const ImageFault& fault, const std::string& image) {
  const std::string record = recordAt(fault.offset);
  switch (fault.kind) {
    case ImageFault::Kind::CannotOpen:
      return image + " cannot be opened for reading: " + why(fault) + ".";
    case ImageFault::Kind::CannotOpenToWrite:
      return image + " cannot be opened for writing: " + why(fault) + ".";
    case ImageFault::Kind::TooShort:
      return image + " is too short to hold the entity table: it holds " + std::to_string(fault.length) +
             " bytes, and the table ends at byte " + std::to_string(kMinimumImageSize) + ".";
    case ImageFault::Kind::Replaced:
      return image + " was replaced by another file after it was read.";
    case ImageFault::Kind::CannotReadTable:
      return "The entity table of " + image + " cannot be read: " + why(fault) + ".";
    case ImageFault::Kind::CannotRead:
      return "The " + record + " of " + image + " cannot be read: " + why(fault) + ".";
    case ImageFault::Kind::Changed:
      return "Another program changed the " + record + " of " + image + " after it was read.";
    case ImageFault::Kind::CannotMeasure:
      return "The length of " + image + " could not be read while the " + record + " was being written: " + why(fault) +
             ".";
    case ImageFault::Kind::CutShort:
      // A length of 1000 means that the last byte is 999, so a record at offset 1000 has nothing
      // left in the file; hence <= and not <. With a greater length the file ends inside the
      // record, and the run's last byte is named.
      return image + " was cut short by another program while the " + record + " was being written: it holds " +
             std::to_string(fault.length) + " bytes now, " +
             (fault.length <= fault.offset ? "which end before the record." : "which end before its byte +" +
                                                                                  std::to_string(fault.run.last) + ".");
    case ImageFault::Kind::CannotWrite:
      return bytesText(bytesIn(fault.run)) + " of the " + record + " could not be written to " + image + ": " + why(fault) + ".";
    case ImageFault::Kind::CannotFlush:
      return image + " could not be flushed to the disk: " + why(fault) + ".";
  }
  // Each case returns, so this is reached only by a kind without one. Leaving out a default lets a
  // compiler warn when a new kind is added.
  return {};
}

// Bytes 2, 3, 4 and 7 give "Bytes +2 to +4 and +7", and 5 alone gives "Byte +5". An empty list
// would leave a bare "Bytes ", so callers test for that first, as whatTheRecordHolds does.
std::string bytesText(std::span<const int> bytes) {
  // Each run of three or more as "+a to +b", the others byte by byte.
  std::vector<std::string> items;
  for (const ByteRun run : runsOf(bytes)) {
    // A difference of 2 means three bytes; a pair such as 2 and 3 is written as "+2 and +3".
    if (run.last - run.first >= 2) {
      items.push_back("+" + std::to_string(run.first) + " to +" + std::to_string(run.last));
    } else {
      for (int k = run.first; k <= run.last; ++k) items.push_back("+" + std::to_string(k));
    }
  }
  // One item may still be a range of several bytes; the space in "+2 to +4" tells it from "+2" and
  // calls for the plural.
  const bool one = items.size() == 1 && items.front().find(' ') == std::string::npos;
  std::string text = one ? "Byte " : "Bytes ";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// Gives an empty text for a record that was not reached and a single sentence when all its bytes
// are back to old. Otherwise each state that occurs adds its sentence: with 2 and 3 new and the
// rest old, "Bytes +2 and +3 hold the new values: they could not be put back." and then the one on
// the other bytes.
std::string whatTheRecordHolds(const RecordOutcome& record) {
  if (!record.reached) return {};
  if (record.allHold(ByteHolds::Old)) return "The bytes written were put back: the record is as it was.";
  std::string told;
  // The wording follows the number of bytes, not of items: a range is one item but takes the
  // plural.
  const auto say = [&told](const std::vector<int>& bytes, const std::string& one, const std::string& several) {
    if (bytes.empty()) return;
    if (!told.empty()) told += " ";
    told += bytesText(bytes) + (bytes.size() == 1 ? one : several);
  };
  say(record.bytesHolding(ByteHolds::New), " holds the new value: it could not be put back.",
      " hold the new values: they could not be put back.");
  say(record.bytesHolding(ByteHolds::Other), " was changed by another program meanwhile and is left as it is.",
      " were changed by another program meanwhile and are left as they are.");
  say(record.bytesHolding(ByteHolds::Unknown), " may hold the new value or the old: it could not be read back or put back.",
      " may hold the new values or the old: they could not be read back or put back.");
  say(record.bytesHolding(ByteHolds::Gone), " is gone: the file was cut before it.",
      " are gone: the file was cut before them.");
  // Comes last because "other" refers to the bytes named before it, and starts with a space since
  // a record that is old throughout has already returned above.
  if (!record.bytesHolding(ByteHolds::Old).empty()) told += " The other bytes of the record hold their old values.";
  return told;
}

}  // namespace quillmoor
