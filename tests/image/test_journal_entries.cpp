// What the journal's entries say against the file: the write an undo takes back next, what it
// writes and what changed since, and what a write never marked done left in the file.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fixtures.h"
#include "image/journal_entries.h"

namespace quillmoor::testing {
namespace {

constexpr std::int32_t kOffset = 0xF8BB8;

// A Person, sprite 100, move 10; after the write an Item, sprite 300, move 20.
const RecordBytes kBefore = makeRecord(1, 100, 0, 10, 0x21, 0x22, 0x31, 0x32, 0x33, 40, 0x51, 0x52, 0x53);
const RecordBytes kAfter = makeRecord(2, 300, 0, 20, 0x21, 0x22, 0x31, 0x32, 0x33, 40, 0x51, 0x52, 0x53);

StoredEntry entry(std::uint64_t id, JournalWrite kind, std::optional<JournalMark> mark,
                  std::optional<std::uint64_t> takesBack = std::nullopt) {
  StoredEntry stored;
  stored.id = id;
  stored.entry.kind = kind;
  stored.entry.takesBack = takesBack;
  stored.entry.records = {{kOffset, kBefore, kAfter}};
  stored.mark = mark;
  return stored;
}

const JournalMark kDone{JournalMark::Kind::Done};

TEST(JournalEntries, TheNextUndoTakesBackTheNewestWriteThatLeftItsBytesAndWalksBack) {
  const struct {
    const char* edge;
    std::vector<StoredEntry> entries;
    std::optional<std::size_t> next;
  } cases[] = {
      {"none", {}, std::nullopt},
      {"one save", {entry(1, JournalWrite::Save, kDone)}, 0},
      {"a save put back, or dropped, left nothing to take back",
       {entry(1, JournalWrite::Save, JournalMark{JournalMark::Kind::PutBack}),
        entry(2, JournalWrite::Import, JournalMark{JournalMark::Kind::Dropped})},
       std::nullopt},
      {"a save never marked done may have left its bytes", {entry(1, JournalWrite::Save, kDone), entry(2, JournalWrite::Save, {})},
       1},
      {"an import stopped after its first record, a torn save kept",
       {entry(1, JournalWrite::Import, JournalMark{JournalMark::Kind::Stopped, 1}),
        entry(2, JournalWrite::Save, JournalMark{JournalMark::Kind::Kept})},
       1},
      {"an import stopped before any record", {entry(1, JournalWrite::Import, JournalMark{JournalMark::Kind::Stopped, 0})},
       std::nullopt},
      {"the last save taken back: the one before it",
       {entry(1, JournalWrite::Save, kDone), entry(2, JournalWrite::Save, kDone),
        entry(3, JournalWrite::Undo, kDone, 2)},
       0},
      {"an undo that did not go through takes nothing back",
       {entry(1, JournalWrite::Save, kDone), entry(2, JournalWrite::Undo, JournalMark{JournalMark::Kind::PutBack}, 1)},
       0},
      {"a write after an undo comes first",
       {entry(1, JournalWrite::Save, kDone), entry(2, JournalWrite::Undo, kDone, 1), entry(3, JournalWrite::Merge, kDone)},
       2},
      {"everything taken back", {entry(1, JournalWrite::Save, kDone), entry(2, JournalWrite::Repair, kDone, 1)},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(lastToTakeBack(c.entries), c.next);
  }
}

// The file's record as another state: the values given replace those after the write.
ReadRecord fileWith(const std::map<int, int>& values, const RecordBytes& base = kAfter) {
  Record record(kOffset, base);
  for (const auto& [k, value] : values) record.setValue(k, value);
  const RecordBytes bytes = record.encode();
  return [bytes](std::int32_t) -> std::variant<RecordBytes, ImageFault> { return bytes; };
}

TEST(JournalEntries, TakingBackPutsEachChangedFieldBackAndNamesThoseChangedSince) {
  const StoredEntry save = entry(1, JournalWrite::Save, kDone);
  {
    SCOPED_TRACE("the file as the save left it");
    const TakeBack plan = std::get<TakeBack>(planTakeBack(save, fileWith({})));
    ASSERT_EQ(plan.writes.size(), 1u);
    EXPECT_EQ(plan.writes[0].before, kAfter);
    EXPECT_EQ(plan.writes[0].after, kBefore);
    EXPECT_EQ(plan.writes[0].bytes, (std::vector<int>{1, 2, 3, 5})) << "the type, the sprite's two bytes, the move";
    EXPECT_TRUE(plan.changedSince.empty());
  }
  {
    SCOPED_TRACE("the move changed since, the type back already");
    const TakeBack plan = std::get<TakeBack>(planTakeBack(save, fileWith({{5, 33}, {1, 1}})));
    ASSERT_EQ(plan.writes.size(), 1u);
    EXPECT_EQ(plan.writes[0].bytes, (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(plan.writes[0].after, kBefore);
    ASSERT_EQ(plan.changedSince.size(), 1u);
    EXPECT_EQ(plan.changedSince[0].first, kOffset);
    EXPECT_EQ(plan.changedSince[0].second, (std::vector<FieldNow>{{5, 10, 20, 33}}));
  }
  {
    SCOPED_TRACE("every field back as before: nothing to write");
    const TakeBack plan = std::get<TakeBack>(planTakeBack(save, fileWith({}, kBefore)));
    EXPECT_TRUE(plan.writes.empty());
    EXPECT_TRUE(plan.changedSince.empty());
  }
  {
    SCOPED_TRACE("a field not of the save's changed since: left alone");
    const TakeBack plan = std::get<TakeBack>(planTakeBack(save, fileWith({{14, 99}})));
    ASSERT_EQ(plan.writes.size(), 1u);
    EXPECT_EQ(plan.writes[0].after[13], 99);
    EXPECT_TRUE(plan.changedSince.empty());
  }
}

TEST(JournalEntries, AWriteNeverMarkedDoneIsComparedWithTheFileFieldByField) {
  const StoredEntry save = entry(1, JournalWrite::Save, {});
  const auto holds = [&save](const ReadRecord& read) { return std::get<EntryInFile>(entryInFile(save, read)); };
  EXPECT_EQ(holds(fileWith({})).holds, EntryInFile::Holds::New);
  EXPECT_EQ(holds(fileWith({}, kBefore)).holds, EntryInFile::Holds::Old);
  const EntryInFile torn = holds(fileWith({{1, 1}, {5, 10}}));  // the sprite written, the type and move not
  EXPECT_EQ(torn.holds, EntryInFile::Holds::Mixed);
  ASSERT_EQ(torn.records.size(), 1u);
  EXPECT_EQ(torn.records[0].newValues, (std::vector<FieldNow>{{2, 100, 300, 300}}));
  EXPECT_EQ(torn.records[0].oldValues, (std::vector<FieldNow>{{1, 1, 2, 1}, {5, 10, 20, 10}}));
  EXPECT_TRUE(torn.records[0].otherValues.empty());
  // The sprite's low byte written, its high byte not: neither value.
  RecordBytes half = kBefore;
  half[1] = kAfter[1];
  const EntryInFile split = holds([half](std::int32_t) -> std::variant<RecordBytes, ImageFault> { return half; });
  EXPECT_EQ(split.holds, EntryInFile::Holds::Mixed);
  ASSERT_EQ(split.records[0].otherValues.size(), 1u);
  EXPECT_EQ(split.records[0].otherValues[0].k, 2);
  const ReadRecord cut = [](std::int32_t offset) -> std::variant<RecordBytes, ImageFault> {
    ImageFault fault(ImageFault::Kind::CannotRead, make_error_code(FileError::EndsBeforeTheBytes));
    fault.offset = offset;
    return fault;
  };
  EXPECT_TRUE(std::holds_alternative<ImageFault>(entryInFile(save, cut)));
}

}  // namespace
}  // namespace quillmoor::testing
