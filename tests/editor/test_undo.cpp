// Taking back journaled writes: Tools, Undo Last Save, and a write cut off part way found at a
// load. The journal is kept in memory; the image's bytes are checked byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/undo.h"
#include "editor_harness.h"
#include "image/journal_entries.h"
#include "record_model.h"

namespace quillmoor::testing {
namespace {

constexpr int kPerson = 0;
constexpr int kItem = 1;

std::vector<std::uint8_t> undoImage() {
  return imageWith({
      {kPerson, makeRecord(1, 100, 0, 10, 0x21, 0x22, 0x31, 0x32, 0x33, 40, 0x51, 0x52, 0x53)},
      {kItem, makeRecord(2, 101, 4, 11, 0x23, 0x24, 0x34, 0x35, 0x36, 41, 0x54, 0x55, 0x56)},
  });
}

std::size_t at(int record, int k) { return model::byteAt(record, k); }

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    original = undoImage();
    h.loadImage(original);
    ASSERT_TRUE(h.messages.shown.empty());
  }
  std::vector<std::uint8_t> image() const { return readImage(h.imagePath()); }
  std::vector<StoredEntry>& entries() { return h.journal.entries[h.imagePath().string()]; }
  void undo() { h.window.undoItem.userChoose(); }
  // The user edits the move number of the record and saves.
  void saveMove(int record, const std::string& move) {
    h.show(record);
    h.edit(h.window.moveNumber, move);
    h.save();
    ASSERT_TRUE(h.messages.shown.empty()) << h.messages.texts().front();
  }

  EditorHarness h;
  std::vector<std::uint8_t> original;
};

TEST_F(UndoTest, ASaveTakenBackLeavesTheImageAsItWasBeforeIt) {
  EXPECT_FALSE(h.window.undoItem.enabled()) << "nothing to take back yet";
  saveMove(kPerson, "77");
  ASSERT_TRUE(h.window.undoItem.enabled());
  h.show(kItem);  // the record taken back is shown afterwards
  h.messages.announced.clear();
  undo();
  EXPECT_TRUE(h.messages.shown.empty()) << h.messages.texts().front();
  EXPECT_TRUE(sameBytes(original, image()));
  EXPECT_EQ(h.window.recordSelector.position(), kPerson);
  EXPECT_EQ(h.window.moveNumber.text(), "10");
  EXPECT_EQ(h.messages.announced,
            std::vector<std::string>{"Took back the save of the record at offset " + offsetTextOf(kPerson) + "."});
  EXPECT_FALSE(h.window.undoItem.enabled()) << "nothing left to take back";
  // The undo is a journaled write of its own, which names the save.
  ASSERT_EQ(entries().size(), 2u);
  EXPECT_EQ(entries()[1].entry.kind, JournalWrite::Undo);
  EXPECT_EQ(entries()[1].entry.takesBack, entries()[0].id);
  EXPECT_EQ(entries()[1].mark, JournalMark{JournalMark::Kind::Done});
}

TEST_F(UndoTest, EachUndoTakesBackTheSaveBeforeTheLastOneTakenBack) {
  saveMove(kPerson, "77");
  saveMove(kItem, "88");
  saveMove(kPerson, "99");
  std::vector<std::uint8_t> expected = original;
  expected[at(kPerson, 5)] = 77;
  expected[at(kItem, 5)] = 88;
  undo();
  EXPECT_TRUE(sameBytes(expected, image())) << "the last save taken back";
  undo();
  expected[at(kItem, 5)] = 11;
  EXPECT_TRUE(sameBytes(expected, image())) << "then the one before it";
  undo();
  EXPECT_TRUE(sameBytes(original, image()));
  EXPECT_FALSE(h.window.undoItem.enabled());
  h.window.undoItem.setEnabled(true);  // as if the menu were stale
  undo();
  EXPECT_EQ(h.messages.texts(), std::vector<std::string>{"No save of " + h.imagePath().string() + " is left to take back."});
  EXPECT_TRUE(sameBytes(original, image()));
}

TEST_F(UndoTest, AFieldChangedSinceTheSaveIsAskedAboutAndNoWritesNothing) {
  saveMove(kPerson, "77");
  writeInPlace(h.imagePath(), at(kPerson, 5), {33});  // another program, after the save
  writeInPlace(h.imagePath(), at(kPerson, 14), {99});  // a field the save did not change
  const std::vector<std::uint8_t> theirs = image();
  h.messages.answers = {MessageAnswer::No};
  undo();
  ASSERT_EQ(h.messages.shown.size(), 1u);
  const MessageRequest& asked = h.messages.shown[0];
  EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
  EXPECT_EQ(asked.defaultButton, MessageAnswer::No);
  const std::string start = "Since the save of the record at offset " + offsetTextOf(kPerson) + " of " +
                            h.imagePath().string() + " at ";
  EXPECT_EQ(asked.text.substr(0, start.size()), start);
  EXPECT_NE(asked.text.find(", another program or a later save changed:\nMove #: 77 written then, now 33\n"
                            "Take the save back over these changes?"),
            std::string::npos)
      << asked.text;
  EXPECT_TRUE(sameBytes(theirs, image())) << "No writes nothing";
  EXPECT_TRUE(h.window.undoItem.enabled()) << "the save is still there to take back";

  h.messages.shown.clear();
  h.messages.answers = {MessageAnswer::Yes};
  undo();
  std::vector<std::uint8_t> expected = original;
  expected[at(kPerson, 14)] = 99;
  EXPECT_TRUE(sameBytes(expected, image())) << "Yes puts the move number back; the other field stays";
}

