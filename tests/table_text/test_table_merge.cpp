// The three-way merge of images: field by field in the table, byte by byte outside it.
#include <gtest/gtest.h>

#include <vector>

#include "editor_harness.h"
#include "fixtures.h"
#include "image/record.h"
#include "table_text/table_merge.h"

namespace quillmoor::testing {
namespace {

// The image after the merge's writes into ours, each checked against what ours holds then.
std::vector<std::uint8_t> applied(std::vector<std::uint8_t> ours, const ImageMerge& merge) {
  for (const PlannedWrite& write : merge.writes) {
    for (int k = 1; k <= kRecordSize; ++k) {
      EXPECT_EQ(ours[static_cast<std::size_t>(write.offset + k - 1)], write.before[static_cast<std::size_t>(k - 1)])
          << "the write at " << write.offset << " works from what ours holds, byte +" << k;
    }
    for (const int k : write.bytes) {
      ours[static_cast<std::size_t>(write.offset + k - 1)] = write.after[static_cast<std::size_t>(k - 1)];
    }
  }
  return ours;
}

void setValue(std::vector<std::uint8_t>& image, int record, int k, int value) {
  Record r(recordOffset(record), recordOf(image, record));
  r.setValue(k, value);
  setRecord(image, record, r.encode());
}

TEST(TableMerge, EachFieldTakesTheSideThatChangedItAndAFieldBothChangedIsAConflict) {
  const std::vector<std::uint8_t> base = makeImage(8);  // a trailer shorter than a record
  std::vector<std::uint8_t> ours = base;
  std::vector<std::uint8_t> theirs = base;
  setValue(ours, 0, 5, 90);     // ours alone: kept
  setValue(theirs, 1, 5, 91);   // theirs alone: taken
  setValue(ours, 2, 5, 92);     // both, the same value
  setValue(theirs, 2, 5, 92);
  setValue(ours, 3, 5, 93);     // both, different values: a conflict
  setValue(theirs, 3, 5, 94);
  setValue(theirs, 3, 14, 7);   // and another field of that record, theirs alone: taken
  setValue(ours, 4, 2, 0x0101);  // the sprite number's low byte ours, its high byte theirs: one field, a conflict
  setValue(theirs, 4, 2, (recordOf(base, 4)[2] << 8) | 0x77);
  ours[10] = 0xA1;                      // outside the table, before it: ours
  theirs[11] = 0xB1;                    // theirs
  ours[12] = 0xC1;                      // both, different
  theirs[12] = 0xC2;
  theirs[base.size() - 1] = 0xD1;       // the file's last byte, behind the table: its window reaches into record 1581
  setValue(theirs, 1581, 17, 0xE1);     // and record 1581's last byte
  const ImageMerge merge = mergeImages(base, ours, theirs);

  EXPECT_EQ(merge.conflicts,
            (std::vector<MergeConflict>{{-1, 0, 12, base[12], 0xC1, 0xC2},
                                        {3, 5, recordOffset(3), Record(0, recordOf(base, 3)).value(5), 93, 94},
                                        {4, 2, recordOffset(4), Record(0, recordOf(base, 4)).value(2),
                                         Record(0, recordOf(ours, 4)).value(2), Record(0, recordOf(theirs, 4)).value(2)}}));
  std::vector<std::uint8_t> expected = ours;
  setValue(expected, 1, 5, 91);
  setValue(expected, 3, 14, 7);
  expected[11] = 0xB1;
  expected[base.size() - 1] = 0xD1;
  setValue(expected, 1581, 17, 0xE1);
  EXPECT_TRUE(sameBytes(expected, applied(ours, merge)));
  EXPECT_EQ(merge.recordsChanged, 3u);
  EXPECT_EQ(merge.bytesOutsideChanged, 2u);
}

TEST(TableMerge, OneSideUnchangedGivesTheOther) {
  const std::vector<std::uint8_t> base = makeImage();
  std::vector<std::uint8_t> theirs = base;
  setValue(theirs, 7, 1, 3);
  theirs[5] = 0x99;
  EXPECT_TRUE(sameBytes(theirs, applied(base, mergeImages(base, base, theirs))));
  const ImageMerge nothing = mergeImages(base, theirs, base);
  EXPECT_TRUE(nothing.writes.empty()) << "ours is the merge already";
  EXPECT_TRUE(nothing.conflicts.empty());
}

}  // namespace
}  // namespace quillmoor::testing
