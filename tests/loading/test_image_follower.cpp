// Following the image on disk: the watcher's events delivered through the program, timed by a
// fake clock. Bursts of events settle into one look; rewrites in chunks, truncations, files
// renamed over the image; trouble told once it lasts, once until the image is whole again;
// events while a box is up looked at once it closes; a change that meets a pending edit told
// once for the edit; polls where the kernel's watch misses changes or cannot be had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/record_display.h"
#include "editor_harness.h"
#include "record_model.h"

namespace quillmoor::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kShown = 6;
constexpr auto kSettle = ImageFollower::kSettle;
constexpr auto kGrace = ImageFollower::kTroubleGrace;
constexpr auto kPoll = ImageFollower::kPollInterval;
const std::string kStays =
    " What is shown stays as it is, and saves are refused until the image is back or another is loaded.";

std::size_t at(int record, int k) { return model::byteAt(record, k); }

// Another program's rewrite through one open, `chunk` bytes a write; `afterEachCall` runs after
// the open (which truncates when `truncate`) and after every write.
void rewriteInChunks(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::size_t chunk,
                     bool truncate, const std::function<void()>& afterEachCall) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (truncate ? O_TRUNC : 0));
  ASSERT_GE(fd, 0);
  afterEachCall();
  for (std::size_t offset = 0; offset < bytes.size(); offset += chunk) {
    const std::size_t size = std::min(chunk, bytes.size() - offset);
    ASSERT_EQ(::pwrite(fd, bytes.data() + offset, size, static_cast<off_t>(offset)), static_cast<ssize_t>(size));
    afterEachCall();
  }
  ::close(fd);
}

// A later modification time than the file has, as a later write would give it (a file system's
// clock may not have moved on between two writes of a test).
void modifiedLater(const std::filesystem::path& path) {
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + 1s);
}

// An editor with record 6 shown, its follower on the harness's fake clock.
class FollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    original = makeImage();
    setRecord(original, kShown, makeRecord(1, 100, 0, 10, 0x21, 0x22, 0x31, 0x32, 0x33, 40, 0x51, 0x52, 0x53));
    h.fileSystem.type = "ext4";  // watched, wherever the temporary directory lies
    h.loadImage(original);
    h.show(kShown);
    ASSERT_TRUE(h.messages.shown.empty());
  }
  std::vector<std::uint8_t> image() const { return readImage(h.imagePath()); }
  // The original with record 6's move number and text pointer +12 as given.
  std::vector<std::uint8_t> changedImage(std::uint8_t move, std::uint8_t pointer12 = 0x33) const {
    std::vector<std::uint8_t> bytes = original;
    bytes[at(kShown, 5)] = move;
    bytes[at(kShown, 12)] = pointer12;
    return bytes;
  }
  // The watcher's event.
  void seen() { h.program.imageChangedOnDisk(); }
  // The event, and the settling wait that follows it.
  void follow() {
    seen();
    h.clock.advance(kSettle);
  }
  // How many looks the follower has taken: it watches the path again before each.
  std::size_t looks() const { return h.watched.size(); }

  EditorHarness h;
  std::vector<std::uint8_t> original;
};

TEST_F(FollowTest, EventsSettleIntoOneLookThatComesNoLaterThanTheLongestWait) {
  const FileIdentity loaded = h.program.image.identity();
  writeInPlace(h.imagePath(), at(kShown, 5), {77});
  const std::size_t before = looks();
  for (int event = 0; event < 4; ++event) {
    seen();
    h.clock.advance(kSettle - 1ms);
  }
  EXPECT_EQ(looks(), before) << "no look while the events come";
  EXPECT_EQ(h.window.moveNumber.text(), "10");
  h.clock.advance(1ms);
  EXPECT_EQ(looks(), before + 1);
  EXPECT_EQ(h.window.moveNumber.text(), "77");
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_TRUE(h.program.image.identity() == loaded) << "the same file stays open";
  EXPECT_EQ(h.watched.back(), h.imagePath().string());
  h.clock.advance(1h);
  EXPECT_EQ(looks(), before + 1) << "one look for the burst";
  EXPECT_EQ(h.clock.active(), 0);

  // Events that never stop (other files of the directory) hold a look back no longer than the
  // longest wait.
  writeInPlace(h.imagePath(), at(kShown, 5), {78});
  for (int event = 0; event < 10; ++event) {
    seen();
    h.clock.advance(150ms);
  }
  EXPECT_EQ(looks(), before + 2) << "one look after the longest wait, the next wait started by the next event";
  EXPECT_EQ(h.window.moveNumber.text(), "78");
  h.clock.advance(kSettle);
  EXPECT_EQ(looks(), before + 3);
  EXPECT_TRUE(h.messages.shown.empty());

  h.edit(h.window.textPointer1, "12");
  h.save();
  follow();  // the save's own write
  EXPECT_TRUE(h.messages.shown.empty()) << "what was shown is no one else's change, and the save is no change";
  EXPECT_EQ(h.window.textPointer1.text(), "12");
}

