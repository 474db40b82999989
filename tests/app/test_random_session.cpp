// A long random session of user actions, checked after every step against a model of the
// record layout written out here on its own: what each record shows, which boxes the lock
// lets the user edit, and, after every save, every byte of the image.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor_harness.h"
#include "record_model.h"
#include "text/utf8.h"
#include "typing.h"

namespace quillmoor::testing {
namespace {

using namespace model;

// Every record different: type codes 0..4 (and a few 7 and 255), valid and invalid
// directions, sprite numbers -1..926, every other byte at random.
std::vector<std::uint8_t> sessionImage(std::mt19937& rng) {
  std::vector<std::uint8_t> image = makeImage(333);
  const int types[] = {0, 1, 2, 3, 4, 1, 2, 3, 7, 255};
  const int directions[] = {0, 2, 4, 6, 0, 2, 4, 6, 1, 3, 5, 10, 255};
  for (int r = 0; r < kRecords; ++r) {
    // All 17 bytes are filled first and bytes +1 to +4 overwritten below, so this order matters.
    // Bytes +6, +9 and +13 get random values too, which lets the final check notice a save that
    // clears them.
    for (int k = 1; k <= 17; ++k) image[byteAt(r, k)] = static_cast<std::uint8_t>(rng() & 0xFF);
    // rng() % 928 gives 0 to 927, so the sprite is -1 to 926. It is stored low byte first: 926 is
    // 0x39E and becomes 9E 03, and -1 becomes FF FF.
    const int sprite = static_cast<int>(rng() % 928) - 1;
    image[byteAt(r, 1)] = static_cast<std::uint8_t>(types[rng() % std::size(types)]);
    image[byteAt(r, 2)] = static_cast<std::uint8_t>(sprite & 0xFF);
    image[byteAt(r, 3)] = static_cast<std::uint8_t>((sprite >> 8) & 0xFF);
    image[byteAt(r, 4)] = static_cast<std::uint8_t>(directions[rng() % std::size(directions)]);
  }
  return image;
}

// Plays each user action on the editor and on a model beside it. The model's positions, lock and
// expected image are never read back from the selectors or the file, so the two can disagree; only
// the box texts are taken from the window, when a save is made.
class Session {
 public:
  Session(EditorHarness& harness, std::vector<std::uint8_t> image) : h(harness), expected(std::move(image)) {}

  void pickRecord(int record) {
    h.window.recordSelector.userPick(record);
    shown = record;
    // Taken from the expected image, so a record saved earlier comes back with its saved values,
    // and a selector choice that was never saved is dropped.
    typePosition = typePositionOf(expected[byteAt(record, 1)]);
    directionPosition = directionPositionOf(expected[byteAt(record, 4)]);
    checkDisplay();
  }
  void pickType(int position) {
    h.window.typeSelector.userPick(position);
    // The session also sends -1 and 3; the editor gets them, but neither side may change its
    // position.
    if (position >= 0 && position <= 2) typePosition = position;
  }
  void pickDirection(int position) {
    h.window.directionSelector.userPick(position);
    if (position >= 0 && position <= 3) directionPosition = position;
  }
  void toggleLock() {
    h.window.safetyLockItem.userChoose();
    lockOn = !lockOn;
  }

  void save() {
    ++saves;
    const MainWindow& f = h.window;
    const Fields fields{f.spriteNumber.text(), f.textPointer3.text(),
                        f.textPointer2.text(), f.textPointer1.text(),
                        f.moveNumber.text(),   f.itemNumber.text(),
                        f.eventFlag1.text(),   f.eventFlag2.text(),
                        f.itemData3.text(),    f.itemData2.text(),
                        f.itemData1.text(),    typePosition,
                        directionPosition,     lockOn};
    // Worked out before the button is pressed, so that the expected bytes cannot be influenced by
    // what the editor does.
    const bool valid = applySave(expected, shown, fields);

    const std::size_t messagesBefore = h.messages.shown.size();
    h.window.saveButton.userPress();
    const std::size_t told = h.messages.shown.size() - messagesBefore;

    if (valid) {
      ++written;
      // The text streamed here is evaluated only when the check fails, and then a message was
      // shown, so back() never meets an empty list.
      EXPECT_EQ(told, 0u) << "a valid save shows no message: " << h.messages.shown.back().text;
    } else {
      EXPECT_EQ(told, 1u) << "a refused save shows one message";
    }
    readImageInto(h.imagePath(), actual);
    ASSERT_TRUE(sameBytes(expected, actual))
        << (valid ? "valid" : "refused") << " save " << saves << " of record " << shown << ", lock "
        << (lockOn ? "on" : "off") << ", type position " << typePosition;
  }

