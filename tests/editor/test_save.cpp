// Saving a record: which bytes are written, in which order and with which values, and every
// refusal with the image left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/record_display.h"
#include "editor/save.h"
#include "editor_harness.h"
#include "image/field_names.h"
#include "image/open_image.h"
#include "image/record_layout.h"
#include "record_model.h"
#include "text/utf8.h"

namespace quillmoor::testing {
namespace {

// Saves records through a whole editor working on an image file, then compares that file byte for
// byte with an expected copy. A test shows a record, edits boxes, saves, and checks the messages,
// the file and at times the writes themselves. SaveTest sets up that editor; the fixtures after it
// add failing file calls, or a second program that changes the file while the record is shown or
// while a question is up. Two things carry over within a test: h.faults stays in force until it is
// replaced, and messages.shown grows until it is cleared, so the tests reset both before the step
// they check.
constexpr int kPerson = 0;
// The first three record numbers equal the positions of their types in the type selector, so tests
// also pass kPerson or kItem to userPick. The type code in the file is one higher: 2 for an Item.
constexpr int kItem = 1;
constexpr int kObject = 2;
constexpr int kTypeCode0 = 3;  // type code 0, direction code 10
constexpr int kTypeCode7 = 4;  // type code 7, direction code 1

// After type, sprite number, direction and move number, the arguments are the event flag (+7, +8),
// the text pointer (+10 to +12), the item number (+14) and the item data. No two records share a
// value in the same field, so a byte taken from the wrong record shows. The messages expected
// below quote these values: 33, for example, is the Person's byte +12.
std::vector<std::uint8_t> saveImage() {
  return imageWith({
      {kPerson, makeRecord(1, 100, 0, 10, 0x21, 0x22, 0x31, 0x32, 0x33, 40, 0x51, 0x52, 0x53)},
      {kItem, makeRecord(2, 101, 4, 11, 0x23, 0x24, 0x34, 0x35, 0x36, 41, 0x54, 0x55, 0x56)},
      {kObject, makeRecord(3, 102, 2, 12, 0x25, 0x26, 0x37, 0x38, 0x39, 42, 0x57, 0x58, 0x59)},
      {kTypeCode0, makeRecord(0, 103, 10, 13, 0x27, 0x28, 0x3A, 0x3B, 0x3C, 43, 0x5A, 0x5B, 0x5C)},
      {kTypeCode7, makeRecord(7, 104, 1, 14, 0x29, 0x2A, 0x3D, 0x3E, 0x3F, 44, 0x5D, 0x5E, 0x5F)},
  });
}

// Offset in the file of byte +k of a record. Record 0 starts at F8B96, which is 1018774, and a
// record has 17 bytes, so byte +5 of record 2 lies at 1018774 + 34 + 4 = 1018812.
std::size_t at(int record, int k) { return model::byteAt(record, k); }

// An editor with its own copy of saveImage loaded.
class SaveTest : public ::testing::Test {
 protected:
  // Each test gets its own editor and its own file. The load has to be silent, because later
  // checks read messages.shown as the outcome of the save alone.
  void SetUp() override {
    original = saveImage();
    h.loadImage(original);
    ASSERT_TRUE(h.messages.shown.empty());
  }
  // Reads the file again at each call, so a check sees what reached the file and not what the
  // editor believes it wrote.
  std::vector<std::uint8_t> image() const { return readImage(h.imagePath()); }
  // The user's text in the box; a box that the lock keeps disabled is edited with the lock off,
  // and the lock is put back on.
  void put(TextBox& box, const std::string& text) {
    // True just for a box that the lock holds disabled, such as a Person's item number. The move
    // number is edited with the lock untouched.
    const bool locked = !box.enabled() && h.window.safetyLockItem.checked();
    if (locked) h.setLock(false);
    h.edit(box, text);
    if (locked) h.setLock(true);
  }
  // The first byte +k of each write of a save into the record, in the order of the writes, as
  // the file faults see them.
  void watchWrites(int record) {
    // Replaces whatever h.faults held, so watching the writes cannot be combined with failWrites.
    written.clear();
    h.faults = [this, record](FileCall call, std::int64_t offset) {
      if (call == FileCall::Write)
        written.push_back(static_cast<int>(offset - static_cast<std::int64_t>(at(record, 1))) + 1);
      // An empty error code lets the call go through, so the save runs undisturbed.
      return std::error_code{};
    };
  }
  std::vector<int> written;

  EditorHarness h;
  std::vector<std::uint8_t> original;
};

// What every field says in the main case, and the byte each gives.
const std::map<int, int> kFieldBytes = {{2, 0x9E},  {3, 0x03}, {12, 0x07}, {11, 0xFF}, {10, 0xA0}, {5, 0xFF}, {4, 6},
                                        {14, 0xC8}, {7, 0x1F}, {8, 0x0E},  {17, 0x03}, {16, 0x44}, {15, 0xBB}};

// One combination of record, type and lock, with the bytes that a save may then touch. The type
// that counts is the one in the selector at the time of the save, which is why typeCode is given
// apart from the record.
struct WhatIsWritten {
  const char* name;
  int record;
  int pick;  // type picked by the user, -1 for none
  bool lockOn;
  int typeCode;            // written to byte +1
  std::vector<int> bytes;  // written
};

void PrintTo(const WhatIsWritten& c, std::ostream* out) { *out << c.name; }

// The three sets grow by what the lock allows: the first for a Person or an Object under the lock,
// three more bytes for an Item, and the item data as well once the lock is off. Bytes +6, +9 and
// +13 are in none of them, so they must keep their old values after any save.
const std::vector<int> kEight = {2, 3, 12, 11, 10, 5, 4, 1};
const std::vector<int> kEleven = {2, 3, 12, 11, 10, 5, 4, 1, 14, 7, 8};
const std::vector<int> kFourteen = {2, 3, 12, 11, 10, 5, 4, 1, 14, 7, 8, 17, 16, 15};

// The last three rows pick a type other than the record's own. A Person picked as an Item gains
// +14, +7 and +8, and an Item picked as an Object loses them.
const WhatIsWritten kWritten[] = {
    {"PersonLockOn", kPerson, -1, true, 1, kEight},
    {"ItemLockOn", kItem, -1, true, 2, kEleven},
    {"ObjectLockOn", kObject, -1, true, 3, kEight},
    {"PersonLockOff", kPerson, -1, false, 1, kFourteen},
    {"ItemLockOff", kItem, -1, false, 2, kFourteen},
    {"ObjectLockOff", kObject, -1, false, 3, kFourteen},
    {"PersonPickedAsItemLockOn", kPerson, 1, true, 2, kEleven},
    {"ItemPickedAsObjectLockOn", kItem, 2, true, 3, kEight},
    {"PersonPickedAsObjectLockOff", kPerson, 2, false, 3, kFourteen},
};

// SaveTest is already a test fixture, so the parameter comes in through WithParamInterface and not
// through a second fixture base.
class WhatASaveWrites : public SaveTest, public ::testing::WithParamInterface<WhatIsWritten> {};

// Fills in all the fields whatever the case, so that just the type and the lock decide which
// values get into the file. A value in a box whose byte is not allowed must leave no trace there.
TEST_P(WhatASaveWrites, ExactlyTheAllowedBytesInOrderHoldingWhatTheFieldsSay) {
  const WhatIsWritten& c = GetParam();
  h.setLock(c.lockOn);
  h.show(c.record);
  // Comes after show, which sets the selector from the record and would undo an earlier pick.
  if (c.pick >= 0) h.window.typeSelector.userPick(c.pick);
  h.window.directionSelector.userPick(3);  // Left
  put(h.window.spriteNumber, "926");
  put(h.window.textPointer3, "7");
  put(h.window.textPointer2, "ff");
  put(h.window.textPointer1, "A0");
  put(h.window.moveNumber, "255");
  put(h.window.itemNumber, "200");
  put(h.window.eventFlag1, "1f");
  put(h.window.eventFlag2, "E");
  put(h.window.itemData3, "3");
  put(h.window.itemData2, "44");
  put(h.window.itemData1, "bb");
  watchWrites(c.record);
  h.save();
  EXPECT_TRUE(h.messages.shown.empty()) << h.messages.shown.front().text;

  std::vector<int> runStarts;
  // Eight bytes form two runs, +1 to +5 and +10 to +12. Eleven form four, since +7 to +8 and the
  // single +14 join them, and fourteen also form four, the last being +14 to +17.
  for (const ByteRun run : runsOf(c.bytes)) runStarts.push_back(run.first);
  EXPECT_EQ(written, runStarts) << "one write for each run of adjacent bytes";
  std::vector<std::uint8_t> expected = original;
  for (const int k : c.bytes) {
    // Byte +1 is looked up apart from the rest, because it depends on the case while the typed
    // fields give the same bytes in each.
    expected[at(c.record, k)] = static_cast<std::uint8_t>(k == 1 ? c.typeCode : kFieldBytes.at(k));
  }
  EXPECT_TRUE(sameBytes(expected, image()));
}

INSTANTIATE_TEST_SUITE_P(TypeAndLock, WhatASaveWrites, ::testing::ValuesIn(kWritten),
                         [](const ::testing::TestParamInfo<WhatIsWritten>& p) { return std::string(p.param.name); });

// The number is split with the low byte first: 926 is 3 * 256 + 158, so 9E goes to +2 and 03 to
// +3. Minus one becomes FF FF. Leading zeros do not make a number octal: 007 is seven and comes
// back as 7.
TEST_F(SaveTest, WritesTheSpriteNumberAsItsLowAndItsHighByte) {
  const struct {
    const char* typed;
    int low;
    int high;
    const char* shownAgain;
  } cases[] = {
      {"926", 0x9E, 0x03, "926"}, {"0", 0x00, 0x00, "0"},   {"-1", 0xFF, 0xFF, "-1"}, {"5", 0x05, 0x00, "5"},
      {"271", 0x0F, 0x01, "271"}, {"16", 0x10, 0x00, "16"}, {"007", 0x07, 0x00, "7"}, {"266", 0x0A, 0x01, "266"},
  };
  std::vector<std::uint8_t> expected = original;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    h.show(kPerson);
    h.edit(h.window.spriteNumber, c.typed);
    h.save();
    expected[at(kPerson, 2)] = static_cast<std::uint8_t>(c.low);
    expected[at(kPerson, 3)] = static_cast<std::uint8_t>(c.high);
    EXPECT_TRUE(sameBytes(expected, image()));
    // Shows the record again so that the box is filled from the saved bytes and no longer holds
    // the typed text.
    h.show(kPerson);
    EXPECT_EQ(h.window.spriteNumber.text(), c.shownAgain);
  }
  EXPECT_TRUE(h.messages.shown.empty());
}

// Runs 928 saves on one record. Each round reads back just the two bytes of the number, and the
// whole file is compared once at the end. The assertions stop at the first number that fails,
// which keeps the report short.
TEST_F(SaveTest, EveryListableSpriteNumberComesBackAsItWasSaved) {
  for (int n = -1; n <= 926; ++n) {
    h.show(kObject);
    h.edit(h.window.spriteNumber, std::to_string(n));
    h.save();
    const std::vector<std::uint8_t> bytes = readBytesAt(h.imagePath(), static_cast<std::int64_t>(at(kObject, 2)), 2);
    // The mask also serves the negative number: for -1 both the low byte and the shifted one come
    // out as FF.
    ASSERT_EQ(bytes, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(n & 0xFF),
                                                static_cast<std::uint8_t>((n >> 8) & 0xFF)}))
        << n;
    h.show(kObject);
    ASSERT_EQ(h.window.spriteNumber.text(), std::to_string(n));
  }
  EXPECT_TRUE(h.messages.shown.empty());
  std::vector<std::uint8_t> expected = original;
  // What the last round, 926, leaves behind.
  expected[at(kObject, 2)] = 0x9E;
  expected[at(kObject, 3)] = 0x03;
  EXPECT_TRUE(sameBytes(expected, image())) << "the other bytes were written back as they were";
}