TEST_F(FollowTest, RewritesInManyCallsShowWhenTheyAreOverAndSayNothing) {
  const auto eachCall = [this] { seen(); };
  const auto eachCallAMillisecondApart = [this] {
    seen();
    h.clock.advance(1ms);
  };
  const struct {
    const char* rewrite;
    std::function<void(const std::filesystem::path&, const std::vector<std::uint8_t>&)> write;
  } cases[] = {
      {"in place, 64 KiB a write",
       [&](const auto& path, const auto& bytes) { rewriteInChunks(path, bytes, 65536, false, eachCall); }},
      {"truncated, then 64 KiB a write",
       [&](const auto& path, const auto& bytes) { rewriteInChunks(path, bytes, 65536, true, eachCall); }},
      {"truncated, then 512 bytes a write for two seconds: looks in the middle find it short",
       [&](const auto& path, const auto& bytes) {
         rewriteInChunks(path, bytes, 512, true, eachCallAMillisecondApart);
       }},
      {"cut short, then written whole",
       [&](const auto& path, const auto& bytes) {
         std::filesystem::resize_file(path, 2000);
         seen();
         h.clock.advance(kSettle - 1ms);
         writeFile(path, bytes);
         seen();
       }},
      {"written beside it and renamed over it",
       [&](const auto& path, const auto& bytes) {
         replaceFile(path, bytes);
         seen();
       }},
      {"removed, then written anew",
       [&](const auto& path, const auto& bytes) {
         std::filesystem::remove(path);
         seen();
         writeFile(path, bytes);
         seen();
       }},
  };
  std::uint8_t move = 70;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rewrite);
    ++move;
    c.write(h.imagePath(), changedImage(move));
    h.clock.advance(kSettle + kGrace);
    EXPECT_EQ(h.window.moveNumber.text(), std::to_string(move));
    EXPECT_TRUE(h.messages.shown.empty()) << h.messages.texts().front();
    EXPECT_EQ(h.filesOpen(), 1u);
  }

  // The same bytes written again change nothing that is shown, and say nothing, with or without
  // a pending edit.
  h.edit(h.window.textPointer3, "77");
  const std::vector<std::string> shownBefore = captureState(h.program).controls;
  rewriteInChunks(h.imagePath(), image(), 65536, true, eachCall);
  h.clock.advance(kSettle + kGrace);
  EXPECT_EQ(captureState(h.program).controls, shownBefore);
  EXPECT_TRUE(h.messages.shown.empty());
}

TEST_F(FollowTest, TroubleIsToldOnceItLastsAndOnceUntilTheImageIsWholeAgain) {
  const std::string p = h.imagePath().string();
  const std::string cut =
      p + " is too short to hold the entity table: it holds 2000 bytes, and the table ends at byte 1045668." + kStays;
  std::filesystem::resize_file(h.imagePath(), 2000);
  follow();
  h.clock.advance(kGrace - 1ms);
  EXPECT_TRUE(h.messages.shown.empty()) << "not told before it has lasted";
  h.clock.advance(1ms);
  EXPECT_EQ(h.messages.texts(), std::vector<std::string>{cut});
  EXPECT_EQ(h.window.moveNumber.text(), "10") << "what is shown stays";

  follow();
  h.clock.advance(kGrace);
  std::filesystem::remove(h.imagePath());  // other trouble, while the image is not whole
  follow();
  h.clock.advance(kGrace);
  EXPECT_EQ(h.messages.shown.size(), 1u) << "told once until the image is whole again";

  writeFile(h.imagePath(), changedImage(33));
  follow();
  EXPECT_EQ(h.window.moveNumber.text(), "33") << "whole again: another file, loaded in place";
  std::filesystem::resize_file(h.imagePath(), 2000);
  follow();
  h.clock.advance(kGrace);
  EXPECT_EQ(h.messages.texts(), (std::vector<std::string>{cut, cut})) << "cut again: told again";

  // A writer that pauses in the middle of its rewrite, for less than the grace, cut nothing.
  writeFile(h.imagePath(), original);
  follow();
  h.messages.shown.clear();
  std::filesystem::resize_file(h.imagePath(), 0);
  follow();
  h.clock.advance(kGrace - 1ms);
  writeFile(h.imagePath(), changedImage(34));
  follow();
  h.clock.advance(kGrace);
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_EQ(h.window.moveNumber.text(), "34");
}