  // What the record display must show for the shown record, worked out from the model.
  void checkDisplay() {
    const MainWindow& f = h.window;
    const auto b = [&](int k) { return static_cast<unsigned>(expected[byteAt(shown, k)]); };
    int sprite = static_cast<int>(b(2) + 256 * b(3));
    // The two bytes hold a signed 16-bit number: FF FF reads 65535, and 65535 - 65536 = -1.
    if (sprite >= 32768) sprite -= 65536;
    ASSERT_EQ(f.offsetBox.text(), upperHex(static_cast<unsigned>(kTableStart + kStride * shown))) << "record " << shown;
    EXPECT_EQ(f.spriteNumber.text(), std::to_string(sprite));
    EXPECT_EQ(f.textPointer3.text(), twoDigitHex(b(12)));
    EXPECT_EQ(f.textPointer2.text(), twoDigitHex(b(11)));
    EXPECT_EQ(f.textPointer1.text(), twoDigitHex(b(10)));
    EXPECT_EQ(f.moveNumber.text(), std::to_string(b(5)));
    EXPECT_EQ(f.itemNumber.text(), std::to_string(b(14)));
    EXPECT_EQ(f.itemData3.text(), upperHex(b(17)));
    EXPECT_EQ(f.itemData2.text(), upperHex(b(16)));
    EXPECT_EQ(f.itemData1.text(), upperHex(b(15)));
    EXPECT_EQ(f.eventFlag1.text(), upperHex(b(7)));
    EXPECT_EQ(f.eventFlag2.text(), upperHex(b(8)));
  }

  // After every action: the selectors, the lock and the boxes it governs.
  void checkControls() {
    const MainWindow& f = h.window;
    ASSERT_EQ(f.safetyLockItem.checked(), lockOn);
    ASSERT_EQ(f.recordSelector.position(), shown);
    ASSERT_EQ(f.typeSelector.position(), typePosition);
    ASSERT_EQ(f.directionSelector.position(), directionPosition);
    // Type position 1 frees the item number and the event flags even under the lock; the item data
    // boxes need the lock off. With the lock on and type position 1, itemNumber is enabled and
    // itemData1 is not.
    const bool itemAndFlag = !lockOn || typePosition == 1;
    const bool itemData = !lockOn;
    for (const TextBox* box : {&f.itemNumber, &f.eventFlag1, &f.eventFlag2})
      ASSERT_EQ(box->enabled(), itemAndFlag) << box->name();
    for (const TextBox* box : {&f.itemData3, &f.itemData2, &f.itemData1})
      ASSERT_EQ(box->enabled(), itemData) << box->name();
    ASSERT_FALSE(f.offsetBox.enabled());
  }