TEST_F(SaveTest, WritesTheMoveNumberTextPointerDirectionAndTypeAsTheyAreGiven) {
  std::vector<std::uint8_t> expected = original;
  // Captures by reference, so each call compares with expected as it stands at that moment. The
  // saves build on one another, and a byte that an earlier step wrote must still be there after
  // the later ones.
  const auto saveAndCheck = [&] {
    h.save();
    EXPECT_TRUE(h.messages.shown.empty()) << h.messages.shown.front().text;
    EXPECT_TRUE(sameBytes(expected, image()));
  };
  h.show(kPerson);
  const struct {
    const char* typed;
    int byte;
  } moves[] = {{"255", 255}, {"5", 5}, {"0", 0}, {"16", 16}, {"010", 10}};
  for (const auto& m : moves) {
    SCOPED_TRACE(std::string("move ") + m.typed);
    h.edit(h.window.moveNumber, m.typed);
    expected[at(kPerson, 5)] = static_cast<std::uint8_t>(m.byte);
    saveAndCheck();
  }
  const struct {
    const char* typed;
    int byte;
  } pointers[] = {{"7", 7}, {"ff", 255}, {"FF", 255}, {"0", 0}, {"A", 10}, {"00", 0}, {"c3", 0xC3}};
  for (const auto& p : pointers) {
    SCOPED_TRACE(std::string("text pointer ") + p.typed);
    // The boxes run from the highest byte to the lowest, +12, +11, +10. With seven texts each that
    // makes 21 saves, and digits are accepted in either case.
    for (const auto& [box, k] : {std::pair{&h.window.textPointer3, 12}, std::pair{&h.window.textPointer2, 11},
                                 std::pair{&h.window.textPointer1, 10}}) {
      h.edit(*box, p.typed);
      expected[at(kPerson, k)] = static_cast<std::uint8_t>(p.byte);
      saveAndCheck();
    }
  }
  for (int position = 0; position < 4; ++position) {
    SCOPED_TRACE("direction position " + std::to_string(position));
    h.window.directionSelector.userPick(position);
    // A direction's code is not its position, so the expected byte is looked up in the model's
    // table: position 3, Left, gives 6.
    expected[at(kPerson, 4)] = static_cast<std::uint8_t>(model::kDirectionCodes[position]);
    saveAndCheck();
  }
  for (const int position : {2, 0}) {  // Object, Person: the lock keeps +14, +7, +8 out
    SCOPED_TRACE("type position " + std::to_string(position));
    h.window.typeSelector.userPick(position);
    expected[at(kPerson, 1)] = static_cast<std::uint8_t>(position + 1);
    saveAndCheck();
  }
}

// One field broken in one way, with the lock and the record that make the save write it.
struct Refusal {
  const char* edge;
  int record;
  bool lockOn;
  // A pointer to member lets the table name a box without having a window; h.window.*c.box applies
  // it to the editor of the running test.
  TextBox MainWindow::*box;
  const char* text;                // as the user types it
  std::vector<std::string> parts;  // the caption and the range
};

// Checks for parts of the message, the caption and the ends of the range, and not for its full
// wording. Exactly one box may appear, even though the move number was changed as well.
TEST_F(SaveTest, RefusesAnInvalidFieldItWouldWriteWithOneMessageAndWritesNothing) {
  const std::vector<std::string> sprite = {"Sprite #", "-1", "926"};
  const std::vector<std::string> move = {"Move #", "0", "255"};
  const std::vector<std::string> item = {"Item #", "0", "255"};
  // A field of several boxes names the box that holds the text, as a screen reader names it.
  const auto box = [](int k) { return std::vector<std::string>{nameOfByte(k) + " takes", "FF"}; };
  const Refusal cases[] = {
      {"sprite 927", kPerson, true, &MainWindow::spriteNumber, "927", sprite},
      {"sprite -2", kPerson, true, &MainWindow::spriteNumber, "-2", sprite},
      {"sprite empty", kPerson, true, &MainWindow::spriteNumber, "", sprite},
      {"sprite letters", kPerson, true, &MainWindow::spriteNumber, "abc", sprite},
      {"sprite fraction", kPerson, true, &MainWindow::spriteNumber, "1.5", sprite},
      {"sprite minus alone", kPerson, true, &MainWindow::spriteNumber, "-", sprite},
      {"sprite 999", kPerson, true, &MainWindow::spriteNumber, "999", sprite},
      {"move 256", kPerson, true, &MainWindow::moveNumber, "256", move},
      {"move empty", kPerson, true, &MainWindow::moveNumber, "", move},
      {"move negative", kObject, true, &MainWindow::moveNumber, "-1", move},
      {"move letters", kItem, true, &MainWindow::moveNumber, "x", move},
      {"item 256 of an Item", kItem, true, &MainWindow::itemNumber, "256", item},
      {"item empty with the lock off", kPerson, false, &MainWindow::itemNumber, "", item},
      {"item 256 of no type with the lock off", kTypeCode0, false, &MainWindow::itemNumber, "256", item},
      {"pointer +12 G1", kPerson, true, &MainWindow::textPointer3, "G1", box(12)},
      {"pointer +11 empty", kItem, true, &MainWindow::textPointer2, "", box(11)},
      {"pointer +10 a blank", kObject, true, &MainWindow::textPointer1, " 1", box(10)},
      {"item data +17 G1", kPerson, false, &MainWindow::itemData3, "G1", box(17)},
      {"item data +16 empty of an Item", kItem, false, &MainWindow::itemData2, "", box(16)},
      {"item data +15 a sign", kObject, false, &MainWindow::itemData1, "-1", box(15)},
      {"event flag +7 G1 of an Item", kItem, true, &MainWindow::eventFlag1, "G1", box(7)},
      {"event flag +8 empty with the lock off", kPerson, false, &MainWindow::eventFlag2, "", box(8)},
      {"event flag +8 a letter past F of an Item", kItem, true, &MainWindow::eventFlag2, "1G", box(8)},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.edge);
    h.setLock(c.lockOn);
    h.show(c.record);
    // A valid change goes in next to the broken field, so an unchanged file proves that the save
    // was refused as a whole and not just for the one field. When the move number is itself the
    // broken field, the next line types over this text.
    h.edit(h.window.moveNumber, c.box == &MainWindow::moveNumber ? "1" : "99");  // a change that a save would write
    h.edit(h.window.*c.box, c.text);
    h.messages.shown.clear();
    h.save();
    ASSERT_EQ(h.messages.shown.size(), 1u);
    const std::string& text = h.messages.shown[0].text;
    for (const std::string& part : c.parts) {
      EXPECT_NE(text.find(part), std::string::npos) << '"' << text << "\" lacks \"" << part << '"';
    }
    EXPECT_TRUE(sameBytes(original, image()));
  }
}