TEST_F(FollowTest, EachTroubleIsToldAsItIsAndSavesRefuse) {
  const std::string p = h.imagePath().string();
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
       p + " can no longer be read: No such file or directory." + kStays,
       p + " cannot be opened for writing: No such file or directory. Nothing was saved."},
      {"cut short in place",
       [](const auto& path, const auto&) { std::filesystem::resize_file(path, 2000); },
       {},
       p + " is too short to hold the entity table: it holds 2000 bytes, and the table ends at byte 1045668." + kStays,
       p + " is too short to hold the entity table: it holds 2000 bytes, and the table ends at byte 1045668. Nothing "
           "was saved."},
      {"replaced by a file too short", [](const auto& path, const auto& bytes) { replaceFile(path, bytes); },
       std::vector<std::uint8_t>(100, 0),
       p + " was replaced by a file that cannot be loaded. " + p +
           " is too short to hold the entity table: it holds 100 bytes, and the table ends at byte 1045668." + kStays,
       p + " is too short to hold the entity table: it holds 100 bytes, and the table ends at byte 1045668. Nothing "
           "was saved."},
      {"replaced by a file with a sprite that names no line",
       [](const auto& path, const auto& bytes) { replaceFile(path, bytes); }, badSprite,
       p + " was replaced by a file that cannot be loaded. The record at offset " + offsetTextOf(3) + " of " + p +
           " has sprite number 927, outside -1 to 926. The image was not loaded." + kStays,
       p + " was replaced by a file that cannot be loaded. The record at offset " + offsetTextOf(3) + " of " + p +
           " has sprite number 927, outside -1 to 926. The image was not loaded. Nothing was saved."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    replaceFile(h.imagePath(), original);
    follow();  // whole again: the original, loaded in place of the last
    h.show(kShown);
    h.edit(h.window.moveNumber, "55");
    h.messages.shown.clear();

    c.makeTrouble(h.imagePath(), c.bytes);
    follow();
    h.clock.advance(kGrace);
    EXPECT_EQ(h.messages.texts(), std::vector<std::string>{c.told});
    EXPECT_EQ(h.window.moveNumber.text(), "55") << "what is shown stays";
    EXPECT_EQ(h.window.recordSelector.entries().size(), 1582u);
    h.messages.shown.clear();
    h.save();
    EXPECT_EQ(h.messages.texts(), std::vector<std::string>{c.saveSays});
  }
}

TEST_F(FollowTest, ARecordThatBecomesBadIsToldOnceAsAPickWouldTellIt) {
  writeInPlace(h.imagePath(), at(kShown, 4), {9});  // a direction code with no entry
  follow();
  EXPECT_EQ(h.messages.texts(), std::vector<std::string>{"Direction is screwed!"});
  EXPECT_EQ(h.window.directionSelector.position(), -1);
  writeInPlace(h.imagePath(), at(kShown, 5), {12});  // another byte; the direction stays bad
  follow();
  EXPECT_EQ(h.window.moveNumber.text(), "12");
  EXPECT_EQ(h.messages.shown.size(), 1u) << "not told again";
}