TEST_F(UndoTest, AJournalThatCannotTakeTheSaveIsToldOnceAndTheSaveGoesThrough) {
  h.journal.failAppend = "the journal's directory /state/quillmoor is read-only.";
  h.show(kPerson);
  h.edit(h.window.moveNumber, "77");
  h.save();
  h.edit(h.window.moveNumber, "78");
  h.save();
  EXPECT_EQ(h.messages.texts(),
            std::vector<std::string>{"The saves of " + h.imagePath().string() +
                                     " cannot be taken back: the journal's directory /state/quillmoor is read-only. "
                                     "The record was saved all the same."})
      << "once for the image";
  std::vector<std::uint8_t> expected = original;
  expected[at(kPerson, 5)] = 78;
  EXPECT_TRUE(sameBytes(expected, image()));
  EXPECT_FALSE(h.window.undoItem.enabled());
}

TEST_F(UndoTest, AJournalThatCannotBeReadIsToldAtTheLoad) {
  h.journal.failRead = "the journal's file /state/quillmoor/0123.journal is of a later version.";
  h.messages.shown.clear();
  h.open();
  EXPECT_EQ(h.messages.texts(),
            std::vector<std::string>{"The saves of " + h.imagePath().string() + " cannot be taken back: " +
                                     *h.journal.failRead});
  EXPECT_FALSE(h.window.undoItem.enabled());
}

// A save killed part way: its entry never marked done, the record half written.
class CutOffTest : public UndoTest {
 protected:
  // The journal's entry of a save of the Person record to type Item, sprite 300, move 20.
  StoredEntry cutOffSave() {
    StoredEntry stored;
    stored.id = 7;
    stored.entry.kind = JournalWrite::Save;
    stored.entry.imagePath = h.imagePath().string();
    stored.entry.time = 1'700'000'000;
    stored.entry.records = {{recordOffset(kPerson), recordOf(original, kPerson), {}}};
    Record after(recordOffset(kPerson), recordOf(original, kPerson));
    after.setValue(1, 2);
    after.setValue(2, 300);
    after.setValue(5, 20);
    stored.entry.records[0].after = after.encode();
    h.journal.nextId = 8;
    return stored;
  }
  // The image with the save's bytes +k written.
  std::vector<std::uint8_t> with(std::initializer_list<int> bytes, const StoredEntry& entry) const {
    std::vector<std::uint8_t> image = original;
    for (const int k : bytes) image[at(kPerson, k)] = entry.entry.records[0].after[static_cast<std::size_t>(k - 1)];
    return image;
  }
};

TEST_F(CutOffTest, AWriteFoundWholeOrNotBegunIsMarkedAndNothingIsSaid) {
  const StoredEntry entry = cutOffSave();
  {
    SCOPED_TRACE("every byte written: the save did finish");
    writeFile(h.imagePath(), with({1, 2, 3, 5}, entry));
    entries() = {entry};
    h.messages.shown.clear();
    h.open();
    EXPECT_TRUE(h.messages.shown.empty());
    EXPECT_EQ(entries()[0].mark, JournalMark{JournalMark::Kind::Done});
    EXPECT_TRUE(h.window.undoItem.enabled()) << "and it can be taken back";
  }
  {
    SCOPED_TRACE("no byte written");
    writeFile(h.imagePath(), original);
    entries() = {entry};
    h.open();
    EXPECT_TRUE(h.messages.shown.empty());
    EXPECT_EQ(entries()[0].mark, JournalMark{JournalMark::Kind::Dropped});
    EXPECT_FALSE(h.window.undoItem.enabled());
  }
}

TEST_F(CutOffTest, AWriteCutOffPartWayIsToldAndPutBackOnYes) {
  const StoredEntry entry = cutOffSave();
  const std::vector<std::uint8_t> torn = with({2, 3}, entry);  // the sprite written, not the type nor the move
  for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
    writeFile(h.imagePath(), torn);
    entries() = {entry};
    h.messages.shown.clear();
    h.messages.answers = {answer};
    h.open();
    ASSERT_EQ(h.messages.shown.size(), 1u);
    const std::string text = h.messages.shown[0].text;
    EXPECT_EQ(h.messages.shown[0].buttons, MessageButtons::YesNo);
    const std::string start =
        "The save of the record at offset " + offsetTextOf(kPerson) + " of " + h.imagePath().string() + " at ";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_NE(text.find(" was cut off part way:\nSprite #: 300, the new value (was 100)\n"
                        "Type: Person, the old value (was to be Item)\nMove #: 10, the old value (was to be 20)\n"
                        "Put the record back as it was before it?"),
              std::string::npos)
        << text;
    if (answer == MessageAnswer::No) {
      EXPECT_TRUE(sameBytes(torn, image())) << "nothing written without the answer";
      EXPECT_EQ(entries()[0].mark, JournalMark{JournalMark::Kind::Kept});
      EXPECT_EQ(h.window.spriteNumber.text(), "300");
    } else {
      EXPECT_TRUE(sameBytes(original, image())) << "the record whole again, as before the save";
      EXPECT_EQ(entries()[0].mark, JournalMark{JournalMark::Kind::Dropped});
      ASSERT_EQ(entries().size(), 2u);
      EXPECT_EQ(entries()[1].entry.kind, JournalWrite::Repair);
      EXPECT_EQ(entries()[1].entry.takesBack, 7u);
      EXPECT_EQ(h.window.spriteNumber.text(), "100") << "the record shown as it is now";
    }
  }
}

}  // namespace
}  // namespace quillmoor::testing