// A record that another program gave a sprite number no box takes back, shown as it is: the
// save refuses it as it refuses a typed one, until the user puts a listed number in.
TEST_F(SaveTest, ASpriteNumberShownFromTheFileThatNoBoxTakesBackIsRefused) {
  // Changes the file after the load but before the record is shown, so show reads these bytes. Low
  // byte first they make 0x8000, which as a signed 16-bit number is -32768.
  writeInPlace(h.imagePath(), at(kPerson, 2), {0x00, 0x80});
  h.show(kPerson);
  ASSERT_EQ(h.window.spriteNumber.text(), "-32768");
  h.edit(h.window.moveNumber, "99");
  h.save();
  EXPECT_EQ(h.messages.texts(),
            std::vector<std::string>{"Sprite # takes a whole number from -1 to 926. Nothing was saved."});
  std::vector<std::uint8_t> expected = original;
  expected[at(kPerson, 2)] = 0x00;
  expected[at(kPerson, 3)] = 0x80;
  // The move number is still absent from the file: a refused field holds back the valid ones too.
  EXPECT_TRUE(sameBytes(expected, image()));
  h.edit(h.window.spriteNumber, "-3276");  // a character taken off the long text
  h.messages.shown.clear();
  h.save();
  EXPECT_EQ(h.messages.shown.size(), 1u) << "still outside the listed numbers";
  h.edit(h.window.spriteNumber, "12");
  h.messages.shown.clear();
  h.save();
  EXPECT_TRUE(h.messages.shown.empty());
  expected[at(kPerson, 2)] = 12;
  expected[at(kPerson, 3)] = 0;
  // The move number typed before the two refused saves is written now, so a refusal loses no edit.
  expected[at(kPerson, 5)] = 99;
  EXPECT_TRUE(sameBytes(expected, image()));
}

// The counterpart of the refusals: the same kinds of invalid text, but in fields that the lock
// keeps out of the save. The move number beside them is saved and no message appears.
TEST_F(SaveTest, AFieldWhoseByteIsNotWrittenIsNotChecked) {
  const struct {
    const char* edge;
    int record;
    TextBox MainWindow::*box;
    const char* text;
  } cases[] = {
      {"item 256 of a Person under the lock", kPerson, &MainWindow::itemNumber, "256"},
      {"item data G1 of an Item under the lock", kItem, &MainWindow::itemData3, "G1"},
      {"item data with a letter past F of an Object under the lock", kObject, &MainWindow::itemData1, "1G"},
      {"event flag empty of an Object under the lock", kObject, &MainWindow::eventFlag1, ""},
  };
  // Grows from case to case, as the cases save different records into the same file.
  std::vector<std::uint8_t> expected = original;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    h.show(c.record);
    h.edit(h.window.moveNumber, "99");
    put(h.window.*c.box, c.text);
    h.save();
    EXPECT_TRUE(h.messages.shown.empty());
    expected[at(c.record, 5)] = 99;
    EXPECT_TRUE(sameBytes(expected, image()));
  }
}

// After a save, what the save wrote is no edit any more; an edit in a box whose byte it did not
// write is.
TEST_F(SaveTest, AnEditTheSaveDidNotWriteStaysPending) {
  h.show(kPerson);
  h.edit(h.window.moveNumber, "99");
  put(h.window.itemNumber, "77");  // with the lock off, then on again: a Person's +14 is not written
  ASSERT_TRUE(hasPendingEdit(h.window));
  h.save();
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_TRUE(hasPendingEdit(h.window)) << "the item number is still the user's";
  // A save renews the editor's picture of the record for the bytes it wrote, and for those alone:
  // +5 is now 99, while +14 still has the 40 that was read. Pending edits are judged against this
  // picture.
  EXPECT_EQ(h.window.shownRecord()->value(5), 99);
  EXPECT_EQ(h.window.shownRecord()->value(14), 40);
  // Typing the value that was read ends the edit, since a box counts as edited by its value and
  // not by having been touched.
  put(h.window.itemNumber, "40");
  EXPECT_FALSE(hasPendingEdit(h.window)) << "the move number as saved, the item number as shown";
}

TEST_F(SaveTest, ASelectorWithNoEntryWritesTheRecordsOwnByteBack) {
  // A save of an Object facing Left first, whose codes must not carry over to the next save.
  h.show(kObject);
  h.window.directionSelector.userPick(3);
  h.save();
  std::vector<std::uint8_t> expected = original;
  // Left is saved as 6. The records below have other direction codes, 10 and 1, so a 6 carried
  // over from this save would show.
  expected[at(kObject, 4)] = 6;
  ASSERT_TRUE(sameBytes(expected, image()));

  for (const bool lockOn : {true, false}) {
    for (const int record : {kTypeCode0, kTypeCode7}) {
      SCOPED_TRACE(std::to_string(record) + (lockOn ? " lock on" : " lock off"));
      h.setLock(lockOn);
      h.show(record);
      // Neither record's codes match an entry, so both selectors stand at -1 and offer nothing to
      // save. The save then has to take bytes +1 and +4 from the record itself.
      ASSERT_EQ(h.window.typeSelector.position(), -1);
      ASSERT_EQ(h.window.directionSelector.position(), -1);
      h.edit(h.window.moveNumber, "77");
      h.messages.shown.clear();
      h.save();
      EXPECT_TRUE(h.messages.shown.empty());
      expected[at(record, 5)] = 77;
      EXPECT_TRUE(sameBytes(expected, image())) << "bytes +1 and +4 keep the record's own codes";
      // Compares with plain numbers as well, independently of how expected was built.
      EXPECT_EQ(image()[at(record, 1)], record == kTypeCode0 ? 0 : 7);
      EXPECT_EQ(image()[at(record, 4)], record == kTypeCode0 ? 10 : 1);
    }
  }
}

// Once the user picks, the entry wins over the record's own codes: type 0 becomes 2 for Item, and
// direction 10 becomes 0 for Up.
TEST_F(SaveTest, ATypeOrDirectionPickedOnARecordWithNoneIsWritten) {
  h.show(kTypeCode0);
  h.window.typeSelector.userPick(1);
  h.window.directionSelector.userPick(0);
  h.save();
  std::vector<std::uint8_t> expected = original;
  expected[at(kTypeCode0, 1)] = 2;
  expected[at(kTypeCode0, 4)] = 0;
  EXPECT_TRUE(sameBytes(expected, image()));
}

TEST_F(SaveTest, WritesTheShownRecordWhateverTheOffsetBoxSays) {
  std::vector<std::uint8_t> expected = original;
  // Record 0 lies at F8B96. Among the texts are its neighbour one byte on, F8B85, which is 17
  // bytes or one record earlier, and FF4A4, which is 1045668, the end of the table. A save that
  // took its place from the box would write there.
  for (const char* text6 : {"F8B97", "", "0F8B96", "f8b96", "FF4A4", "F8B85", "F8B96"}) {
    SCOPED_TRACE(text6);
    h.show(kPerson);
    h.edit(h.window.moveNumber, "99");
    h.window.offsetBox.setText(text6);  // only the program can: the user never edits it
    h.save();
    expected[at(kPerson, 5)] = 99;
    EXPECT_TRUE(sameBytes(expected, image())) << "the record shown, and no other place";
  }
}

TEST_F(SaveTest, WithNoRecordShownNothingIsWritten) {
  // The file now ends right before the record's last byte, so 16 of its 17 bytes are left and it
  // cannot be read whole.
  std::filesystem::resize_file(h.imagePath(), static_cast<std::uintmax_t>(at(kObject, 17)));  // record 2 cut short
  h.show(kObject);
  ASSERT_EQ(h.messages.shown.size(), 1u) << "the record cannot be read";
  // A record that fails to read leaves none shown, not the one shown before. The save depends on
  // this to know that it has nothing to write.
  ASSERT_FALSE(h.window.shownRecord().has_value());
  h.edit(h.window.moveNumber, "98");
  h.messages.shown.clear();
  watchWrites(kObject);
  h.save();
  EXPECT_EQ(h.messages.texts(), std::vector<std::string>{"No record is shown, so nothing was saved."});
  EXPECT_TRUE(written.empty());
  // The one file open is the loaded image.
  EXPECT_EQ(h.filesOpen(), 1u) << "not even opened for writing";
}

// Checks two guards: the disabled button, which ignores the press without a message, and
// saveRecord itself, called directly, which refuses and says why when no record is shown.
TEST(SaveBeforeALoad, WritesNothing) {
  EditorHarness h;
  h.window.saveButton.userPress();
  EXPECT_TRUE(h.messages.shown.empty()) << "the button is disabled";
  saveRecord(h.window, h.program.image, h.messages, [] { return std::optional<std::string>(); });
  EXPECT_EQ(h.filesOpen(), 0u);
  EXPECT_EQ(h.messages.texts(), std::vector<std::string>{"No record is shown, so nothing was saved."});
}