TEST_F(FollowTest, WhatComesWhileABoxIsUpIsLookedAtOnceTheLastBoxCloses) {
  writeInPlace(h.imagePath(), at(kShown, 4), {9});
  std::size_t looksWhileUp = 0;
  h.messages.onShow = [&](const MessageRequest&) {
    // While "Direction is screwed!" is up, the other program puts the code right and writes
    // Move # 77; its events come and time passes inside the box.
    h.messages.onShow = nullptr;
    const std::size_t before = looks();
    writeInPlace(h.imagePath(), at(kShown, 4), {0});
    seen();
    writeInPlace(h.imagePath(), at(kShown, 5), {77});
    seen();
    h.clock.advance(ImageFollower::kLongestWait + kGrace);
    looksWhileUp = looks() - before;
  };
  follow();
  EXPECT_EQ(h.messages.texts(), std::vector<std::string>{"Direction is screwed!"});
  EXPECT_EQ(looksWhileUp, 0u);
  EXPECT_EQ(h.window.moveNumber.text(), "10") << "what was read before the box";
  h.clock.advance(kSettle);
  EXPECT_EQ(h.window.moveNumber.text(), "77");
  EXPECT_EQ(h.window.directionSelector.position(), 0);
  EXPECT_EQ(h.messages.shown.size(), 1u);

  // The save's question: an event during it is looked at after the save, which finds the
  // save's own write and says nothing.
  h.edit(h.window.textPointer1, "AB");
  writeInPlace(h.imagePath(), at(kShown, 10), {0x44});
  h.messages.answers = {MessageAnswer::Yes};
  h.messages.onShow = [&](const MessageRequest&) {
    h.messages.onShow = nullptr;
    const std::size_t before = looks();
    seen();
    h.clock.advance(ImageFollower::kLongestWait);
    looksWhileUp = looks() - before;
  };
  const std::size_t beforeSave = looks();
  h.save();
  ASSERT_EQ(h.messages.shown.size(), 2u);
  EXPECT_EQ(h.messages.shown[1].buttons, MessageButtons::YesNo);
  EXPECT_EQ(looksWhileUp, 0u);
  h.clock.advance(kSettle);
  EXPECT_EQ(looks(), beforeSave + 1) << "looked at once the save was over";
  EXPECT_EQ(h.messages.shown.size(), 2u);
  EXPECT_EQ(h.window.textPointer1.text(), "AB");
  EXPECT_EQ(image()[at(kShown, 10)], 0xAB);
}

TEST_F(FollowTest, AChangeThatMeetsAPendingEditMergesFieldByField) {
  const auto told = [this](const std::string& then, const std::string& now) {
    return "Another program changed the record at offset " + offsetTextOf(kShown) + " of " + h.imagePath().string() +
           " while it was being edited here:\nText Pointer, byte +10: " + then + " when shown, now " + now +
           "\nThe edit stays in its box, and a save asks before it writes over that change.";
  };
  h.edit(h.window.textPointer1, "AB");
  ASSERT_TRUE(hasPendingEdit(h.window));
  writeInPlace(h.imagePath(), at(kShown + 1, 5), {99});  // another record
  follow();
  EXPECT_TRUE(h.messages.shown.empty()) << "the shown record did not change";

  // A field the user left alone follows the file, heard each time, and nothing comes up.
  h.messages.announced.clear();
  for (std::uint8_t move = 77; move < 82; ++move) {  // a rebuild loop
    writeInPlace(h.imagePath(), at(kShown, 5), {move});
    follow();
  }
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_EQ(h.window.moveNumber.text(), "81");
  EXPECT_EQ(h.messages.announced.size(), 5u);
  EXPECT_EQ(h.messages.announced.back(),
            "Another program changed the record at offset " + offsetTextOf(kShown) + ": Move # from 80 to 81.");
  EXPECT_EQ(h.window.textPointer1.text(), "AB") << "the edit stays";

  // A change to the edited field is told once, however often the file is written.
  for (int write = 0; write < 3; ++write) {
    writeInPlace(h.imagePath(), at(kShown, 10), {0x44});
    follow();
  }
  EXPECT_EQ(h.messages.texts(), std::vector<std::string>{told("31", "44")}) << "once for the change";
  EXPECT_EQ(h.window.textPointer1.text(), "AB");

  h.messages.answers = {MessageAnswer::No};
  h.save();
  ASSERT_EQ(h.messages.shown.size(), 2u) << "the save asks";
  EXPECT_EQ(h.messages.shown[1].buttons, MessageButtons::YesNo);
  EXPECT_EQ(image()[at(kShown, 10)], 0x44) << "nothing written on No";

  // Taken back, the edit is over: the change shows; a new edit meets a new change: told again.
  h.edit(h.window.textPointer1, "31");
  follow();
  EXPECT_EQ(h.window.textPointer1.text(), "44");
  h.edit(h.window.textPointer1, "CD");
  std::vector<std::uint8_t> renamed = changedImage(81);
  renamed[at(kShown, 10)] = 0x45;
  replaceFile(h.imagePath(), renamed);
  follow();
  EXPECT_EQ(h.messages.texts(), (std::vector<std::string>{told("31", "44"), h.messages.shown[1].text, told("44", "45")}));
  EXPECT_EQ(h.window.textPointer1.text(), "CD");
  h.messages.answers = {MessageAnswer::Yes};
  h.save();
  follow();
  EXPECT_EQ(h.messages.shown.size(), 4u) << "one question, and the save's own write says nothing";
  std::vector<std::uint8_t> expected = renamed;
  expected[at(kShown, 10)] = 0xCD;
  EXPECT_TRUE(sameBytes(expected, image())) << "Yes writes the boxes into the file renamed in";
}

