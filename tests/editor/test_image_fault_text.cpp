// What the user is told of an image's faults and of what a write left in a record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/image_fault_text.h"

namespace quillmoor::testing {
namespace {

// Pins, word for word, the sentences made from image faults and from the outcome of writing a
// record. The same byte notation runs through all of them: bytes are numbered from 1, so byte +k
// sits at index k - 1 of a record's arrays, and a ByteRun includes both its ends. The cases feed
// plain values to the text functions, so no image file is needed.
TEST(ImageFaultText, BytesAreNamedRunByRun) {
  const struct {
    std::vector<int> bytes;
    const char* text;
  } cases[] = {
      {{7}, "Byte +7"},
      {{3, 2}, "Bytes +2 and +3"},
      {{1, 2, 3, 4, 5}, "Bytes +1 to +5"},
      {{1, 2, 3, 5, 7, 8}, "Bytes +1 to +3, +5, +7 and +8"},
      {{14, 15, 16, 17, 10}, "Bytes +10 and +14 to +17"},
  };
  // The numbers may come in any order and are sorted first: 14, 15, 16, 17, 10 becomes "+10 and
  // +14 to +17". Three or more neighbours are joined with "to", while two are named singly, as +7
  // and +8 are.
  for (const auto& c : cases) EXPECT_EQ(bytesText(c.bytes), c.text);
}

TEST(ImageFaultText, EachFaultIsOneSentenceNamingTheImageAndTheRecord) {
  // Builds a fault with a fixed record offset, so that a case states only what matters to its
  // sentence. The offset is told in hexadecimal without a prefix, lengths in decimal.
  const auto fault = [](ImageFault::Kind kind, std::error_code error = {}, std::int64_t length = 0,
                        ByteRun run = {}) {
    ImageFault made(kind, error);
    made.offset = 0xF8BB8;
    made.length = length;
    made.run = run;
    return made;
  };
  const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
  const struct {
    ImageFault fault;
    const char* told;
  } cases[] = {
      {fault(ImageFault::Kind::CannotOpen, std::make_error_code(std::errc::permission_denied)),
       "game.sfc cannot be opened for reading: Permission denied."},
      {fault(ImageFault::Kind::CannotOpenToWrite, std::make_error_code(std::errc::read_only_file_system)),
       "game.sfc cannot be opened for writing: Read-only file system."},
      {fault(ImageFault::Kind::TooShort, {}, 1000),
       "game.sfc is too short to hold the entity table: it holds 1000 bytes, and the table ends at byte 1045668."},
      {fault(ImageFault::Kind::Replaced), "game.sfc was replaced by another file after it was read."},
      {fault(ImageFault::Kind::CannotReadTable, std::make_error_code(std::errc::io_error)),
       "The entity table of game.sfc cannot be read: Input/output error."},
      {fault(ImageFault::Kind::CannotRead, make_error_code(FileError::EndsBeforeTheBytes)),
       "The record at offset F8BB8 of game.sfc cannot be read: the file ends before it."},
      {fault(ImageFault::Kind::Changed), "Another program changed the record at offset F8BB8 of game.sfc after it was read."},
      {fault(ImageFault::Kind::CannotMeasure, std::make_error_code(std::errc::io_error), 0, {7, 8}),
       "The length of game.sfc could not be read while the record at offset F8BB8 was being written: Input/output "
       "error."},
      {fault(ImageFault::Kind::CutShort, {}, 1000, {1, 5}),
       "game.sfc was cut short by another program while the record at offset F8BB8 was being written: it holds 1000 "
       "bytes now, which end before the record."},
      {fault(ImageFault::Kind::CutShort, {}, 0xF8BB8 + 10, {10, 12}),
       "game.sfc was cut short by another program while the record at offset F8BB8 was being written: it holds "
       "1018818 bytes now, which end before its byte +12."},
      {fault(ImageFault::Kind::CannotWrite, full, 0, {14, 17}),
       "Bytes +14 to +17 of the record at offset F8BB8 could not be written to game.sfc: No space left on device."},
      {fault(ImageFault::Kind::CannotWrite, full, 0, {5, 5}),
       "Byte +5 of the record at offset F8BB8 could not be written to game.sfc: No space left on device."},
      {fault(ImageFault::Kind::CannotFlush, std::make_error_code(std::errc::io_error)),
       "game.sfc could not be flushed to the disk: Input/output error."},
  };
  // For CutShort the length decides the ending. 1000 lies before the record's offset, 1018808 in
  // decimal, so the file ends "before the record". 1018808 + 10 = 1018818 lies inside it, so a
  // byte is named: the last of the run 10 to 12, not the first.
  for (const auto& c : cases) EXPECT_EQ(toldOf(c.fault, "game.sfc"), c.told);
}

TEST(ImageFaultText, WhatARecordHoldsIsToldByteByByte) {
  RecordOutcome record;
  record.write.bytes = {1, 2, 3, 4, 5, 7, 8};
  // Gives each written byte a new value of 1, so that it counts as changed; the next line takes +3
  // out again.
  for (const int k : record.write.bytes) record.write.after[static_cast<std::size_t>(k - 1)] = 1;
  record.write.after[2] = 0;  // +3 is written with its own value: nothing to tell of it
  // Works on a copy of the record for each call, so the marks of one case don't carry over into
  // the next. Bytes not listed keep their default, which reads as the old value put back.
  const auto holding = [&record](std::vector<std::pair<int, ByteHolds>> held) {
    RecordOutcome outcome = record;
    // Without this mark the outcome counts as never written and the text stays empty, as the first
    // expectation below shows.
    outcome.reached = true;
    for (const auto& [k, what] : held) outcome.holds[static_cast<std::size_t>(k - 1)] = what;
    return whatTheRecordHolds(outcome);
  };
  EXPECT_EQ(whatTheRecordHolds(record), "") << "no write reached it";
  EXPECT_EQ(holding({}), "The bytes written were put back: the record is as it was.");
  EXPECT_EQ(holding({{1, ByteHolds::New}, {2, ByteHolds::New}, {4, ByteHolds::New}, {5, ByteHolds::New},
                     {7, ByteHolds::New}, {8, ByteHolds::New}}),
            "Bytes +1, +2, +4, +5, +7 and +8 hold the new values: they could not be put back.");
  // Sentences follow the kind of state and not the byte number, which is why +7 comes before +4.
  // The closing sentence appears because +2 and +8 were written too and are back to their old
  // values; in the case above, each changed byte holds its new value and the sentence is left out.
  EXPECT_EQ(holding({{1, ByteHolds::New}, {7, ByteHolds::Other}, {4, ByteHolds::Unknown}, {5, ByteHolds::Gone}}),
            "Byte +1 holds the new value: it could not be put back. Byte +7 was changed by another program meanwhile "
            "and is left as it is. Byte +4 may hold the new value or the old: it could not be read back or put back. "
            "Byte +5 is gone: the file was cut before it. The other bytes of the record hold their old values.");
}

}  // namespace
}  // namespace quillmoor::testing