// The smallest image that holds the table ends with record 1581's last byte: it loads, and that
// record saves whole, to the last byte, without the file growing; one byte less is no image.
TEST(SaveTheSmallestImage, ItsLastRecordSavesByteExact) {
  EditorHarness h;
  const std::vector<std::uint8_t> smallest = makeImage(0);
  // The table starts at 1018774 and holds 1582 records of 17 bytes: 1018774 + 26894 = 1045668.
  ASSERT_EQ(static_cast<std::int64_t>(smallest.size()), 1045668);
  h.loadImage(smallest);
  ASSERT_TRUE(h.messages.shown.empty()) << h.messages.texts().front();
  h.setLock(false);
  h.show(kRecordCount - 1);
  h.edit(h.window.moveNumber, "201");
  h.edit(h.window.itemData3, "EE");  // byte +17, the image's last
  h.save();
  EXPECT_TRUE(h.messages.shown.empty()) << h.messages.texts().front();
  std::vector<std::uint8_t> expected = smallest;
  expected[at(kRecordCount - 1, 5)] = 201;
  // Byte +17 of the last record is the file's last byte. The comparison covers the length too, so
  // a write that went past the end would fail here.
  expected.back() = 0xEE;
  EXPECT_TRUE(sameBytes(expected, readImage(h.imagePath())));

  // Cuts off one byte and loads the result under another name, which leaves the first file in
  // place to show that a failed load does not replace the image.
  writeFile(h.imagePath("short.sfc"), std::vector<std::uint8_t>(smallest.begin(), smallest.end() - 1));
  h.open("short.sfc");
  EXPECT_EQ(h.messages.texts(), std::vector<std::string>{h.imagePath("short.sfc").string() +
                                                         " is too short to hold the entity table: it holds 1045667 "
                                                         "bytes, and the table ends at byte 1045668."});
  EXPECT_EQ(h.program.image.path(), h.imagePath().string()) << "the image loaded before stays";
}

// One way to spoil the image between the load and the save. breakIt does the damage, says builds
// the whole message expected for that path, and check looks at what the save left there. The rows
// use lambdas without captures, which convert to these function pointers.
struct BrokenImage {
  const char* name;
  bool needsUnprivileged;
  void (*breakIt)(const std::filesystem::path&);
  void (*check)(const std::filesystem::path&);
  std::string (*says)(const std::string& path);
};

void PrintTo(const BrokenImage& c, std::ostream* out) { *out << c.name; }

// Long enough for the entity table, so its size is no reason to refuse it. Each byte is 42, which
// makes record 0's sprite number 0x4242 = 16962, outside -1 to 926, and that is what a load
// rejects.
const std::vector<std::uint8_t>& otherImage() {
  static const std::vector<std::uint8_t> other(static_cast<std::size_t>(kMinimumImageSize + 64), 0x42);
  return other;
}

// What a save says of a file renamed over the image that a load would refuse (otherImage).
std::string replacedByOtherImage(const std::filesystem::path& path) {
  return path.string() + " was replaced by a file that cannot be loaded. The record at offset F8B96 of " +
         path.string() + " has sprite number 16962, outside -1 to 926. The image was not loaded. Nothing was saved.";
}

const BrokenImage kBroken[] = {
    {"Removed", false, [](const std::filesystem::path& p) { std::filesystem::remove(p); },
     [](const std::filesystem::path& p) { EXPECT_FALSE(std::filesystem::exists(p)) << "not created again"; },
     [](const std::string& p) {
       return p + " cannot be opened for writing: No such file or directory. Nothing was saved.";
     }},
    {"ReplacedByAShortFile", false,
     [](const std::filesystem::path& p) {
       // Removing the file first makes the next line create a new one. Writing straight to the
       // path would have changed the file that the editor has open.
       std::filesystem::remove(p);
       writeFile(p, std::vector<std::uint8_t>(1000, 0x42));
     },
     [](const std::filesystem::path& p) {
       EXPECT_TRUE(sameBytes(std::vector<std::uint8_t>(1000, 0x42), readFile(p))) << "neither written nor grown";
     },
     [](const std::string& p) {
       return p +
              " is too short to hold the entity table: it holds 1000 bytes, and the table ends at byte 1045668. "
              "Nothing was saved.";
     }},
    {"AnotherImageRenamedOverIt", false,
     [](const std::filesystem::path& p) {
       // Written under another name and then renamed, so the path leads to a complete new file at
       // once. The editor's open file is then no longer the one at the path, which the save has to
       // notice before it writes.
       const std::filesystem::path other = p.string() + ".new";
       writeFile(other, otherImage());
       std::filesystem::rename(other, p);
     },
     [](const std::filesystem::path& p) { EXPECT_TRUE(sameBytes(otherImage(), readImage(p))) << "not a byte written"; },
     [](const std::string& p) { return replacedByOtherImage(p); }},
    {"TruncatedInPlace", false, [](const std::filesystem::path& p) { std::filesystem::resize_file(p, 1045667); },
     [](const std::filesystem::path& p) { EXPECT_EQ(std::filesystem::file_size(p), 1045667u); },
     [](const std::string& p) {
       return p +
              " is too short to hold the entity table: it holds 1045667 bytes, and the table ends at byte "
              "1045668. Nothing was saved.";
     }},
    {"MadeADirectory", false,
     [](const std::filesystem::path& p) {
       std::filesystem::remove(p);
       std::filesystem::create_directory(p);
     },
     [](const std::filesystem::path& p) { EXPECT_TRUE(std::filesystem::is_directory(p)); },
     [](const std::string& p) { return p + " cannot be opened for writing: Is a directory. Nothing was saved."; }},
    {"MadeAFifo", false,  // an open for writing would wait for a reader for good
     [](const std::filesystem::path& p) {
       std::filesystem::remove(p);
       ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
     },
     [](const std::filesystem::path& p) { EXPECT_TRUE(std::filesystem::is_fifo(p)); },
     [](const std::string& p) {
       return p + " cannot be opened for writing: it is not a regular file. Nothing was saved.";
     }},
    {"MadeReadOnly", true,
     [](const std::filesystem::path& p) { std::filesystem::permissions(p, std::filesystem::perms::owner_read); },
     [](const std::filesystem::path& p) {
       std::filesystem::permissions(p, std::filesystem::perms::owner_all);
       EXPECT_TRUE(sameBytes(saveImage(), readFile(p)));
     },
     [](const std::string& p) { return p + " cannot be opened for writing: Permission denied. Nothing was saved."; }},
};

class SaveToABrokenImage : public SaveTest, public ::testing::WithParamInterface<BrokenImage> {};

TEST_P(SaveToABrokenImage, WritesNothingAndSaysWhy) {
  if (GetParam().needsUnprivileged && ::geteuid() == 0)
    GTEST_SKIP() << "running as root, a file mode does not stop writing";
  h.show(kItem);
  h.edit(h.window.moveNumber, "99");
  // The damage comes after the record was shown and edited, so the editor still has the old file
  // open and a valid change to save. Just the save's own look at the path can reveal the problem.
  GetParam().breakIt(h.imagePath());
  h.save();
  ASSERT_EQ(h.messages.shown.size(), 1u);
  EXPECT_EQ(h.messages.shown[0].text, GetParam().says(h.imagePath().string()));
  GetParam().check(h.imagePath());
  // Back to the one file of the loaded image: the save must close what it opened on the way to a
  // refusal as well.
  EXPECT_EQ(h.filesOpen(), 1u) << "the save's open is closed";
}

INSTANTIATE_TEST_SUITE_P(AfterTheLoad, SaveToABrokenImage, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenImage>& p) { return std::string(p.param.name); });

// Goes through a link in two steps. First the link leads to the loaded file, and the save has to
// change the file behind it. Then the link is pointed at another file, and the save must judge by
// the file that the path reaches now.
TEST(SaveThroughASymlink, WritesTheLoadedImageAndNothingOnceTheLinkPointsElsewhere) {
  EditorHarness h;
  writeFile(h.imagePath("real.sfc"), saveImage());
  std::filesystem::create_symlink(h.imagePath("real.sfc"), h.imagePath("game.sfc"));
  h.open("game.sfc");
  ASSERT_TRUE(h.messages.shown.empty());
  h.show(kPerson);
  h.edit(h.window.moveNumber, "99");
  h.save();
  ASSERT_TRUE(h.messages.shown.empty()) << h.messages.shown[0].text;
  std::vector<std::uint8_t> expected = saveImage();
  expected[at(kPerson, 5)] = 99;
  EXPECT_TRUE(sameBytes(expected, readImage(h.imagePath("real.sfc"))));

  writeFile(h.imagePath("other.sfc"), otherImage());
  // Just the link is replaced. The loaded file still exists under its own name, so the test can
  // check that neither file receives the new move number.
  std::filesystem::remove(h.imagePath("game.sfc"));
  std::filesystem::create_symlink(h.imagePath("other.sfc"), h.imagePath("game.sfc"));
  h.edit(h.window.moveNumber, "98");
  h.save();
  EXPECT_EQ(h.messages.texts(), std::vector<std::string>{replacedByOtherImage(h.imagePath("game.sfc"))});
  EXPECT_TRUE(sameBytes(otherImage(), readImage(h.imagePath("other.sfc")))) << "the other file is not written";
  EXPECT_TRUE(sameBytes(expected, readImage(h.imagePath("real.sfc")))) << "nor the loaded one";
}

