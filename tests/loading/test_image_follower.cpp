// Following the image on disk: the watcher's events delivered through the program, with the
// image changed in place, replaced several times, gone, cut short or replaced by a file that a
// load refuses; with and without a pending edit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/record_display.h"
#include "editor_harness.h"
#include "record_model.h"

namespace quillmoor::testing {
namespace {

constexpr int kShown = 6;

std::size_t at(int record, int k) { return model::byteAt(record, k); }

// An editor with record 6 shown, and every path the program asked the watcher to watch.
class FollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    original = makeImage();
    setRecord(original, kShown, makeRecord(1, 100, 0, 10, 0x21, 0x22, 0x31, 0x32, 0x33, 40, 0x51, 0x52, 0x53));
    h.program.watchObserver = [this](const std::string& path) { watched.push_back(path); };
    h.loadImage(original);
    h.show(kShown);
    ASSERT_TRUE(h.messages.shown.empty());
  }
  std::vector<std::uint8_t> image() const { return readImage(h.imagePath()); }
  // The other program's image: the original with record 6's move number and text pointer +12
  // as given.
  std::vector<std::uint8_t> changedImage(std::uint8_t move, std::uint8_t pointer12) const {
    std::vector<std::uint8_t> bytes = original;
    bytes[at(kShown, 5)] = move;
    bytes[at(kShown, 12)] = pointer12;
    return bytes;
  }

  EditorHarness h;
  std::vector<std::uint8_t> original;
  std::vector<std::string> watched;
};

TEST_F(FollowTest, AChangeInPlaceShowsAtOnceWhenNothingIsBeingEdited) {
  const FileIdentity loaded = h.program.image.identity();
  writeInPlace(h.imagePath(), at(kShown, 5), {77});
  watched.clear();
  h.program.imageChangedOnDisk();
  EXPECT_EQ(h.window.moveNumber.text(), "77");
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_TRUE(h.program.image.identity() == loaded) << "the same file stays open";
  EXPECT_EQ(watched, std::vector<std::string>{h.imagePath().string()}) << "watched again";

  h.edit(h.window.textPointer1, "12");
  h.save();
  EXPECT_TRUE(h.messages.shown.empty()) << "what was shown is no one else's change";
}

TEST_F(FollowTest, APendingEditStaysAndTheSaveAsks) {
  h.edit(h.window.textPointer1, "AB");
  ASSERT_TRUE(hasPendingEdit(h.window));
  writeInPlace(h.imagePath(), at(kShown, 5), {77});
  h.program.imageChangedOnDisk();
  EXPECT_EQ(h.window.textPointer1.text(), "AB") << "the edit stays";
  EXPECT_EQ(h.window.moveNumber.text(), "10") << "and so does the record as shown";
  EXPECT_TRUE(h.messages.shown.empty());
  h.messages.answers = {MessageAnswer::No};
  h.save();
  ASSERT_EQ(h.messages.shown.size(), 1u);
  EXPECT_NE(h.messages.shown[0].text.find("Move #: 10 when shown, now 77"), std::string::npos);
  EXPECT_EQ(image()[at(kShown, 10)], 0x31) << "nothing written on No";
}

TEST_F(FollowTest, AnEditTakenBackIsNoPendingEdit) {
  h.edit(h.window.moveNumber, "11");
  EXPECT_TRUE(hasPendingEdit(h.window));
  h.edit(h.window.moveNumber, "010");
  EXPECT_FALSE(hasPendingEdit(h.window)) << "010 reads back as the 10 shown";
  h.window.directionSelector.userPick(2);
  EXPECT_TRUE(hasPendingEdit(h.window));
  h.window.directionSelector.userPick(0);
  EXPECT_FALSE(hasPendingEdit(h.window));
}

TEST_F(FollowTest, AFileReplacedAgainAndAgainBecomesTheImageEachTime) {
  for (int replacement = 1; replacement <= 3; ++replacement) {
    SCOPED_TRACE("replacement " + std::to_string(replacement));
    const FileIdentity before = h.program.image.identity();
    replaceFile(h.imagePath(), changedImage(static_cast<std::uint8_t>(100 + replacement), 0x40));
    watched.clear();
    h.program.imageChangedOnDisk();
    EXPECT_TRUE(h.messages.shown.empty()) << h.messages.texts().front();
    EXPECT_FALSE(h.program.image.identity() == before) << "the new file is open";
    EXPECT_EQ(h.window.recordSelector.position(), kShown);
    EXPECT_EQ(h.window.moveNumber.text(), std::to_string(100 + replacement)) << "the same record, from the new file";
    EXPECT_EQ(h.window.textPointer3.text(), "40");
    EXPECT_EQ(watched, std::vector<std::string>{h.imagePath().string()}) << "the new file watched";
    EXPECT_EQ(h.filesOpen(), 1u) << "the file replaced is closed";
  }
  h.edit(h.window.textPointer1, "CD");
  h.save();
  EXPECT_TRUE(h.messages.shown.empty()) << "a save goes to the new file, no Load it again";
  EXPECT_EQ(image()[at(kShown, 10)], 0xCD);
}

