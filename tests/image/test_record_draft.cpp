// The draft of a record: what the user's texts and picks stand for, beside the record shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "image/record_draft.h"

namespace quillmoor::testing {
namespace {

// An Item facing Right: sprite 266, move 200, flag 1F 0E, pointer A0 FF 07, item 77, data BB 44 03.
Record itemRecord() {
  // Codes are not positions in a selector: type code 2 is the entry at position 1, while direction
  // code 2 happens to stand at position 2.
  return Record(0xF8BA7, makeRecord(2, 266, 2, 200, 0x1F, 0x0E, 0xA0, 0xFF, 0x07, 77, 0xBB, 0x44, 0x03));
}

TEST(RecordDraft, StartsAsTheRecordShown) {
  const Record shown = itemRecord();
  const RecordDraft draft(shown);
  for (const int k : {1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 14, 15, 16, 17}) {
    EXPECT_EQ(draft.value(k), shown.value(k)) << "byte +" << k;
  }
  // These three bytes have no box or selector, so the draft has no value for them although the
  // record does.
  for (const int k : {6, 9, 13}) EXPECT_EQ(draft.value(k), std::nullopt) << "byte +" << k << " is not shown";
  EXPECT_EQ(draft.position(1), 1) << "Item";
  EXPECT_EQ(draft.position(4), 2) << "Right";
  EXPECT_FALSE(draft.differsFrom(shown));

  const Record noEntries(0xF8B96, makeRecord(7, 5, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  const RecordDraft none(noEntries);
  EXPECT_EQ(none.value(1), std::nullopt) << "type code 7 has no entry";
  EXPECT_EQ(none.position(4), -1) << "nor direction code 9";
  // A draft that holds no value for codes 7 and 9 must still count as unchanged, or a record would
  // look edited as soon as it is shown.
  EXPECT_FALSE(none.differsFrom(noEntries));
}

TEST(RecordDraft, ReadsEachTextByItsBytesForm) {
  const Record shown = itemRecord();
  const struct {
    const char* edge;
    int k;
    const char* text;
    std::optional<int> value;
    bool differs;
  } cases[] = {
      {"the sprite as shown", 2, "266", 266, false},
      {"the sprite with a leading zero", 3, "0266", 266, false},
      {"the sprite -1", 2, "-1", -1, true},
      {"a sprite that no box takes back still stands for its number", 2, "999", 999, true},
      {"a sprite of letters", 2, "abc", std::nullopt, true},
      {"an empty move number", 5, "", std::nullopt, true},
      {"a move number with a sign", 5, "+5", std::nullopt, true},
      {"hex in lower case", 11, "ff", 0xFF, false},
      {"hex of one digit", 10, "7", 7, true},
      {"hex with a blank", 10, " 7", std::nullopt, true},
      {"hex of three digits", 12, "007", std::nullopt, true},
      {"an event flag", 8, "E", 0x0E, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    RecordDraft draft(shown);
    draft.setText(c.k, c.text);
    EXPECT_EQ(draft.value(c.k), c.value);
    // The comparison is by value, not by text: "0266" is still 266 and "ff" still 0xFF. A text
    // that stands for no number counts as a difference.
    EXPECT_EQ(draft.differsFrom(shown), c.differs);
  }
}

TEST(RecordDraft, ASelectorsPickIsItsEntrysCode) {
  const Record shown = itemRecord();
  RecordDraft draft(shown);
  // Position 3 stands for code 6, so value gives the code that goes into the record and not the
  // position picked.
  draft.setPosition(4, 3);
  EXPECT_EQ(draft.value(4), 6) << "Left";
  EXPECT_TRUE(draft.differsFrom(shown));
  draft.setPosition(4, 2);
  EXPECT_FALSE(draft.differsFrom(shown)) << "back at Right";
  draft.setPosition(1, -1);
  EXPECT_EQ(draft.value(1), std::nullopt);
  EXPECT_TRUE(draft.differsFrom(shown)) << "no entry, where the record has one";
}

TEST(RecordDraft, TheFirstFieldInTheWindowsOrderThatNoBoxTakesBack) {
  RecordDraft draft(itemRecord());
  const std::vector<int> all = {2, 3, 12, 11, 10, 5, 4, 1, 14, 7, 8, 17, 16, 15};
  EXPECT_EQ(draft.firstNotTakenBack(all), std::nullopt);
  draft.setText(14, "256");  // the item number, out of range
  draft.setText(12, "G");    // the text pointer, no number
  // The answer follows the order of the list passed in, not the order of the edits or of the byte
  // numbers: 14 was changed first, yet 12 comes earlier in the list.
  EXPECT_EQ(draft.firstNotTakenBack(all), 12) << "the text pointer stands before the item number";
  EXPECT_EQ(draft.firstNotTakenBack(std::vector<int>{2, 3, 14}), 14);
  EXPECT_EQ(draft.firstNotTakenBack(std::vector<int>{2, 3, 5}), std::nullopt) << "only the bytes asked about";
  // One above 926, the highest sprite number a box takes back. The draft would still give a value
  // for such a number, so having a value is not enough to be taken back.
  draft.setText(2, "927");
  EXPECT_EQ(draft.firstNotTakenBack(all), 2) << "the sprite number, the first field";
}

TEST(RecordDraft, AppliedToTheFileTakesOnlyTheBytesWrittenAndKeepsACodeWithNoEntry) {
  RecordDraft draft(itemRecord());
  draft.setText(5, "9");
  draft.setText(14, "1");
  draft.setPosition(1, -1);
  // Differs from the draft's own record in each byte checked below, so each result shows which
  // side it came from.
  const Record now(0xF8BA7, makeRecord(3, 100, 6, 50, 1, 2, 3, 4, 5, 6, 7, 8, 9));
  // Byte +14 was edited to 1 but is not in the list, so the file's 6 stays. Byte +1 is in the list
  // but has no pick, so the code comes from this record, 3, and not from the one first shown, 2.
  const Record written = draft.appliedTo(now, std::vector<int>{1, 2, 3, 5});
  EXPECT_EQ(written.value(5), 9);
  EXPECT_EQ(written.value(2), 266) << "the draft's sprite number";
  EXPECT_EQ(written.value(1), 3) << "no type entry: the file's own code";
  EXPECT_EQ(written.value(14), 6) << "not among the bytes written";
  EXPECT_EQ(written.value(4), 6);
}

// The edit met with the file's record, field by field: what the file changed under each field,
// edited or not, with a record whose type and direction codes have entries, and one whose type
// code has none.
TEST(RecordDraft, MergedWithTheFileFieldByField) {
  const Record base = itemRecord();  // type Item, Right
  const auto with = [&base](std::initializer_list<std::pair<int, int>> values) {
    Record record = base;
    for (const auto& [k, value] : values) record.setValue(k, value);
    return record;
  };
  const struct {
    const char* edge;
    std::function<void(RecordDraft&)> edit;
    Record now;
    std::vector<FieldChange> taken;
    std::vector<FieldChange> conflicts;
    std::vector<std::pair<int, int>> draft;  // the merged draft's values that differ from now's
  } cases[] = {
      {"nothing changed anywhere", [](RecordDraft&) {}, base, {}, {}, {}},
      {"a field left alone takes the file's value", [](RecordDraft&) {}, with({{5, 9}}), {{5, 200, 9}}, {}, {}},
      {"an edited field keeps the user's value when the file leaves it", [](RecordDraft& d) { d.setText(5, "3"); },
       with({{14, 1}}), {{14, 77, 1}}, {}, {{5, 3}}},
      {"a field both changed is a conflict", [](RecordDraft& d) { d.setText(5, "3"); }, with({{5, 9}}), {},
       {{5, 200, 9}}, {{5, 3}}},
      {"a field the file changed to the user's value is no edit any more", [](RecordDraft& d) { d.setText(5, "3"); },
       with({{5, 3}}), {}, {}, {}},
      {"a text that stands for no number stays an edit and meets the change", [](RecordDraft& d) { d.setText(7, "G"); },
       with({{7, 0x20}}), {}, {{7, 0x1F, 0x20}}, {}},
      {"the first entry, picked by the user, meets another program's pick",
       [](RecordDraft& d) {
         d.setPosition(1, 0);  // Person
         d.setPosition(4, 0);  // Up
       },
       with({{1, 3}, {4, 4}}), {}, {{4, 2, 4}, {1, 2, 3}}, {{1, 1}, {4, 0}}},
      {"another program's first entry meets the user's pick",
       [](RecordDraft& d) {
         d.setPosition(1, 2);  // Object
         d.setPosition(4, 3);  // Left
       },
       with({{1, 1}, {4, 0}}), {}, {{4, 2, 0}, {1, 2, 1}}, {{1, 3}, {4, 6}}},
      {"a selector left alone takes a code that has no entry", [](RecordDraft&) {}, with({{1, 0}}), {{1, 2, 0}}, {}, {}},
      {"the sprite number, both bytes one field", [](RecordDraft& d) { d.setText(2, "5"); }, with({{2, 300}}), {},
       {{2, 266, 300}}, {{2, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    RecordDraft draft(base);
    c.edit(draft);
    const DraftMerge merge = draft.mergedWith(base, c.now);
    EXPECT_EQ(merge.taken, c.taken);
    EXPECT_EQ(merge.conflicts, c.conflicts);
    // The merged base is the file's, but for each conflict the value the user saw.
    Record expectedBase = c.now;
    for (const FieldChange& conflict : c.conflicts) expectedBase.setValue(conflict.k, conflict.before);
    EXPECT_EQ(merge.base, expectedBase);
    // The edits keep the user's values; every other field holds the file's.
    for (const auto& [k, value] : c.draft) EXPECT_EQ(merge.draft.value(k), value) << "byte +" << k;
    for (const int k : shownFieldBytes()) {
      const bool kept = std::any_of(c.draft.begin(), c.draft.end(), [k](const auto& edit) { return edit.first == k; }) ||
                        std::any_of(c.conflicts.begin(), c.conflicts.end(), [k](const FieldChange& f) { return f.k == k; });
      if (!kept) {
        EXPECT_FALSE(merge.draft.edits(c.now, k)) << "byte +" << k << " shows the file's value";
      }
    }
    // Met again with the same file, the merge takes nothing more; its conflicts stay.
    const DraftMerge again = merge.draft.mergedWith(merge.base, c.now);
    EXPECT_TRUE(again.taken.empty());
    EXPECT_EQ(again.conflicts, c.conflicts);
  }
}

TEST(RecordDraft, FieldChangesAreInTheOrderOfTheWindowsFields) {
  const Record before = itemRecord();
  Record after = before;
  after.setValue(15, 1);   // item data, +15
  after.setValue(1, 1);    // type
  after.setValue(3, 12);   // the sprite number's high byte: one change, at +2
  after.setValue(10, 0);   // text pointer, +10
  after.setValue(12, 0);   // text pointer, +12
  EXPECT_EQ(fieldChanges(before, after),
            (std::vector<FieldChange>{{2, 266, 12}, {12, 7, 0}, {10, 0xA0, 0}, {1, 2, 1}, {15, 0xBB, 1}}));
}

}  // namespace
}  // namespace quillmoor::testing