// The n-th write of a save fails (the file system is full, say); later writes go through.
class SaveFailingPartWay : public SaveTest {
 protected:
  // Fails the writes numbered from `first` to `last` (1-based, counted from the save's first).
  void failWrites(int first, int last) {
    // Starts the count afresh, so first and last refer to the next save and not to earlier ones in
    // the same test.
    writes = 0;
    h.faults = [this, first, last](FileCall call, std::int64_t) {
      if (call != FileCall::Write) return std::error_code{};
      // The writes that put old bytes back are counted too. With failWrites(2, 2) the second run
      // fails and the put-back, from the third write on, succeeds; with a large last number the
      // put-back fails as well.
      ++writes;
      return writes >= first && writes <= last ? std::make_error_code(std::errc::no_space_on_device)
                                               : std::error_code{};
    };
  }
  // An Object record with the lock off: all 14 bytes are written, each to a new value.
  void editEveryField() {
    // The lock goes off first, so that all the boxes are enabled for an Object and the save covers
    // the full fourteen bytes.
    h.setLock(false);
    h.show(kObject);
    for (auto [box, text] : std::initializer_list<std::pair<TextBox*, const char*>>{{&h.window.spriteNumber, "926"},
                                                                                    {&h.window.textPointer3, "7"},
                                                                                    {&h.window.textPointer2, "ff"},
                                                                                    {&h.window.textPointer1, "A0"},
                                                                                    {&h.window.moveNumber, "255"},
                                                                                    {&h.window.itemNumber, "200"},
                                                                                    {&h.window.eventFlag1, "1f"},
                                                                                    {&h.window.eventFlag2, "E"},
                                                                                    {&h.window.itemData3, "3"},
                                                                                    {&h.window.itemData2, "44"},
                                                                                    {&h.window.itemData1, "bb"}}) {
      put(*box, text);
    }
    // Here kPerson is the selector's position 0, not a record. The type byte goes from 3 to 1.
    h.window.typeSelector.userPick(kPerson);
    h.window.directionSelector.userPick(3);
  }
  int writes = 0;
};

// Fails each of the four writes in turn. When the first one fails nothing has been written, so the
// message says that nothing was saved; after a later one the earlier runs have to be put back, and
// the message says so. In all four cases the file must equal the original.
TEST_F(SaveFailingPartWay, PutsBackEveryByteItWroteAndSaysSo) {
  const struct {
    const char* run;
    const char* tail;
  } runs[] = {
      {"Bytes +1 to +5", "Nothing was saved."},
      {"Bytes +7 and +8", "The bytes written were put back: the record is as it was."},
      {"Bytes +10 to +12", "The bytes written were put back: the record is as it was."},
      {"Bytes +14 to +17", "The bytes written were put back: the record is as it was."},
  };
  for (std::size_t failing = 1; failing <= std::size(runs); ++failing) {
    SCOPED_TRACE("write " + std::to_string(failing) + " fails");
    // Shows the record again and repeats the edits, so each round starts from the file's old
    // values and not from the state the last failure left.
    editEveryField();
    h.messages.shown.clear();
    failWrites(static_cast<int>(failing), static_cast<int>(failing));
    h.save();
    EXPECT_TRUE(sameBytes(original, image())) << "the record is as it was";
    EXPECT_EQ(h.messages.texts(),
              std::vector<std::string>{std::string(runs[failing - 1].run) + " of the record at offset " +
                                       offsetTextOf(kObject) + " could not be written to " + h.imagePath().string() +
                                       ": No space left on device. " + runs[failing - 1].tail});
    EXPECT_EQ(h.filesOpen(), 1u);
  }
  // Nothing is edited again here: a failed save keeps the edits in the boxes, and saving once more
  // is enough when the writes work.
  h.faults = {};
  h.messages.shown.clear();
  h.save();
  EXPECT_TRUE(h.messages.shown.empty()) << "the same save goes through once the writes do";
  EXPECT_FALSE(sameBytes(original, image()));
}