TEST_F(FollowTest, AChangeThatASavesQuestionShowedIsNotToldAgain) {
  h.edit(h.window.textPointer1, "AB");
  writeInPlace(h.imagePath(), at(kShown, 10), {0x44});
  h.messages.answers = {MessageAnswer::No};
  h.save();  // before the follower looks
  ASSERT_EQ(h.messages.shown.size(), 1u);
  EXPECT_EQ(h.messages.shown[0].buttons, MessageButtons::YesNo);
  follow();
  EXPECT_EQ(h.messages.shown.size(), 1u) << "the question showed the change";
  writeInPlace(h.imagePath(), at(kShown, 10), {0x45});
  follow();
  EXPECT_EQ(h.messages.shown.size(), 2u) << "a new change is told";
}

TEST_F(FollowTest, AnImageWholeAgainAfterItWasCutIsHeard) {
  std::filesystem::resize_file(h.imagePath(), 1000);
  follow();
  h.clock.advance(kGrace);
  ASSERT_EQ(h.messages.shown.size(), 1u);
  h.messages.announced.clear();
  writeFile(h.imagePath(), original);  // the same file, written anew
  follow();
  EXPECT_EQ(h.messages.announced,
            std::vector<std::string>{h.imagePath().string() + " holds the entity table again: saves work again."});
  h.edit(h.window.moveNumber, "42");
  h.save();
  EXPECT_EQ(h.messages.shown.size(), 1u) << "the save goes through";
  EXPECT_EQ(image()[at(kShown, 5)], 42);
}

TEST_F(FollowTest, AFileReplacedAgainAndAgainBecomesTheImageEachTime) {
  for (int replacement = 1; replacement <= 100; ++replacement) {  // a rebuild loop
    SCOPED_TRACE("replacement " + std::to_string(replacement));
    const FileIdentity before = h.program.image.identity();
    replaceFile(h.imagePath(), changedImage(static_cast<std::uint8_t>(100 + replacement), 0x40));
    follow();
    EXPECT_TRUE(h.messages.shown.empty()) << h.messages.texts().front();
    EXPECT_FALSE(h.program.image.identity() == before) << "the new file is open";
    EXPECT_EQ(h.window.recordSelector.position(), kShown);
    EXPECT_EQ(h.window.moveNumber.text(), std::to_string(100 + replacement)) << "the same record, from the new file";
    EXPECT_EQ(h.window.textPointer3.text(), "40");
    EXPECT_EQ(h.filesOpen(), 1u) << "the file replaced is closed";
  }
  h.edit(h.window.textPointer1, "CD");
  h.save();
  EXPECT_TRUE(h.messages.shown.empty()) << "a save goes to the new file, no Load it again";
  EXPECT_EQ(image()[at(kShown, 10)], 0xCD);
}

