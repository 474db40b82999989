// The Record value: decoded from a record's 17 bytes by the layout and encoded back into them.
#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures.h"
#include "image/record.h"
#include "image/record_layout.h"

namespace quillmoor::testing {
namespace {

// Bytes +1..+17 that differ from each other, so that a byte in the wrong place shows.
RecordBytes distinctBytes() {
  RecordBytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x31 + 7 * i);
  return bytes;
}

TEST(Record, DecodesEachFieldAsTheLayoutReadsIt) {
  const RecordBytes bytes = makeRecord(2, 266, 6, 200, 0x1F, 0x0E, 0xA0, 0xFF, 0x07, 77, 0xBB, 0x44, 0x03);
  const Record record(0xF8BA7, bytes);
  EXPECT_EQ(record.offset(), 0xF8BA7);
  const struct {
    int k;
    int value;
  } cases[] = {{1, 2},     {2, 266}, {3, 266},   {4, 6},     {5, 200},   {7, 0x1F}, {8, 0x0E}, {10, 0xA0}, {11, 0xFF},
               {12, 0x07}, {14, 77}, {15, 0xBB}, {16, 0x44}, {17, 0x03}, {6, 0x66}, {9, 0x99}, {13, 0xDD}};
  for (const auto& c : cases) EXPECT_EQ(record.value(c.k), c.value) << "byte +" << c.k;
  EXPECT_EQ(Record(0, makeRecord(1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)).value(2), -1) << "bytes FF FF";
  EXPECT_EQ(Record(0, makeRecord(1, -32768, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)).value(2), -32768) << "bytes 00 80";
}

// Every value each byte can hold, and every pair the sprite number's two bytes can hold,
// decodes and encodes back to the same bytes.
TEST(Record, EveryByteValueComesBackAsItWas) {
  for (int k = 1; k <= kRecordSize; ++k) {
    if (recordByte(k).form == Form::SpriteLow || recordByte(k).form == Form::SpriteHigh) continue;
    for (int value = 0; value < 256; ++value) {
      RecordBytes bytes = distinctBytes();
      bytes[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(value);
      ASSERT_EQ(Record(0, bytes).encode(), bytes) << "byte +" << k << " = " << value;
      ASSERT_EQ(Record(0, bytes).value(k), value);
    }
  }
  for (int high = 0; high < 256; ++high) {
    for (int low = 0; low < 256; ++low) {
      RecordBytes bytes = distinctBytes();
      bytes[1] = static_cast<std::uint8_t>(low);
      bytes[2] = static_cast<std::uint8_t>(high);
      const Record record(0, bytes);
      ASSERT_EQ(record.encode(), bytes) << low << " " << high;
      ASSERT_EQ(record.value(2), spriteNumber(low, high));
    }
  }
}

TEST(Record, ASetValueChangesItsOwnBytesOnly) {
  const RecordBytes bytes = distinctBytes();
  const struct {
    const char* edge;
    int k;
    int value;
    std::vector<std::pair<int, int>> changed;  // byte +k and its new value
  } cases[] = {
      {"sprite 926", 2, 926, {{2, 0x9E}, {3, 0x03}}},
      {"sprite -1 through the high byte", 3, -1, {{2, 0xFF}, {3, 0xFF}}},
      {"sprite 65535 keeps its low 16 bits", 2, 65535, {{2, 0xFF}, {3, 0xFF}}},
      {"type code", 1, 3, {{1, 3}}},
      {"direction code", 4, 6, {{4, 6}}},
      {"text pointer +12", 12, 0xC3, {{12, 0xC3}}},
      {"item data +15", 15, 0, {{15, 0}}},
      {"a byte keeps its low 8 bits", 5, 0x1FF, {{5, 0xFF}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    Record record(0, bytes);
    record.setValue(c.k, c.value);
    RecordBytes expected = bytes;
    for (const auto& [k, value] : c.changed)
      expected[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(value);
    EXPECT_EQ(record.encode(), expected);
  }
}

}  // namespace
}  // namespace quillmoor::testing