// Pairs each way a save can end with what is announced. Just the first case announces a save; the
// failures, the refusal and the answer No announce nothing. A failed flush belongs with the
// failures although all the writes went through.
TEST_F(SaveFailingPartWay, OnlyASaveThatReachesTheDiskIsAnnounced) {
  const std::string saved = "Saved the record at offset " + offsetTextOf(kPerson) + ".";
  const struct {
    const char* edge;
    std::function<void()> arrange;
    std::vector<std::string> announced;
  } cases[] = {
      {"written and flushed", [] {}, {saved}},
      {"a field that does not read back", [this] { h.edit(h.window.moveNumber, ""); }, {}},
      {"the first write fails", [this] { failWrites(1, 1); }, {}},
      {"a later write fails", [this] { failWrites(2, 2); }, {}},
      {"the flush fails",
       [this] {
         h.faults = [](FileCall call, std::int64_t) {
           return call == FileCall::Flush ? std::make_error_code(std::errc::io_error) : std::error_code{};
         };
       },
       {}},
      {"No to writing over another program's change",
       [this] {
         // The edit and the other program's change are in different fields. The move number edited
         // before is the one in conflict, as byte +5 is changed in the file.
         h.edit(h.window.textPointer3, "7");
         writeInPlace(h.imagePath(), at(kPerson, 5), {0x44});
         h.messages.answers = {MessageAnswer::No};
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    h.faults = {};
    h.show(kPerson);
    h.edit(h.window.moveNumber, "12");
    c.arrange();
    h.messages.announced.clear();
    h.messages.shown.clear();
    h.save();
    EXPECT_EQ(h.messages.announced, c.announced);
    // Exactly one of the two happens: an announcement, or a box on the screen.
    EXPECT_EQ(h.messages.shown.empty(), !c.announced.empty()) << "a save not announced says why";
    writeFile(h.imagePath(), original);  // in place: the image stays the loaded file
  }
}

// Each write call of the fourteen-byte save writes part of its run, and the call after it fails:
// the bytes of the short write count as written, go back, and the user is told so.
TEST_F(SaveFailingPartWay, AShortWriteThenAnErrorIsPutBackAndToldAsWritten) {
  const ByteRun runs[] = {{1, 5}, {7, 8}, {10, 12}, {14, 17}};
  for (int call = 1; call <= 4; ++call) {
    SCOPED_TRACE("write " + std::to_string(call) + " is short");
    writeFile(h.imagePath(), original);
    editEveryField();
    h.messages.shown.clear();
    int writesSeen = 0;
    h.faults = [&](FileCall kind, std::int64_t) -> FileFault {
      if (kind != FileCall::Write) return {};
      ++writesSeen;
      FileFault fault;
      // The call succeeds but takes one byte, so the save has to make another call for the rest of
      // the run, and that one fails. With the third write short, +10 is written and the call for
      // +11 and +12 gets the error. The message still names the whole run.
      if (writesSeen == call) fault.writesAtMost = 1;
      if (writesSeen == call + 1) fault.error = std::make_error_code(std::errc::io_error);
      return fault;
    };
    h.save();
    h.faults = {};
    const ByteRun run = runs[call - 1];
    // Words the run as the message does: two adjacent bytes are joined by and, as in +7 and +8,
    // while a longer run has to, as in +1 to +5.
    const std::string bytes = "Bytes +" + std::to_string(run.first) + (run.last - run.first == 1 ? " and +" : " to +") +
                              std::to_string(run.last);
    EXPECT_EQ(h.messages.texts(), std::vector<std::string>{bytes + " of the record at offset " + offsetTextOf(kObject) +
                                                           " could not be written to " + h.imagePath().string() +
                                                           ": Input/output error. The bytes written were put back: the "
                                                           "record is as it was."});
    EXPECT_TRUE(sameBytes(original, image()));
    EXPECT_TRUE(hasPendingEdit(h.window)) << "the edit stays";
    h.messages.shown.clear();
    // Makes the editor look for changes in the file at once. The bytes were written and put back
    // by the editor itself, so it must not report them as someone else's.
    h.program.follower.look();
    EXPECT_TRUE(h.messages.shown.empty()) << "nothing is blamed on another program";
  }
}

// A field whose value is the first entry of its list (Person, Up), on either side of a
// conflict: asked about, named by its entry, written on Yes.
TEST_F(SaveTest, AConflictOnAFirstEntryIsAskedAboutByItsEntry) {
  const struct {
    const char* edge;
    int record;
    int typePick;
    int directionPick;
    std::uint8_t theirType;
    std::uint8_t theirDirection;
    std::string lines;
  } cases[] = {
      {"the user picks Person and Up", kObject, kPerson, 0, 2, 6,
       "Dir?: Right when shown, now Left\nType: Object when shown, now Item\n"},
      {"the other program writes Person and Up", kObject, kItem, 3, 1, 0,
       "Dir?: Right when shown, now Up\nType: Object when shown, now Person\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    // Restores the file in place, so the second case starts from Object and Right again.
    writeFile(h.imagePath(), original);
    h.show(c.record);
    // Position 0 and direction code 0 are real values here. Code that took zero for nothing picked
    // would leave out the question or the write, which is what these two cases would reveal.
    h.window.typeSelector.userPick(c.typePick);
    h.window.directionSelector.userPick(c.directionPick);
    writeInPlace(h.imagePath(), at(c.record, 1), {c.theirType});
    writeInPlace(h.imagePath(), at(c.record, 4), {c.theirDirection});
    h.messages.shown.clear();
    h.messages.answers = {MessageAnswer::Yes};
    h.save();
    // One question covers both fields. Dir? is listed before Type, just as +4 comes before +1 in
    // kEight.
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].text, "Another program changed the record at offset " + offsetTextOf(c.record) +
                                            " of " + h.imagePath().string() + " after it was shown here:\n" + c.lines +
                                            "Write the values in the boxes over these changes?");
    const std::vector<std::uint8_t> now = image();
    EXPECT_EQ(now[at(c.record, 1)], kTypeCodes[c.typePick]);
    EXPECT_EQ(now[at(c.record, 4)], kDirectionCodes[c.directionPick]);
  }
}

// The put-back fails too, so the record is left with new bytes in the first two runs and old ones
// elsewhere. The message has to name exactly the bytes that differ, and the file is compared to
// confirm it.
TEST_F(SaveFailingPartWay, SaysSoWhenTheRecordCannotBePutBack) {
  editEveryField();
  failWrites(3, 1000);  // the third write fails, and so does every write after it
  h.save();
  EXPECT_EQ(h.messages.texts(),
            std::vector<std::string>{"Bytes +10 to +12 of the record at offset " + offsetTextOf(kObject) +
                                     " could not be written to " + h.imagePath().string() +
                                     ": No space left on device. Bytes +1 to +5, +7 and +8 hold the new values: they "
                                     "could not be put back. The other bytes of the record hold their old values."});
  std::vector<std::uint8_t> expected = original;
  for (const int k : {2, 3, 4, 5, 7, 8}) {  // the first two writes: +1 to +5 and +7, +8
    expected[at(kObject, k)] = static_cast<std::uint8_t>(kFieldBytes.at(k));
  }
  expected[at(kObject, 1)] = 1;  // Person
  EXPECT_TRUE(sameBytes(expected, image())) << "only what was written and could not be put back differs";

  // The boxes show what the file holds of the editor's own bytes, never as another program's
  // change: the follower tells nothing.
  h.faults = {};
  h.messages.shown.clear();
  h.program.follower.look();
  EXPECT_TRUE(h.messages.shown.empty()) << h.messages.texts().front();
  h.save();
  // Starts again from the original: the edits are still in the boxes, and with working writes all
  // fourteen bytes get their new values, including those left over from the failed save.
  expected = original;
  for (const auto& [k, value] : kFieldBytes) expected[at(kObject, k)] = static_cast<std::uint8_t>(value);
  expected[at(kObject, 1)] = 1;
  EXPECT_TRUE(sameBytes(expected, image())) << "the edit stays, and the next save writes it whole";
}

TEST_F(SaveFailingPartWay, SaysSoWhenThePutBackCannotBeFlushed) {
  editEveryField();
  failWrites(2, 2);
  // Copies the function, because h.faults is replaced on the next line and the new one still needs
  // the old for the writes.
  const FileFaults failing = h.faults;
  h.faults = [&failing](FileCall call, std::int64_t offset) -> FileFault {
    // The second write fails before the save gets to a flush of its own, so the flush that meets
    // this error is the one after the put-back. The message reports both errors.
    if (call == FileCall::Flush) return std::make_error_code(std::errc::io_error);
    return failing(call, offset);
  };
  h.save();
  EXPECT_EQ(h.messages.texts(),
            std::vector<std::string>{"Bytes +7 and +8 of the record at offset " + offsetTextOf(kObject) +
                                     " could not be written to " + h.imagePath().string() +
                                     ": No space left on device. The bytes written were put back: the record is as "
                                     "it was. The bytes put back could not be flushed to the disk: Input/output "
                                     "error."});
  EXPECT_TRUE(sameBytes(original, image())) << "the bytes are back, though the disk may not hold them";
}

// Neither the save nor showing the record again rebuilds the selector's list. The entry keeps the
// name it had, while the box shows the new number.
TEST_F(SaveTest, TheRecordSelectorKeepsTheOldSpriteName) {
  const std::vector<std::string> entries = h.window.recordSelector.entries();
  ASSERT_EQ(entries[kPerson], "name102");
  h.show(kPerson);
  h.edit(h.window.spriteNumber, "926");
  h.save();
  h.show(kPerson);
  EXPECT_EQ(h.window.spriteNumber.text(), "926");
  EXPECT_EQ(h.window.recordSelector.entries(), entries);
  EXPECT_EQ(h.window.recordSelector.position(), kPerson);
}

// ---------------------------------------------------------------------------------------------
// Another program changes the image while the record is shown.

// Record kObject with every box edited to a new value (byte -> value), the lock off.
class SaveOverAnotherProgram : public SaveFailingPartWay {
 protected:
  // The text of the first box with Yes and No, or an empty string if none was shown. Boxes that
  // merely tell something are passed over.
  std::string question() const {
    for (const MessageRequest& request : h.messages.shown) {
      if (request.buttons == MessageButtons::YesNo) return request.text;
    }
    return "";
  }
};

TEST_F(SaveOverAnotherProgram, AsksBeforeWritingOverAChangeToAnEditedFieldAndNoWritesNothing) {
  h.show(kPerson);
  h.edit(h.window.textPointer3, "7");                    // the user's edit: byte +12, 33 -> 07
  writeInPlace(h.imagePath(), at(kPerson, 12), {0x44});  // the other program's: byte +12, 33 -> 44
  writeInPlace(h.imagePath(), at(kPerson, 5), {0x45});   // and the move number, which the user left alone
  // Taken after the other program's writes, since this is the state that an answer of No has to
  // preserve.
  const std::vector<std::uint8_t> changed = image();

  h.messages.answers = {MessageAnswer::No};
  watchWrites(kPerson);
  h.save();
  ASSERT_EQ(h.messages.shown.size(), 1u);
  const MessageRequest& asked = h.messages.shown[0];
  EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
  // No is the default, so confirming the box without thinking does not overwrite anything.
  EXPECT_EQ(asked.defaultButton, MessageAnswer::No);
  EXPECT_EQ(asked.icon, MessageIcon::Question);
  EXPECT_EQ(asked.text, "Another program changed the record at offset " + offsetTextOf(kPerson) + " of " +
                            h.imagePath().string() +
                            " after it was shown here:\nText Pointer, byte +12: 33 when shown, now 44\n"
                            "Write the values in the boxes over these changes?");
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(sameBytes(changed, image())) << "No writes nothing";
  EXPECT_EQ(h.window.textPointer3.text(), "7") << "the edit stays in its box";
  // The file holds 45 hex, which the decimal box shows as 69. Taking it over is needed: the box
  // would otherwise still say 10, and the next save would write that back.
  EXPECT_EQ(h.window.moveNumber.text(), "69") << "the field left alone shows the file's value";

  h.messages.shown.clear();
  h.messages.answers = {MessageAnswer::Yes};
  // No leaves the edited field compared with the value it had when shown, so the same conflict
  // comes up again. The move number was taken over the first time and is not part of it.
  h.save();
  ASSERT_EQ(h.messages.shown.size(), 1u) << "asked again: No left the change unseen";
  std::vector<std::uint8_t> expected = changed;
  expected[at(kPerson, 12)] = 0x07;
  EXPECT_TRUE(sameBytes(expected, image())) << "Yes writes the edit; the move number stays the other program's";
  h.messages.shown.clear();
  // After Yes the written bytes are the new basis for the comparison, and this third save finds no
  // difference to ask about.
  h.save();
  EXPECT_TRUE(h.messages.shown.empty()) << "what this save wrote is no change of another program's";
}

TEST_F(SaveOverAnotherProgram, AChangeToAFieldTheUserLeftAloneIsTakenAndNeverWrittenOver) {
  // The stale box: a Person shown, Move # edited; another program sets Event Flag +7 from 21
  // to 99. The save with the lock on writes only the move number; the event flag's box shows 99
  // after it, and a later save with the lock off keeps 99 in the file.
  h.show(kPerson);
  h.edit(h.window.moveNumber, "50");
  writeInPlace(h.imagePath(), at(kPerson, 7), {0x99});
  h.messages.announced.clear();
  h.save();
  EXPECT_TRUE(h.messages.shown.empty()) << h.messages.texts().front();
  EXPECT_EQ(h.window.eventFlag1.text(), "99");
  EXPECT_EQ(h.messages.announced,
            (std::vector<std::string>{"Another program changed the record at offset " + offsetTextOf(kPerson) +
                                          ": Event Flag, byte +7 from 21 to 99.",
                                      "Saved the record at offset " + offsetTextOf(kPerson) + "."}));
  // Turning the lock off is what makes the difference: +7 is now among the written bytes. It is
  // taken from the box, so if the box still said 21, this save would undo the other program's 99.
  h.setLock(false);
  h.edit(h.window.moveNumber, "51");
  h.save();
  EXPECT_TRUE(h.messages.shown.empty()) << h.messages.texts().front();
  std::vector<std::uint8_t> expected = original;
  expected[at(kPerson, 5)] = 51;
  expected[at(kPerson, 7)] = 0x99;
  EXPECT_TRUE(sameBytes(expected, image())) << "the other program's 99 stays";
}

// Mixes changes that need a question with changes that do not. Three fields conflict: the sprite
// number, byte +11 and the type. The direction is the user's change alone, +10 the other program's
// alone, +14 holds the same value on both sides, and +6 is never written.
TEST_F(SaveOverAnotherProgram, NamesEveryChangedFieldOnceAndOnlyWhatTheSaveWouldUndo) {
  h.setLock(false);
  h.show(kObject);
  // The user's edits: the sprite number, byte +11 of the text pointer, the type, the direction
  // and the item number.
  h.edit(h.window.spriteNumber, "5");
  h.edit(h.window.textPointer2, "12");
  h.window.typeSelector.userPick(kItem);
  h.window.directionSelector.userPick(3);
  h.edit(h.window.itemNumber, "99");
  // The other program: the same fields but the direction, byte +6 that no save writes, the item
  // number to what its box already holds, and byte +10, which the user left alone.
  writeInPlace(h.imagePath(), at(kObject, 1), {0x01, 0x0A, 0x01});  // Person, sprite 266
  writeInPlace(h.imagePath(), at(kObject, 6), {0x77});              // never written
  writeInPlace(h.imagePath(), at(kObject, 10), {0xED, 0xEE});       // text pointer
  // Equals the 99 in the user's box, so the save would undo nothing and the question leaves the
  // item number out.
  writeInPlace(h.imagePath(), at(kObject, 14), {99});
  h.messages.answers = {MessageAnswer::No};
  h.save();
  EXPECT_EQ(question(), "Another program changed the record at offset " + offsetTextOf(kObject) + " of " +
                            h.imagePath().string() +
                            " after it was shown here:\n"
                            "Sprite #: 102 when shown, now 266\n"
                            "Text Pointer, byte +11: 38 when shown, now EE\n"
                            "Type: Object when shown, now Person\n"
                            "Write the values in the boxes over these changes?");
  EXPECT_EQ(h.window.textPointer1.text(), "ED") << "the byte the user left alone shows the file's value";
  EXPECT_EQ(h.window.spriteNumber.text(), "5") << "an edited field keeps the user's text";
}

TEST_F(SaveOverAnotherProgram, AChangeToAByteTheSaveDoesNotWriteIsNoConflict) {
  h.show(kPerson);  // the lock on: +14, +7, +8 and the item data are not written for a Person
  h.edit(h.window.moveNumber, "99");
  writeInPlace(h.imagePath(), at(kPerson, 6), {0x77});
  writeInPlace(h.imagePath(), at(kPerson, 14), {0x78});
  writeInPlace(h.imagePath(), at(kPerson, 16), {0x79});
  // Goes through without a question, because none of the three changed bytes is in the set that a
  // Person's save writes under the lock.
  h.save();
  EXPECT_TRUE(h.messages.shown.empty());
  std::vector<std::uint8_t> expected = original;
  expected[at(kPerson, 5)] = 99;
  expected[at(kPerson, 6)] = 0x77;
  expected[at(kPerson, 14)] = 0x78;
  expected[at(kPerson, 16)] = 0x79;
  EXPECT_TRUE(sameBytes(expected, image())) << "the other program's bytes stay";
}

// The user edits the move number of the Person record; another program changes it too, from 10
// to 68, so that the save asks. While that first question is up, the other program acts again.
class ChangeWhileAsked : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  // The editor in that state, afresh.
  void start() {
    // Replaces the whole editor, so a test can call start() before each of its cases and begin
    // with fresh boxes, messages and file.
    h = std::make_unique<EditorHarness>();
    h->loadImage(saveImage());
    h->show(kPerson);
    h->edit(h->window.moveNumber, "99");
    // Has to follow show and the edit: the editor has seen 10, the user wants 99, and the file now
    // says 44 hex, which is 68. These are the three sides of the conflict.
    writeInPlace(h->imagePath(), at(kPerson, 5), {0x44});
  }
  // Saves with the answers given; `whileAsked` runs while the first question is up. Returns the
  // texts of every box shown.
  std::vector<std::string> saveAnswering(std::deque<MessageAnswer> answers, const std::function<void()>& whileAsked) {
    h->messages.shown.clear();
    h->messages.answers = std::move(answers);
    bool first = true;
    h->messages.onShow = [&](const MessageRequest&) {
      // The hook runs for each box, but exchange returns true just once, so the other program acts
      // during the first question and not again during the next.
      if (std::exchange(first, false)) whileAsked();
    };
    h->save();
    // Taken off because it refers to this function's locals, which are gone once it returns.
    h->messages.onShow = {};
    return h->messages.texts();
  }
  std::string path() const { return h->imagePath().string(); }
  std::vector<std::uint8_t> image() const { return readImage(h->imagePath()); }
  // The image as the other program left it before the question: the move number changed.
  static std::vector<std::uint8_t> theirs() {
    std::vector<std::uint8_t> bytes = saveImage();
    bytes[at(kPerson, 5)] = 0x44;
    return bytes;
  }
  // The boxes' record written: the image with the move number the user typed.
  static std::vector<std::uint8_t> edited() {
    std::vector<std::uint8_t> bytes = saveImage();
    bytes[at(kPerson, 5)] = 99;
    return bytes;
  }
  std::string firstQuestion() const {
    return "Another program changed the record at offset " + offsetTextOf(kPerson) + " of " + path() +
           " after it was shown here:\nMove #: 10 when shown, now 68\n"
           "Write the values in the boxes over these changes?";
  }

  std::unique_ptr<EditorHarness> h;
};