TEST_F(FollowTest, AReplacementKeepsAPendingEditAndTheSaveAsksBeforeWritingOverTheNewFile) {
  h.edit(h.window.textPointer1, "CD");
  replaceFile(h.imagePath(), changedImage(200, 0x33));
  h.program.imageChangedOnDisk();
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_EQ(h.window.textPointer1.text(), "CD");
  EXPECT_EQ(h.window.moveNumber.text(), "10");
  h.messages.answers = {MessageAnswer::Yes};
  h.save();
  ASSERT_EQ(h.messages.shown.size(), 1u);
  EXPECT_NE(h.messages.shown[0].text.find("Move #: 10 when shown, now 200"), std::string::npos);
  std::vector<std::uint8_t> expected = changedImage(10, 0x33);
  expected[at(kShown, 10)] = 0xCD;
  EXPECT_TRUE(sameBytes(expected, image())) << "Yes writes the boxes into the new file";
}

TEST_F(FollowTest, TroubleIsToldOnceWhatIsShownStaysAndSavesRefuse) {
  const std::string p = h.imagePath().string();
  const std::string stays =
      " What is shown stays as it is, and saves are refused until the image is back or another is loaded.";
  std::vector<std::uint8_t> badSprite = original;
  badSprite[at(3, 2)] = 0x9F;  // record 3's sprite number 927 names no line
  badSprite[at(3, 3)] = 0x03;
  const struct {
    const char* edge;
    void (*makeTrouble)(const std::filesystem::path&, const std::vector<std::uint8_t>&);
    std::vector<std::uint8_t> bytes;
    std::string told;
    std::string saveSays;
  } cases[] = {
      {"gone",
       [](const auto& path, const auto&) { std::filesystem::remove(path); },
       {},
       p + " can no longer be read: No such file or directory." + stays,
       p + " cannot be opened for writing: No such file or directory. Nothing was saved."},
      {"cut short in place",
       [](const auto& path, const auto&) { std::filesystem::resize_file(path, 2000); },
       {},
       p + " is too short to hold the entity table: it holds 2000 bytes, and the table ends at byte 1045668." + stays,
       p + " is too short to hold the entity table: it holds 2000 bytes, and the table ends at byte 1045668. Nothing "
           "was saved."},
      {"replaced by a file too short", [](const auto& path, const auto& bytes) { replaceFile(path, bytes); },
       std::vector<std::uint8_t>(100, 0),
       p + " was replaced by a file that cannot be loaded. " + p +
           " is too short to hold the entity table: it holds 100 bytes, and the table ends at byte 1045668." + stays,
       p + " is too short to hold the entity table: it holds 100 bytes, and the table ends at byte 1045668. Nothing "
           "was saved."},
      {"replaced by a file with a sprite that names no line",
       [](const auto& path, const auto& bytes) { replaceFile(path, bytes); }, badSprite,
       p + " was replaced by a file that cannot be loaded. The record at offset " + offsetTextOf(3) + " of " + p +
           " has sprite number 927, outside -1 to 926. The image was not loaded." + stays,
       p + " was replaced by a file that cannot be loaded. The record at offset " + offsetTextOf(3) + " of " + p +
           " has sprite number 927, outside -1 to 926. The image was not loaded. Nothing was saved."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    replaceFile(h.imagePath(), original);
    h.program.imageChangedOnDisk();  // fine again: the original, loaded in place of the last
    h.show(kShown);
    h.edit(h.window.moveNumber, "55");
    h.messages.shown.clear();

    c.makeTrouble(h.imagePath(), c.bytes);
    h.program.imageChangedOnDisk();
    h.program.imageChangedOnDisk();
    EXPECT_EQ(h.messages.texts(), std::vector<std::string>{c.told}) << "told once";
    EXPECT_EQ(h.window.moveNumber.text(), "55") << "what is shown stays";
    EXPECT_EQ(h.window.recordSelector.entries().size(), 1582u);
    h.messages.shown.clear();
    h.save();
    EXPECT_EQ(h.messages.texts(), std::vector<std::string>{c.saveSays});
  }
}

TEST_F(FollowTest, ARecordThatBecomesBadIsToldOnceAsAPickWouldTellIt) {
  writeInPlace(h.imagePath(), at(kShown, 4), {9});  // a direction code with no entry
  h.program.imageChangedOnDisk();
  EXPECT_EQ(h.messages.texts(), std::vector<std::string>{"Direction is screwed!"});
  EXPECT_EQ(h.window.directionSelector.position(), -1);
  writeInPlace(h.imagePath(), at(kShown, 5), {12});  // another byte; the direction stays bad
  h.program.imageChangedOnDisk();
  EXPECT_EQ(h.window.moveNumber.text(), "12");
  EXPECT_EQ(h.messages.shown.size(), 1u) << "not told again";
  h.program.imageChangedOnDisk();  // nothing changed at all: nothing happens
  EXPECT_EQ(h.messages.shown.size(), 1u);

  std::filesystem::resize_file(h.imagePath(), at(kShown, 9));  // the record cut in two
  h.program.imageChangedOnDisk();
  ASSERT_EQ(h.messages.shown.size(), 2u);
  EXPECT_NE(h.messages.shown[1].text.find("is too short to hold the entity table"), std::string::npos);
}

TEST(FollowBeforeALoad, DoesNothing) {
  EditorHarness h;
  std::vector<std::string> watched;
  h.program.watchObserver = [&](const std::string& path) { watched.push_back(path); };
  h.program.imageChangedOnDisk();
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_TRUE(watched.empty());
  EXPECT_EQ(h.filesOpen(), 0u);
}

}  // namespace
}  // namespace quillmoor::testing
