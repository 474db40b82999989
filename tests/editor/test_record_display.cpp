// Showing a record: each byte in its box and form, the selectors, and the message for an
// unknown direction.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_harness.h"
#include "record_model.h"

namespace quillmoor::testing {
namespace {

// Members follow the control names, and the rows of expected values fill them by position. Eleven
// of them are strings, so two swapped values would still compile and would show up just as a
// failed comparison.
struct Shown {
  std::string text1, text2, text3, text4, text5, text11, text12, text13, text14, text16, text18;
  // Both are selector positions counted from 0, not the codes in the record; -1 means no entry is
  // selected.
  int type;
  int direction;
};

// The order must match the members of Shown. The pointer boxes run from high byte to low: text2 is
// byte +12, text3 is +11 and text4 is +10, and the item data goes from +17 down to +15 likewise.
Shown shownOf(const MainWindow& window) {
  return {window.spriteNumber.text(),
          window.textPointer3.text(),
          window.textPointer2.text(),
          window.textPointer1.text(),
          window.moveNumber.text(),
          window.itemNumber.text(),
          window.itemData3.text(),
          window.itemData2.text(),
          window.itemData1.text(),
          window.eventFlag1.text(),
          window.eventFlag2.text(),
          window.typeSelector.position(),
          window.directionSelector.position()};
}

// EXPECT is used throughout so that one run lists each box that differs, with its control name and
// byte.
void expectShown(const Shown& expected, const Shown& got) {
  EXPECT_EQ(got.text1, expected.text1) << "Text1, sprite #";
  EXPECT_EQ(got.text2, expected.text2) << "Text2, byte +12";
  EXPECT_EQ(got.text3, expected.text3) << "Text3, byte +11";
  EXPECT_EQ(got.text4, expected.text4) << "Text4, byte +10";
  EXPECT_EQ(got.text5, expected.text5) << "Text5, move #";
  EXPECT_EQ(got.text11, expected.text11) << "Text11, item #";
  EXPECT_EQ(got.text12, expected.text12) << "Text12, byte +17";
  EXPECT_EQ(got.text13, expected.text13) << "Text13, byte +16";
  EXPECT_EQ(got.text14, expected.text14) << "Text14, byte +15";
  EXPECT_EQ(got.text16, expected.text16) << "Text16, byte +7";
  EXPECT_EQ(got.text18, expected.text18) << "Text18, byte +8";
  EXPECT_EQ(got.type, expected.type) << "Combo2, type";
  EXPECT_EQ(got.direction, expected.direction) << "Combo3, direction";
}

// makeRecord(type, sprite, direction, move, flag +7, flag +8, pointer +10, +11, +12, item, data +15, +16, +17)
const struct DisplayCase {
  const char* edge;
  RecordBytes bytes;
  // The expected text depends on the box. Sprite bytes are low byte first and signed: 9E 03 is
  // 0x039E = 926, and FF FF is -1. Pointer bytes are hex with two digits (05), item data and event
  // flags hex without padding (5), move and item numbers decimal (200).
  Shown shown;
} kCases[] = {
    {"sprite 0F 01, bytes of 0",
     makeRecord(1, 0x010F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
     {"271", "00", "00", "00", "0", "0", "0", "0", "0", "0", "0", 0, 0}},
    {"sprite 09 00, bytes of 255",
     makeRecord(2, 9, 4, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255),
     {"9", "FF", "FF", "FF", "255", "255", "FF", "FF", "FF", "FF", "FF", 1, 1}},
    {"sprite 9E 03, bytes of 5",
     makeRecord(3, 926, 2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5),
     {"926", "05", "05", "05", "5", "5", "5", "5", "5", "5", "5", 2, 2}},
    {"sprite FF FF, each byte in its own box",
     makeRecord(1, -1, 6, 17, 0x1F, 0x0E, 0xA1, 0xB2, 0xC3, 200, 0x01, 0x2B, 0x03),
     {"-1", "C3", "B2", "A1", "17", "200", "3", "2B", "1", "1F", "E", 0, 3}},
    {"type code 0 selects no type",
     makeRecord(0, 100, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
     {"100", "06", "05", "04", "1", "7", "A", "9", "8", "2", "3", -1, 0}},
    {"type code 4 selects no type",
     makeRecord(4, 100, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
     {"100", "06", "05", "04", "1", "7", "A", "9", "8", "2", "3", -1, 0}},
    {"type code 7 selects no type",
     makeRecord(7, 100, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
     {"100", "06", "05", "04", "1", "7", "A", "9", "8", "2", "3", -1, 0}},
    {"type code 255 selects no type",
     makeRecord(255, 100, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
     {"100", "06", "05", "04", "1", "7", "A", "9", "8", "2", "3", -1, 0}},
};

// Row i of kCases is stored as record 100 + i, so the eight rows take records 100 to 107. Tests
// below pick rows by number, such as kFirstCase + 4 for type code 0, so a new row belongs at the
// end of the table.
constexpr int kFirstCase = 100;
constexpr int kLeftRecord = 20;    // direction 6, event flag AA BB
constexpr int kDirection1 = 21;    // direction 1, event flag 11 22
constexpr int kDirection10 = 22;   // direction 10, event flag 33 44
constexpr int kLastRecord = 1581;  // sprite 926

// The named records carry event flags that differ from each other, so a test can tell whose bytes
// a box still shows.
std::vector<std::uint8_t> displayImage() {
  std::vector<std::pair<int, RecordBytes>> records;
  for (std::size_t i = 0; i < std::size(kCases); ++i)
    records.push_back({kFirstCase + static_cast<int>(i), kCases[i].bytes});
  records.push_back({kLeftRecord, makeRecord(2, 40, 6, 1, 0xAA, 0xBB, 1, 1, 1, 1, 1, 1, 1)});
  records.push_back({kDirection1, makeRecord(1, 41, 1, 2, 0x11, 0x22, 2, 2, 2, 2, 2, 2, 2)});
  records.push_back({kDirection10, makeRecord(3, 42, 10, 3, 0x33, 0x44, 3, 3, 3, 3, 3, 3, 3)});
  records.push_back({kLastRecord, makeRecord(3, 926, 4, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)});
  return imageWith(records);
}

TEST(RecordDisplay, ShowsEachByteInItsBoxAndForm) {
  EditorHarness h;
  h.loadImage(displayImage());
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].edge);
    // Record 0 is shown between the cases, so each case starts from the same record and not from
    // the one before it.
    h.show(0);
    h.show(kFirstCase + static_cast<int>(i));
    expectShown(kCases[i].shown, shownOf(h.window));
    EXPECT_EQ(h.window.offsetBox.text(), offsetTextOf(kFirstCase + static_cast<int>(i)));
  }
  // The directions in the table are 0, 2, 4 and 6, which all have entries, so no message is due.
  // It also shows that an unknown type, unlike an unknown direction, is not reported.
  EXPECT_TRUE(h.messages.shown.empty());
}

TEST(RecordDisplay, ShowsTheOffsetOfTheFirstAndTheLastRecord) {
  EditorHarness h;
  h.loadImage(displayImage());
  // Nothing has been picked yet: loading an image is expected to show record 0 by itself.
  EXPECT_EQ(h.window.offsetBox.text(), "F8B96");
  h.show(kLastRecord);
  // Records are 17 bytes apart: 1581 * 17 = 26877 = 0x68FD, and F8B96 + 68FD = FF493.
  EXPECT_EQ(h.window.offsetBox.text(), "FF493");
  expectShown({"926", "04", "05", "06", "9", "3", "0", "1", "2", "8", "7", 2, 1}, shownOf(h.window));
  h.show(0);
  EXPECT_EQ(h.window.offsetBox.text(), "F8B96");
}

TEST(RecordDisplay, ATypeWithNoEntryLeavesTheItemFieldsLockedUnderTheLock) {
  EditorHarness h;
  h.loadImage(displayImage());
  for (const int typeCode : {0, 7}) {
    SCOPED_TRACE(typeCode);
    h.show(kFirstCase + 1);  // an Item record first, so that the boxes were enabled
    ASSERT_TRUE(h.window.itemNumber.enabled());
    // Rows 4 and 6 of kCases hold the type codes 0 and 7.
    h.show(typeCode == 0 ? kFirstCase + 4 : kFirstCase + 6);
    EXPECT_EQ(h.window.typeSelector.position(), -1);
    // The harness has not touched the lock, which starts on. The boxes that the Item record
    // enabled must be disabled again.
    for (const TextBox* box : h.window.guardedBoxes()) EXPECT_FALSE(box->enabled()) << box->name();
  }
}

TEST(RecordDisplay, AnUnknownDirectionIsReportedOnceBeforeTheEventFlagIsShown) {
  for (const int record : {kDirection1, kDirection10}) {
    SCOPED_TRACE(record == kDirection1 ? "direction 1" : "direction 10");
    EditorHarness h;
    h.loadImage(displayImage());
    // A known record goes first so that leftovers can be recognised: AA and BB in the event flag,
    // Left in the direction.
    h.show(kLeftRecord);
    ASSERT_EQ(h.window.directionSelector.position(), 3) << "direction 6 is Left";

    struct AtTheBox {
      std::string text1, text6, text16, text18;
    };
    std::vector<AtTheBox> seen;
    // The callback runs while the message is up and keeps what the boxes hold at that moment.
    // Looking after show() returns would see just the final state and miss the order.
    h.messages.onShow = [&](const MessageRequest&) {
      seen.push_back({h.window.spriteNumber.text(), h.window.offsetBox.text(), h.window.eventFlag1.text(),
                      h.window.eventFlag2.text()});
    };
    h.show(record);

    ASSERT_EQ(h.messages.texts(), std::vector<std::string>{"Direction is screwed!"});
    EXPECT_EQ(h.messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(h.messages.shown[0].title, "");
    EXPECT_EQ(h.messages.shown[0].icon, MessageIcon::None);
    // One entry means the message came up once; the check also guards the reads of seen[0] below.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text1, std::to_string(record == kDirection1 ? 41 : 42))
        << "the new record is shown around the box";
    EXPECT_EQ(seen[0].text6, offsetTextOf(record));
    EXPECT_EQ(seen[0].text16, "AA") << "the event flag still shows the record before";
    EXPECT_EQ(seen[0].text18, "BB");
    EXPECT_EQ(h.window.directionSelector.position(), -1) << "no direction, not the previous record's Left";
    EXPECT_EQ(h.window.eventFlag1.text(), record == kDirection1 ? "11" : "33") << "filled after the box";
    EXPECT_EQ(h.window.eventFlag2.text(), record == kDirection1 ? "22" : "44");
  }
}

TEST(RecordDisplay, ShowingTheSameRecordTwiceGivesTheSameState) {
  EditorHarness h;
  h.loadImage(displayImage());
  // The four records take different paths: a known type and direction, an Item record that enables
  // boxes, a type with no entry, and a direction with no entry.
  for (const int record : {kFirstCase + 3, kFirstCase + 1, kFirstCase + 4, kDirection10}) {
    SCOPED_TRACE(record);
    h.show(record);
    const EditorState once = captureState(h.program);
    h.show(record);
    expectSameState(once, captureState(h.program));
  }
}

TEST(RecordDisplay, ReadsTheRecordFromTheImageEachTime) {
  EditorHarness h;
  h.loadImage(displayImage());
  h.show(kFirstCase);
  ASSERT_EQ(h.window.moveNumber.text(), "0");
  {
    std::vector<std::uint8_t> image = readImage(h.imagePath());
    // The offset counts from 0 and the byte names from 1, so + 4 is byte +5, the move number.
    image[static_cast<std::size_t>(recordOffset(kFirstCase) + 4)] = 123;
    writeFile(h.imagePath(), image);  // rewritten in place: the open file sees it
  }
  // Moving to record 0 and back makes the box be filled anew, so 123 can come just from the
  // rewritten file.
  h.show(0);
  h.show(kFirstCase);
  EXPECT_EQ(h.window.moveNumber.text(), "123");
}

TEST(RecordDisplay, ARecordThatCanNoLongerBeReadIsReportedOnce) {
  EditorHarness h;
  h.loadImage(displayImage());
  // The file now ends where record 30 begins. Record 40 lies past the end, while kLeftRecord,
  // number 20, is still whole and serves as the counterexample below.
  std::filesystem::resize_file(h.imagePath(), model::byteAt(30, 1));  // records 30 and on are gone
  h.show(40);
  ASSERT_EQ(h.messages.shown.size(), 1u);
  EXPECT_NE(h.messages.shown[0].text.find(h.imagePath().string()), std::string::npos) << h.messages.shown[0].text;
  h.show(kLeftRecord);
  EXPECT_EQ(h.messages.shown.size(), 1u) << "a record still in the file shows as before";
  EXPECT_EQ(h.window.offsetBox.text(), offsetTextOf(kLeftRecord));
  EXPECT_EQ(h.window.eventFlag1.text(), "AA");
}

// Every code of bytes +1 and +4 shows the entry it names, or none; each entry picked saves its
// code back.
TEST(RecordDisplay, EachTypeAndDirectionCodeShowsItsEntry) {
  EditorHarness h;
  std::vector<std::uint8_t> image = makeImage();
  // Records 0 to 255 go through the type codes with direction 0, and records 256 to 511 through
  // the direction codes with type 1. The code under test is thus the one thing that varies within
  // each half.
  for (int code = 0; code < 256; ++code) {
    setRecord(image, code, makeRecord(code, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    setRecord(image, 256 + code, makeRecord(1, 5, code, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  }
  h.loadImage(image);
  // Whatever was reported while loading is dropped, so the counts in the loop start from zero.
  h.messages.shown.clear();
  const std::vector<std::string> types = {"Person", "Item", "Object"};
  const std::vector<std::string> directions = {"Up", "Down", "Right", "Left"};
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    h.show(code);
    EXPECT_EQ(h.window.typeSelector.position(), model::typePositionOf(code));
    h.show(256 + code);
    const int direction = model::directionPositionOf(code);
    EXPECT_EQ(h.window.directionSelector.position(), direction);
    // The count covers both records shown in this round. The first has direction 0 and adds no
    // message, so a single message must come from the direction code.
    EXPECT_EQ(h.messages.shown.size(), direction < 0 ? 1u : 0u) << "told of a direction with no entry";
    h.messages.shown.clear();
  }
  EXPECT_EQ(h.window.typeSelector.entries(), types);
  EXPECT_EQ(h.window.directionSelector.entries(), directions);
  // There are four directions but three types, so the last round picks a direction alone.
  for (int position = 0; position < 4; ++position) {
    h.show(256);
    h.window.directionSelector.userPick(position);
    if (position < 3) h.window.typeSelector.userPick(position);
    h.save();
    // Four bytes from byte +1 on: index 0 is the type and index 3 is byte +4, the direction.
    const std::vector<std::uint8_t> saved =
        readBytesAt(h.imagePath(), static_cast<std::int64_t>(model::byteAt(256, 1)), 4);
    // Direction codes do not follow the order of the entries: Down is position 1 with code 4, and
    // Right is position 2 with code 2. Types do, as position + 1.
    EXPECT_EQ(saved[3], model::kDirectionCodes[position]) << directions[static_cast<std::size_t>(position)];
    if (position < 3) {
      EXPECT_EQ(saved[0], position + 1) << types[static_cast<std::size_t>(position)];
    }
  }
}

TEST(RecordDisplay, ARecordCutOffByTheEndOfTheFileShowsNoRecordAndCannotBeSaved) {
  for (const bool lockOn : {true, false}) {
    SCOPED_TRACE(lockOn ? "lock on" : "lock off");
    EditorHarness h;
    const std::vector<std::uint8_t> image = displayImage();
    h.loadImage(image);
    h.setLock(lockOn);
    h.show(kLeftRecord);  // every field differs from record 200's
    // Record 200 keeps 9 of its 17 bytes, so its first fields could still be read. The test
    // requires that such a part is not shown.
    std::filesystem::resize_file(h.imagePath(), static_cast<std::uintmax_t>(recordOffset(200) + 9));
    // Kept while the message is up, to show that the boxes are already empty by then and not
    // cleared afterwards.
    std::vector<Shown> whileTold;
    h.messages.onShow = [&](const MessageRequest&) { whileTold.push_back(shownOf(h.window)); };
    h.show(200);

    EXPECT_EQ(h.messages.texts(),
              std::vector<std::string>{"The record at offset " + offsetTextOf(200) + " of " + h.imagePath().string() +
                                       " cannot be read: the file ends before it."});
    // Eleven empty boxes and no entry in either selector.
    const Shown none{"", "", "", "", "", "", "", "", "", "", "", -1, -1};
    ASSERT_EQ(whileTold.size(), 1u);
    expectShown(none, whileTold[0]);
    expectShown(none, shownOf(h.window));
    EXPECT_EQ(h.window.offsetBox.text(), "") << "the Offset box names no record";
    EXPECT_EQ(h.window.recordSelector.position(), 200) << "the selector stays where the user put it";
    for (const TextBox* box : {&h.window.itemNumber, &h.window.eventFlag1, &h.window.eventFlag2}) {
      // With no record there is no type either, so the lock alone decides: disabled while it is
      // on, enabled while it is off.
      EXPECT_EQ(box->enabled(), !lockOn) << box->name() << ": the lock rule for no type";
    }

    // The file is whole again; a save now has no record to write.
    writeFile(h.imagePath(), image);
    // With the file restored, a write would succeed. The refusal must therefore come from no
    // record being shown, and the comparison below proves that no byte changed.
    h.save();
    ASSERT_EQ(h.messages.shown.size(), 2u);
    EXPECT_EQ(h.messages.shown[1].text, "No record is shown, so nothing was saved.");
    EXPECT_TRUE(sameBytes(image, readImage(h.imagePath())));
    // The selector already stands at 200, so showing the same number again must read the file
    // afresh.
    h.show(200);
    EXPECT_EQ(h.window.offsetBox.text(), offsetTextOf(200)) << "shown again once it can be read";
  }
}

}  // namespace
}  // namespace quillmoor::testing