// Before it writes on a Yes, the save compares the file with what it held when the question was
// asked. The move number went from 68 to 85 in between, so the user is asked again, with 68 as the
// old value and not the 10 first shown.
TEST_F(ChangeWhileAsked, AChangeMadeWhileTheQuestionIsUpIsAskedAboutBeforeAnythingIsWritten) {
  // While asked, the other program changes the move number again, and byte +11, which the user
  // left alone.
  const auto changeAgain = [this] {
    writeInPlace(h->imagePath(), at(kPerson, 5), {0x55});
    writeInPlace(h->imagePath(), at(kPerson, 11), {0x56});
  };
  const auto second = [this] {
    return "Another program changed the record at offset " + offsetTextOf(kPerson) + " of " + path() +
           " since the last question:\nMove #: 68 when asked, now 85\n"
           "Write the values in the boxes over these changes?";
  };
  std::vector<std::uint8_t> bothChanges = theirs();
  bothChanges[at(kPerson, 5)] = 0x55;
  bothChanges[at(kPerson, 11)] = 0x56;
  {
    SCOPED_TRACE("No: nothing written, nothing asked again");
    EXPECT_EQ(saveAnswering({MessageAnswer::No}, changeAgain), std::vector<std::string>{firstQuestion()});
    EXPECT_TRUE(sameBytes(bothChanges, image()));
    // With No the save ends without another look at the file, so the 56 that arrived during the
    // question is not in the box yet. In the two cases below, Yes leads to that look and the box
    // shows 56.
    EXPECT_EQ(h->window.textPointer2.text(), "32") << "what the file held when asked";
  }
  {
    SCOPED_TRACE("Yes, then No: nothing written");
    start();
    EXPECT_EQ(saveAnswering({MessageAnswer::Yes, MessageAnswer::No}, changeAgain),
              (std::vector<std::string>{firstQuestion(), second()}));
    EXPECT_TRUE(sameBytes(bothChanges, image()));
    EXPECT_EQ(h->window.textPointer2.text(), "56") << "the field left alone shows the file's value";
    EXPECT_EQ(h->window.moveNumber.text(), "99") << "the edit stays";
  }
  {
    SCOPED_TRACE("Yes, then Yes: the edit written over both changes, the other field kept");
    start();
    EXPECT_EQ(saveAnswering({MessageAnswer::Yes, MessageAnswer::Yes}, changeAgain),
              (std::vector<std::string>{firstQuestion(), second()}));
    // The user's 99 replaces both of the other program's move numbers, while its byte +11 stays,
    // as the user never edited that field.
    std::vector<std::uint8_t> expected = edited();
    expected[at(kPerson, 11)] = 0x56;
    EXPECT_TRUE(sameBytes(expected, image()));
    EXPECT_EQ(h->window.textPointer2.text(), "56");
  }
}

TEST_F(ChangeWhileAsked, AFileRenamedOverTheImageWhileTheQuestionIsUpIsFollowedAndAskedAbout) {
  std::vector<std::uint8_t> renamed = theirs();
  renamed[at(kPerson, 10)] = 0x66;  // the new file's own change, to a field the user left alone
  for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
    start();
    const std::filesystem::path oldFile = h->romDir / "old.sfc";
    const auto renameOver = [&] {
      // A second name for the file keeps it reachable once the new one has taken over its path.
      // Without it the test could not show that the old file was left alone.
      std::filesystem::create_hard_link(h->imagePath(), oldFile);  // to read the file that was the image
      replaceFile(h->imagePath(), renamed);
    };
    // The new file differs just in a field that the user left alone, which would need no question
    // in the same file. It is asked here because the Yes was given for another file.
    EXPECT_EQ(saveAnswering({MessageAnswer::Yes, answer}, renameOver),
              (std::vector<std::string>{firstQuestion(), path() +
                                                             " was replaced by another file since the last question. "
                                                             "Its record at offset " +
                                                             offsetTextOf(kPerson) +
                                                             " differs only in fields not edited here, which take its "
                                                             "values:\nText Pointer, byte +10: 31 when asked, now "
                                                             "66\nWrite the values in the boxes into the new file?"}));
    EXPECT_TRUE(sameBytes(theirs(), readImage(oldFile))) << "the file that was the image is not written";
    File atThePath;
    // open returns an error, so false means that it succeeded.
    ASSERT_FALSE(atThePath.open(path(), File::Access::Read));
    EXPECT_EQ(h->program.image.identity(), atThePath.identity()) << "the new file is the image now";
    std::vector<std::uint8_t> expected = renamed;
    // After No the new file stays as it came, yet the editor has already switched to it: the
    // identity above and the text below are the same for both answers.
    if (answer == MessageAnswer::Yes) expected[at(kPerson, 5)] = 99;
    EXPECT_TRUE(sameBytes(expected, image()));
    EXPECT_EQ(h->window.textPointer1.text(), "66");
  }
}

// Even with no value to report the user is asked, because the write would go into a different file
// from the one in the first question. Yes then saves the edit there.
TEST_F(ChangeWhileAsked, AReplacedFileThatHoldsTheSameValuesIsAskedAboutAll) {
  const auto renameOver = [this] { replaceFile(h->imagePath(), theirs()); };
  EXPECT_EQ(saveAnswering({MessageAnswer::Yes, MessageAnswer::Yes}, renameOver),
            (std::vector<std::string>{firstQuestion(), path() +
                                                           " was replaced by another file since the last question. "
                                                           "Its record at offset " +
                                                           offsetTextOf(kPerson) +
                                                           " holds the same values.\nWrite the values in the boxes into "
                                                           "the new file?"}));
  EXPECT_TRUE(sameBytes(edited(), image()));
}

