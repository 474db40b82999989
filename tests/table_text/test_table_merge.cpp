// The three-way merge of images: field by field in the table, byte by byte outside it.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "editor_harness.h"
#include "fixtures.h"
#include "image/record.h"
#include "image/texts.h"
#include "memory_journal.h"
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

// The merge command on files: a clean merge written into ours (journaled), a conflict that
// leaves ours as it was, images that cannot be merged.
class MergeCommand : public ::testing::Test {
 protected:
  MergeCommand() {
    base = makeImage();
    writeFile(path("base.sfc"), base);
    writeFile(path("ours.sfc"), base);
    writeFile(path("theirs.sfc"), base);
  }
  std::filesystem::path path(const std::string& name) const { return dir / name; }
  struct Outcome {
    int status;
    std::string out;
    std::string err;
  };
  Outcome merge() {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runMerge(path("base.sfc").string(), path("ours.sfc").string(), path("theirs.sfc").string(),
                                nullptr, &journal, out, err);
    return {status, out.str(), err.str()};
  }
  std::string quoted(const std::string& name) const { return "'" + path(name).string() + "'"; }

  TempDir dir;
  std::vector<std::uint8_t> base;
  MemoryJournal journal;
};

TEST_F(MergeCommand, ACleanMergeIsWrittenIntoOursAndJournaled) {
  std::vector<std::uint8_t> ours = base;
  std::vector<std::uint8_t> theirs = base;
  setValue(ours, 0, 5, 90);
  setValue(theirs, 1, 5, 91);
  theirs[3] = 0x33;
  writeFile(path("ours.sfc"), ours);
  writeFile(path("theirs.sfc"), theirs);
  const Outcome done = merge();
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out, "Merged into " + quoted("ours.sfc") + ": 1 record and 1 byte outside the table from " +
                          quoted("theirs.sfc") + ".\n");
  std::vector<std::uint8_t> expected = ours;
  setValue(expected, 1, 5, 91);
  expected[3] = 0x33;
  EXPECT_TRUE(sameBytes(expected, readImage(path("ours.sfc"))));
  ASSERT_EQ(journal.entries[path("ours.sfc").string()].size(), 1u);
  EXPECT_EQ(journal.entries[path("ours.sfc").string()][0].entry.kind, JournalWrite::Merge);
  EXPECT_EQ(merge().out, quoted("ours.sfc") + " holds the merge already.\n");
}

TEST_F(MergeCommand, AConflictLeavesOursAsItWasAndListsEachField) {
  std::vector<std::uint8_t> ours = base;
  std::vector<std::uint8_t> theirs = base;
  setValue(ours, 3, 5, 93);
  setValue(theirs, 3, 5, 94);
  setValue(theirs, 4, 5, 95);  // a clean change beside it: not written either
  ours[20] = 1;
  theirs[20] = 2;
  writeFile(path("ours.sfc"), ours);
  writeFile(path("theirs.sfc"), theirs);
  const Outcome conflicting = merge();
  EXPECT_EQ(conflicting.status, 1);
  EXPECT_EQ(conflicting.out, "Byte at offset 14: base " + hexText2(base[20]) + ", ours 01, theirs 02\nRecord 3 at offset F8BC9, Move #: base " +
                                 std::to_string(recordOf(base, 3)[4]) + ", ours 93, theirs 94\n");
  EXPECT_EQ(conflicting.err, "quillmoor: 2 conflicts: both sides changed them to different values; " +
                                 quoted("ours.sfc") + " was left as it was.\n");
  EXPECT_TRUE(sameBytes(ours, readImage(path("ours.sfc"))));
}

TEST_F(MergeCommand, ImagesThatCannotBeMergedAreTroubleAndOursIsLeftAsItWas) {
  std::vector<std::uint8_t> longer = base;
  longer.push_back(0);
  writeFile(path("theirs.sfc"), longer);
  Outcome refused = merge();
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("the images are not of one length"), std::string::npos) << refused.err;
  std::filesystem::remove(path("theirs.sfc"));
  refused = merge();
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "quillmoor: " + quoted("theirs.sfc") + " cannot be opened for reading: No such file or directory.\n");
  EXPECT_TRUE(sameBytes(base, readImage(path("ours.sfc"))));
}

}  // namespace
}  // namespace quillmoor::testing