  EditorHarness& h;
  std::vector<std::uint8_t> expected;
  std::vector<std::uint8_t> actual;  // the file as read after a save, its buffer kept between saves
  int shown = 0;
  bool lockOn = true;
  int typePosition = -1;
  int directionPosition = -1;
  int saves = 0;
  int written = 0;
};

TEST(RandomSession, EverySaveWritesWhatTheFieldsSayAndNothingElse) {
  std::mt19937 rng(20240611u);
  const std::vector<std::uint8_t> image = sessionImage(rng);
  EditorHarness h;
  h.loadImage(image);
  ASSERT_EQ(h.window.recordSelector.entries().size(), 1582u)
      << (h.messages.shown.empty() ? "" : h.messages.shown[0].text);
  // The load already shows record 0, so the model is set by hand and not with pickRecord: this
  // checks the display that the load made, before any pick.
  Session s(h, image);
  s.shown = 0;
  s.typePosition = typePositionOf(image[byteAt(0, 1)]);
  s.directionPosition = directionPositionOf(image[byteAt(0, 4)]);
  s.checkDisplay();

  // A few records come up again and again, so that saves build on earlier saves.
  const int favourites[] = {0, 1, 2, 3, 4, 5, 6, 7, 100, 101, 500, 777, 1000, 1579, 1580, 1581};
  const char* const tokens[] = {"0",   "1",   "5",   "9",   "7f", "FF",  "ff", "a",  "G",  "-",  "-1",  "256", "255",
                                "926", "927", "1.5", " ",   "",   "abc", "00", "10", "3",  "E",  "c3",  "x",   "99",
                                "007", "-0",  "12",  "FFF", "g1", "1G",  "4",  "B",  "Ab", "0F", "100", "-2",  "8"};
  // Disabled boxes are typed into as well. The model needs no rule for whether that text is taken,
  // because save() reads whatever the boxes hold by then.
  TextBox* boxes[] = {&h.window.spriteNumber, &h.window.textPointer3, &h.window.textPointer2, &h.window.textPointer1,
                      &h.window.moveNumber,   &h.window.offsetBox,    &h.window.itemNumber,   &h.window.itemData3,
                      &h.window.itemData2,    &h.window.itemData1,    &h.window.eventFlag1,   &h.window.eventFlag2};
  const auto token = [&] { return std::string(tokens[rng() % std::size(tokens)]); };

  constexpr int kActions = 100000;
  // An ASSERT inside a Session method leaves only that method, so the loop asks for a fatal
  // failure itself; otherwise one wrong byte would be reported again at each later save.
  for (int step = 0; step < kActions && !::testing::Test::HasFatalFailure(); ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // The bands give 14 in 100 steps to picking a record, 30 to typing, 16 to whole edits, 8 each
    // to type and direction, 6 to the lock and 18 to saving, which makes about 18000 saves in
    // 100000 steps.
    const unsigned roll = rng() % 100;
    if (roll < 14) {
      s.pickRecord(rng() % 10 < 7 ? favourites[rng() % std::size(favourites)] : static_cast<int>(rng() % kRecords));
    } else if (roll < 44) {
      TextBox& box = *boxes[rng() % std::size(boxes)];
      if (rng() % 3 == 0) {
        box.setSelStart(rng() % 5);  // the user selects part of the text with the mouse
        box.setSelLength(rng() % 4);
      }
      typeInto(box, token());
    } else if (roll < 60) {
      TextBox& box = *boxes[rng() % std::size(boxes)];
      const std::string text = token() + (rng() % 2 ? token() : "");
      box.userEdit(text, characterCount(text));
    } else if (roll < 68) {
      s.pickType(static_cast<int>(rng() % 5) - 1);
    } else if (roll < 76) {
      s.pickDirection(static_cast<int>(rng() % 6) - 1);
    } else if (roll < 82) {
      s.toggleLock();
    } else {
      s.save();
    }
    s.checkControls();
  }

  RecordProperty("saves", s.saves);
  RecordProperty("written", s.written);
  // Both floors lie well below the expected count of saves; they fail if the tokens or bands are
  // changed so that one of the two outcomes hardly occurs.
  EXPECT_GT(s.written, 5000) << "the session should save often";
  EXPECT_GT(s.saves - s.written, 2000) << "and be refused often";

  // Bytes +6, +9 and +13, every byte outside the table and the length never change.
  const std::vector<std::uint8_t> final = readImage(h.imagePath());
  ASSERT_EQ(final.size(), image.size());
  for (int r = 0; r < kRecords; ++r) {
    for (const int k : {6, 9, 13}) ASSERT_EQ(final[byteAt(r, k)], image[byteAt(r, k)]) << "record " << r << " +" << k;
  }
  for (std::size_t i = 0; i < final.size(); ++i) {
    if (i >= kTableStart && i < kTableEnd) continue;
    ASSERT_EQ(final[i], image[i]) << "offset " << i;
  }
}

}  // namespace
}  // namespace quillmoor::testing