TEST_F(ChangeWhileAsked, AFileThatKeepsBeingReplacedIsNotWritten) {
  // Each look of the save finds another file at the path.
  int replaced = 0;
  h->faults = [this, &replaced](FileCall call, std::int64_t) {
    // The file is replaced before it is opened, so each look finds one the save has not seen. The
    // limit of 20 makes the replacing end, so a save that kept on trying would fail the checks
    // below and not run for good.
    if (call == FileCall::Open && replaced < 20) {
      ++replaced;
      replaceFile(h->imagePath(), theirs());
    }
    return std::error_code{};
  };
  const std::vector<std::string> told = saveAnswering({MessageAnswer::Yes}, [] {});
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), path() + " keeps being replaced by other files. Nothing was saved.");
  EXPECT_TRUE(sameBytes(theirs(), image()));
}

TEST_F(ChangeWhileAsked, TheProgramEndingWhileTheQuestionIsUpWritesNothing) {
  // The program ends while the box is still up, and the Yes that comes back afterwards must not be
  // acted on. The exit status follows the shell's rule of 128 plus the signal, 143 for SIGTERM.
  EXPECT_EQ(saveAnswering({MessageAnswer::Yes}, [this] { h->program.endBySignal(SIGTERM); }),
            std::vector<std::string>{firstQuestion()});
  EXPECT_TRUE(h->program.ended());
  EXPECT_EQ(h->program.exitStatus(), 128 + SIGTERM);
  EXPECT_TRUE(sameBytes(theirs(), image()));
}

TEST_F(ChangeWhileAsked, AnImageDeletedOrCutWhileTheQuestionIsUpIsNotWritten) {
  const struct {
    const char* edge;
    std::int64_t cutTo;  // -1: deleted
    std::string told;    // after the path
  } cases[] = {
      {"deleted", -1, " cannot be opened for writing: No such file or directory. Nothing was saved."},
      {"cut below the table", kMinimumImageSize - 1,
       " is too short to hold the entity table: it holds 1045667 bytes, and the table ends at byte 1045668. "
       "Nothing was saved."},
      {"cut inside the record", static_cast<std::int64_t>(at(kPerson, 7)),
       " is too short to hold the entity table: it holds " + std::to_string(at(kPerson, 7)) +
           " bytes, and the table ends at byte 1045668. Nothing was saved."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    start();
    const auto act = [&] {
      if (c.cutTo < 0) {
        std::filesystem::remove(h->imagePath());
      } else {
        std::filesystem::resize_file(h->imagePath(), static_cast<std::uintmax_t>(c.cutTo));
      }
    };
    EXPECT_EQ(saveAnswering({MessageAnswer::Yes}, act), (std::vector<std::string>{firstQuestion(), path() + c.told}));
    if (c.cutTo < 0) {
      EXPECT_FALSE(std::filesystem::exists(h->imagePath())) << "not created again";
    } else {
      // The expected file is the other program's version cut to the same length, so the comparison
      // fails if the save changes a byte or makes the file longer.
      std::vector<std::uint8_t> cut = theirs();
      cut.resize(static_cast<std::size_t>(c.cutTo));
      EXPECT_TRUE(sameBytes(cut, image())) << "neither written nor grown";
    }
  }
}

// Two editors on one image, each with its own record shown: each saves without a question; when
// both show the same record, the second to save is asked.
TEST_F(SaveOverAnotherProgram, ASecondEditorOnTheSameImage) {
  WatchedMessages secondMessages;
  // A second program in the same process, with messages of its own so that each editor's questions
  // can be told apart, and the same image file.
  Program second(secondMessages, h.fileSystem, h.random, {h.programDir.string()});
  second.loadImage(h.romDir.string(), "game.sfc");
  ASSERT_TRUE(secondMessages.shown.empty());

  h.show(kPerson);
  // Two different records, so the saves touch different bytes and neither editor has to ask,
  // although both change the same file.
  second.mainWindow.recordSelector.userPick(kItem);
  h.edit(h.window.moveNumber, "91");
  second.mainWindow.moveNumber.userEdit("92", 2);
  h.save();
  second.mainWindow.saveButton.userPress();
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_TRUE(secondMessages.shown.empty());

  second.mainWindow.recordSelector.userPick(kPerson);  // shows the first editor's 91
  h.edit(h.window.textPointer1, "AB");
  second.mainWindow.textPointer1.userEdit("CD", 2);
  h.save();
  secondMessages.answers = {MessageAnswer::No};
  // The second editor showed this record before the first one saved AB, so for it the byte went
  // from 31 to AB and it asks. The first editor saved earlier and had nothing to ask.
  second.mainWindow.saveButton.userPress();
  ASSERT_EQ(secondMessages.shown.size(), 1u);
  EXPECT_NE(secondMessages.shown[0].text.find("Text Pointer, byte +10: 31 when shown, now AB"), std::string::npos)
      << secondMessages.shown[0].text;
  std::vector<std::uint8_t> expected = original;
  expected[at(kPerson, 5)] = 91;
  expected[at(kItem, 5)] = 92;
  expected[at(kPerson, 10)] = 0xAB;
  // Still AB after No: the second editor has written nothing to this record so far.
  EXPECT_TRUE(sameBytes(expected, image()));
  secondMessages.answers = {MessageAnswer::Yes};
  second.mainWindow.saveButton.userPress();
  expected[at(kPerson, 10)] = 0xCD;
  EXPECT_TRUE(sameBytes(expected, image()));
}

// ---------------------------------------------------------------------------------------------
// Interrupted calls and a file cut while a save writes it.

TEST_F(SaveFailingPartWay, ACallInterruptedBySignalsIsMadeAgain) {
  editEveryField();
  // Counts each kind of call on its own, so that each kind meets its own two interruptions.
  std::map<FileCall, int> interrupted;
  h.faults = [&](FileCall call, std::int64_t) {
    // Every call is interrupted twice before it goes through.
    if (++interrupted[call] % 3 != 0) return std::make_error_code(std::errc::interrupted);
    return std::error_code{};
  };
  h.save();
  EXPECT_TRUE(h.messages.shown.empty()) << h.messages.shown.front().text;
  // Makes sure that all five kinds of call took part, since one the save never made would have
  // proved nothing about its retry.
  for (const FileCall call : {FileCall::Open, FileCall::Read, FileCall::Write, FileCall::Length, FileCall::Flush}) {
    EXPECT_GT(interrupted[call], 0) << static_cast<int>(call);
  }
  std::vector<std::uint8_t> expected = original;
  for (const auto& [k, value] : kFieldBytes) expected[at(kObject, k)] = static_cast<std::uint8_t>(value);
  expected[at(kObject, 1)] = 1;
  EXPECT_TRUE(sameBytes(expected, image()));
}

// The file is cut when the save takes its length before the third write (+10 to +12).
TEST_F(SaveFailingPartWay, AFileCutShortWhileItIsWrittenIsNeverGrownAndTheUserTold) {
  const struct {
    const char* edge;
    std::uintmax_t cutTo;
    std::string tail;
  } cases[] = {
      {"cut far before the record", 1000,
       "it holds 1000 bytes now, which end before the record. Bytes +1 to +5, +7 and +8 are gone: the file was cut "
       "before them. The other bytes of the record hold their old values."},
      {"cut inside the record", at(kObject, 9),
       "it holds " + std::to_string(at(kObject, 9)) +
           " bytes now, which end before its byte +12. The bytes written were put back: the record is as it was."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    writeFile(h.imagePath(), original);
    editEveryField();
    h.messages.shown.clear();
    int lengths = 0;
    h.faults = [&](FileCall call, std::int64_t) {
      // Before the third run's write: the first two are written. (The first run needs no length:
      // the record was read whole just before it.)
      if (call == FileCall::Length && ++lengths == 2) std::filesystem::resize_file(h.imagePath(), c.cutTo);
      return std::error_code{};
    };
    h.save();
    h.faults = {};
    EXPECT_EQ(h.messages.texts(), std::vector<std::string>{h.imagePath().string() +
                                                           " was cut short by another program while the record at "
                                                           "offset " +
                                                           offsetTextOf(kObject) + " was being written: " + c.tail});
    std::vector<std::uint8_t> expected = original;
    // The original cut to the same length serves both cases: for 1000 bytes the record is not in
    // it at all, and for the other it ends with the old value of +8.
    expected.resize(c.cutTo);
    EXPECT_TRUE(sameBytes(expected, image())) << "no write grew the file, and what was written is put back";
  }
}

TEST_F(SaveFailingPartWay, AFileCutBehindTheRecordIsNotCutBack) {
  h.show(kObject);
  h.edit(h.window.moveNumber, "255");
  // The offset of the next record's first byte is also the length at which the file ends right
  // behind this record: 1018774 + 3 * 17 = 1018825.
  const auto behind = static_cast<std::uintmax_t>(at(kObject + 1, 1));
  h.faults = [&](FileCall call, std::int64_t) {
    // Cuts the file just as the write is made. The record itself still fits, so the save finishes
    // without a message, and the file must stay at the length the other program gave it.
    if (call == FileCall::Write) std::filesystem::resize_file(h.imagePath(), behind);
    return std::error_code{};
  };
  h.save();
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_EQ(std::filesystem::file_size(h.imagePath()), behind);
  EXPECT_EQ(readBytesAt(h.imagePath(), static_cast<std::int64_t>(at(kObject, 5)), 1), std::vector<std::uint8_t>{255});
}

}  // namespace
}  // namespace quillmoor::testing