TEST_F(FollowTest, WhereTheKernelsWatchMissesChangesTheStampIsPolled) {
  for (const char* type : {"nfs4", "fuse.sshfs"}) {
    SCOPED_TRACE(type);
    h.fileSystem.type = type;
    h.open();
    h.show(kShown);
    EXPECT_TRUE(h.program.follower.polling());
    const std::size_t before = looks();
    h.clock.advance(3 * kPoll);
    EXPECT_EQ(looks(), before) << "a poll that finds the same stamp looks at nothing";

    // No event comes: the poll sees the new stamp.
    writeInPlace(h.imagePath(), at(kShown, 5), {77});
    modifiedLater(h.imagePath());
    h.clock.advance(kPoll + kSettle);
    EXPECT_EQ(h.window.moveNumber.text(), "77");
    replaceFile(h.imagePath(), changedImage(78));
    h.clock.advance(kPoll + kSettle);
    EXPECT_EQ(h.window.moveNumber.text(), "78");

    h.edit(h.window.textPointer1, "12");
    h.save();
    modifiedLater(h.imagePath());
    const std::size_t beforeOwnWrite = looks();
    h.clock.advance(kPoll + kSettle + kGrace);
    EXPECT_EQ(looks(), beforeOwnWrite + 1) << "the save's write changed the stamp";
    EXPECT_TRUE(h.messages.shown.empty()) << "and says nothing";
    EXPECT_EQ(h.window.textPointer1.text(), "12");
    writeFile(h.imagePath(), original);
    h.clock.advance(kPoll + kSettle);
  }
}

TEST_F(FollowTest, WithNoKernelWatchTheStampIsPolledUntilOneIsHad) {
  EXPECT_FALSE(h.program.follower.polling()) << "a local file system, watched";
  EXPECT_EQ(h.clock.active(), 0);
  h.kernelWatch = false;  // the directory renamed away, say
  writeInPlace(h.imagePath(), at(kShown, 5), {77});
  follow();
  EXPECT_TRUE(h.program.follower.polling());
  writeInPlace(h.imagePath(), at(kShown, 5), {78});
  modifiedLater(h.imagePath());
  h.clock.advance(kPoll + kSettle);
  EXPECT_EQ(h.window.moveNumber.text(), "78");

  h.kernelWatch = true;  // back
  writeInPlace(h.imagePath(), at(kShown, 5), {79});
  modifiedLater(h.imagePath());
  h.clock.advance(kPoll + kSettle);
  EXPECT_EQ(h.window.moveNumber.text(), "79");
  EXPECT_FALSE(h.program.follower.polling());
  EXPECT_EQ(h.clock.active(), 0) << "no more polls";
  EXPECT_TRUE(h.messages.shown.empty());
}

TEST(FollowWatches, FileSystemsWhoseKernelWatchMissesOtherMachinesChanges) {
  for (const char* type : {"nfs", "nfs4", "cifs", "smb3", "9p", "virtiofs", "vboxsf", "fuse", "fuseblk", "fuse.sshfs",
                           "fuse.vmhgfs-fuse", "ceph"}) {
    EXPECT_TRUE(watchMissesOtherMachines(type)) << type;
  }
  for (const char* type : {"ext4", "xfs", "btrfs", "tmpfs", "overlay", "vfat", "fusectl", ""}) {
    EXPECT_FALSE(watchMissesOtherMachines(type)) << type;
  }
}

TEST(FollowBeforeALoad, NothingIsWatchedOrLookedAt) {
  EditorHarness h;
  h.program.imageChangedOnDisk();
  h.clock.advance(1h);
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_TRUE(h.watched.empty());
  EXPECT_EQ(h.clock.active(), 0);
  EXPECT_EQ(h.filesOpen(), 0u);

  h.loadImage(makeImage());
  EXPECT_EQ(h.watched, std::vector<std::string>{h.imagePath().string()}) << "a load watches the image";
}

TEST(FollowWithoutAClock, LooksAtOnce) {
  EditorHarness h;
  h.program.follower.detach();
  h.loadImage(makeImage());
  writeInPlace(h.imagePath(), at(0, 5), {77});
  h.program.imageChangedOnDisk();
  EXPECT_EQ(h.window.moveNumber.text(), "77");
  std::filesystem::resize_file(h.imagePath(), 2000);
  h.program.imageChangedOnDisk();
  EXPECT_EQ(h.messages.shown.size(), 1u) << "trouble told at once";
}

}  // namespace
}  // namespace quillmoor::testing
