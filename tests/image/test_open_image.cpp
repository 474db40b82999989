// The open image: reads of a record, the save's one checked open, and the writer's commit of a
// record's bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "editor_harness.h"
#include "fixtures.h"
#include "image/open_image.h"

namespace quillmoor::testing {
namespace {

// The open image's reads on a small file.
class ImageAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    // The vector stays as the reference for what readRecord returns. Offsets into the image count
    // from 0, so the record at offset 10 starts with bytes[10].
    bytes = patternBytes(64);
    writeFile(path(), bytes);
    File file;
    ASSERT_FALSE(file.open(path().string(), File::Access::Read));
    image.replace(path().string(), std::move(file));
  }
  std::filesystem::path path() const { return dir / "image.sfc"; }

  TempDir dir;
  std::vector<std::uint8_t> bytes;
  OpenImage image;
};

TEST_F(ImageAccess, ReadRecordReadsSeventeenBytesOrNamesTheRecordAndWhy) {
  EXPECT_EQ(image.readRecord(10)[0], bytes[10]) << "byte +1 is the record's first byte, at its offset";
  // 64 - 17 = 47, so this record takes offsets 47 to 63 and is the last that fits whole.
  const RecordBytes last = image.readRecord(64 - 17);
  EXPECT_TRUE(std::equal(last.begin(), last.end(), bytes.end() - 17));
  try {
    // 64 - 16 = 48 would need offset 64, one past the end. The message gives the offset in
    // hexadecimal: 48 is 30.
    image.readRecord(64 - 16);
    FAIL() << "the record's last byte lies past the end";
  } catch (const ImageReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "The record at offset 30 of " + path().string() + " cannot be read: the file ends before it.");
  }
  image.close();
  EXPECT_FALSE(image.isOpen());
  EXPECT_THROW(image.readRecord(0), ImageReadError) << "no image open";
}

// runsOf takes byte numbers in whatever order a save lists them and gives back ascending runs,
// both ends included. For 2, 3, 12, 11, 10, 5, 4, 1 that is 1 to 5 and 10 to 12; a number given
// twice does not split or lengthen a run.
TEST(ByteRuns, AdjacentBytesMakeOneRun) {
  const struct {
    const char* edge;
    std::vector<int> bytes;
    std::vector<std::pair<int, int>> runs;
  } cases[] = {
      {"none", {}, {}},
      {"one", {14}, {{14, 14}}},
      {"the first and the last", {17, 1}, {{1, 1}, {17, 17}}},
      {"eight, as a save with the lock on writes them", {2, 3, 12, 11, 10, 5, 4, 1}, {{1, 5}, {10, 12}}},
      {"fourteen", {2, 3, 12, 11, 10, 5, 4, 1, 14, 7, 8, 17, 16, 15}, {{1, 5}, {7, 8}, {10, 12}, {14, 17}}},
      {"a byte twice", {3, 3, 2}, {{2, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    std::vector<std::pair<int, int>> runs;
    for (const ByteRun run : runsOf(c.bytes)) runs.emplace_back(run.first, run.last);
    EXPECT_EQ(runs, c.runs);
  }
}

// A writer on a full-size image, committing record kRecord from its own bytes to others.
class Commit : public ::testing::Test {
 protected:
  static constexpr int kRecord = 1581;  // the last: its last byte is the table's
  void SetUp() override {
    original = makeImage(0);
    writeFile(path(), original);
    before = recordOf(original, kRecord);
    // XOR with a value other than 0 changes every byte, so a byte left unwritten or written by
    // mistake cannot pass for the right one.
    for (std::size_t i = 0; i < after.size(); ++i) after[i] = static_cast<std::uint8_t>(before[i] ^ 0xA5);
    File file;
    ASSERT_FALSE(file.open(path().string(), File::Access::Read));
    image.replace(path().string(), std::move(file));
  }
  std::filesystem::path path() const { return dir / "image.sfc"; }
  // Opens the image for the save and commits through that writer, which lives only for this call,
  // so the tests read the file once the writer is gone. If the open is refused, the test is marked
  // failed and a default outcome returned.
  CommitOutcome commit(const std::vector<int>& bytes) {
    std::variant<ImageWriter, std::string> opened = image.openForSave();
    if (auto* problem = std::get_if<std::string>(&opened)) {
      ADD_FAILURE() << *problem;
      return {};
    }
    return std::get<ImageWriter>(opened).commit(recordOffset(kRecord), before, after, bytes);
  }
  // The image with bytes +k of the record from `after`.
  std::vector<std::uint8_t> written(const std::vector<int>& bytes) const {
    // Starting from the original makes each byte outside the list count as one that must not
    // change.
    std::vector<std::uint8_t> expected = original;
    for (const int k : bytes) {
      expected[static_cast<std::size_t>(at(k))] = after[static_cast<std::size_t>(k - 1)];
    }
    return expected;
  }
  // The offset in the file of byte +k of the record, with k from 1, as the fault hook reports it.
  static std::int64_t at(int k) { return byteOffset(recordOffset(kRecord), k); }

  TempDir dir;
  // Declared before the image, which keeps a pointer to it: members are built in this order and
  // destroyed in reverse, so the pointer stays good for the image's whole life. Tests assign the
  // hook after SetUp, and the image sees it through that pointer.
  FileFaults faults;
  OpenImage image{&faults};
  std::vector<std::uint8_t> original;
  RecordBytes before{};
  RecordBytes after{};
};

// Bytes in the order a save lists them, without +6, +9 and +13. Sorted, they fall into four runs:
// +1 to +5, +7 to +8, +10 to +12 and +14 to +17. The tests below count their writes by these runs.
const std::vector<int> kFourteen = {2, 3, 12, 11, 10, 5, 4, 1, 14, 7, 8, 17, 16, 15};

TEST_F(Commit, WritesEachRunOfTheGivenBytesInOneCallAndNothingElse) {
  std::vector<std::int64_t> writes;
  int flushes = 0;
  // The hook is told of each file call and decides its fate: an empty error code lets it go ahead,
  // any other makes it fail.
  faults = [&](FileCall call, std::int64_t offset) {
    if (call == FileCall::Write) writes.push_back(offset);
    if (call == FileCall::Flush) ++flushes;
    return std::error_code{};
  };
  const CommitOutcome outcome = commit(kFourteen);
  EXPECT_EQ(outcome.ending, CommitOutcome::Ending::Written);
  EXPECT_FALSE(outcome.error);
  // Fourteen bytes take four writes, each at the first byte of its run and in ascending order,
  // whatever the order of the list.
  EXPECT_EQ(writes, (std::vector<std::int64_t>{at(1), at(7), at(10), at(14)}));
  EXPECT_EQ(flushes, 1);
  EXPECT_TRUE(sameBytes(written(kFourteen), readImage(path()))) << "bytes +6, +9 and +13 keep their values";
}

TEST_F(Commit, AFailedWritePutsBackTheRunsWrittenBeforeIt) {
  int writes = 0;
  faults = [&](FileCall call, std::int64_t) {
    // The counter moves on writes only, because && stops at other calls. The third write is the
    // run +10 to +12; the writes that put bytes back come later in the count and succeed.
    if (call == FileCall::Write && ++writes == 3) return std::make_error_code(std::errc::no_space_on_device);
    return std::error_code{};
  };
  const CommitOutcome outcome = commit(kFourteen);
  EXPECT_EQ(outcome.ending, CommitOutcome::Ending::WriteFailed);
  EXPECT_EQ(outcome.error, std::errc::no_space_on_device);
  EXPECT_EQ(outcome.run.first, 10);
  EXPECT_EQ(outcome.run.last, 12);
  // The first two runs hold 5 + 2 = 7 bytes; those of the failed run do not count.
  EXPECT_EQ(outcome.bytesWrittenBefore, 7u) << "+1 to +5, +7 and +8";
  EXPECT_TRUE(outcome.putBack);
  EXPECT_TRUE(sameBytes(original, readImage(path())));
}

TEST_F(Commit, APutBackThatCannotBeFlushedIsNotCalledPutBack) {
  int writes = 0;
  faults = [&](FileCall call, std::int64_t) {
    // The second write, +7 to +8, fails after the 5 bytes of the first run. Writing those 5 back
    // succeeds, as the count is then past 2, but each flush fails, and putBack must be false for
    // that alone.
    if (call == FileCall::Write && ++writes == 2) return std::make_error_code(std::errc::io_error);
    if (call == FileCall::Flush) return std::make_error_code(std::errc::io_error);
    return std::error_code{};
  };
  const CommitOutcome outcome = commit(kFourteen);
  EXPECT_EQ(outcome.ending, CommitOutcome::Ending::WriteFailed);
  EXPECT_EQ(outcome.bytesWrittenBefore, 5u);
  EXPECT_FALSE(outcome.putBack) << "the bytes went back, but the disk may not hold them";
}

// Another program cuts the file while the record is written: no write grows it again. The cut
// comes when the length is taken before the run +10 to +12 (the third run of the fourteen).
TEST_F(Commit, NoWriteGrowsAFileThatAnotherProgramCut) {
  // cutTo is a length, so a file cut to at(12) ends with byte +11, and one cut to at(12) + 1 still
  // holds +12.
  const struct {
    const char* edge;
    std::int64_t cutTo;
    bool written;  // the run +10..+12
  } cases[] = {
      {"cut to end one byte before the run does", at(12), false},
      {"cut to end just where the run ends", at(12) + 1, true},
      {"cut far before the record", 1000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    // The case before left the file cut, so each one starts from the full image again.
    writeFile(path(), original);
    const std::int64_t cutTo = c.cutTo;
    // Counted afresh for each case; only the second Length call cuts the file, so it is cut once
    // and later calls see the shorter length.
    int lengths = 0;
    faults = [&](FileCall call, std::int64_t) {
      if (call == FileCall::Length && ++lengths == 2)
        std::filesystem::resize_file(path(), static_cast<std::uintmax_t>(cutTo));
      return std::error_code{};
    };
    const CommitOutcome outcome = commit(kFourteen);
    const std::vector<std::uint8_t> now = readImage(path());
    // Checked before the contents: a write past the new end would have made the file longer than
    // cutTo.
    ASSERT_EQ(static_cast<std::int64_t>(now.size()), cutTo) << "never grown";
    if (c.written) {
      EXPECT_EQ(outcome.ending, CommitOutcome::Ending::CutShort) << "the run +14..+17 lies past the end now";
      EXPECT_EQ(outcome.run.first, 14);
      // Ten bytes are set to their new values, the image is cut, and the same ten are set back,
      // which leaves the original up to and including +12. The indices stay in range because the
      // cut keeps at(12).
      std::vector<std::uint8_t> expected = written({1, 2, 3, 4, 5, 7, 8, 10, 11, 12});
      expected.resize(static_cast<std::size_t>(cutTo));
      for (const int k : {1, 2, 3, 4, 5, 7, 8, 10, 11, 12}) {
        expected[static_cast<std::size_t>(at(k))] = before[static_cast<std::size_t>(k - 1)];
      }
      EXPECT_TRUE(sameBytes(expected, now)) << "put back as far as the file holds them";
    } else {
      EXPECT_EQ(outcome.ending, CommitOutcome::Ending::CutShort);
      EXPECT_EQ(outcome.run.first, 10);
      EXPECT_EQ(outcome.lengthNow, cutTo);
      std::vector<std::uint8_t> expected = original;
      expected.resize(static_cast<std::size_t>(cutTo));
      EXPECT_TRUE(sameBytes(expected, now)) << "what was written and is still in the file is put back";
    }
    // Holds even for the cut to 1000 bytes, where no byte of the record is left to restore:
    // putBack speaks of the bytes that the file still holds.
    EXPECT_TRUE(outcome.putBack);
    // With the third run written the count is 5 + 2 + 3 = 10, otherwise 5 + 2 = 7. It tells what
    // had been written, not what remains after the put back.
    EXPECT_EQ(outcome.bytesWrittenBefore, c.written ? 10u : 7u);
  }
}

TEST_F(Commit, AFileThatEndsWithTheTableTakesTheLastRecordWhole) {
  // The record starts at 1045668 - 17 = 1045651, so +17 is the file's last byte. A length check
  // off by one would refuse the last run here.
  ASSERT_EQ(static_cast<std::int64_t>(original.size()), kMinimumImageSize) << "the smallest image";
  const CommitOutcome outcome = commit(kFourteen);
  EXPECT_EQ(outcome.ending, CommitOutcome::Ending::Written);
  EXPECT_TRUE(sameBytes(written(kFourteen), readImage(path())));
}

// openForSave on a full-size image opened for reading as a load leaves it, then changed under
// the editor.
class OpenForSave : public ::testing::Test {
 protected:
  void SetUp() override {
    original = makeImage();
    writeFile(path(), original);
    load(path());
  }
  // The image at the path opened for reading, as a load leaves it, and named by `name`.
  void load(const std::filesystem::path& at, const std::filesystem::path& name) {
    // The file is opened at one path and named by another because openForSave goes by the name: a
    // test can load the real file and have the save look for it elsewhere.
    File file;
    ASSERT_FALSE(file.open(at.string(), File::Access::Read));
    image.replace(name.string(), std::move(file));
  }
  void load(const std::filesystem::path& at) { load(at, at); }
  std::filesystem::path path() const { return dir / "image.sfc"; }
  // The message of a refused open, which leaves no file open but the image.
  std::string refusal() {
    // Both lists are taken around the open alone, and the second while the result is still alive,
    // so a descriptor held by a refused open would show.
    const std::vector<int> before = openDescriptors();
    const std::variant<ImageWriter, std::string> opened = image.openForSave();
    EXPECT_EQ(openDescriptors(), before);
    if (const auto* message = std::get_if<std::string>(&opened)) return *message;
    ADD_FAILURE() << "the image was opened for the save";
    return "";
  }

  TempDir dir;
  std::vector<std::uint8_t> original;
  OpenImage image;
};

TEST_F(OpenForSave, OpensTheLoadedImageOnceThroughAnyPathToIt) {
  std::filesystem::create_symlink(path(), dir / "link.sfc");
  for (const std::filesystem::path& through : {path(), dir / "link.sfc"}) {
    SCOPED_TRACE(through.string());
    load(path(), through);
    // Counted after the load, so the one descriptor more belongs to the save; the writer in opened
    // is still alive when the second count is taken.
    const std::size_t before = openDescriptors().size();
    const std::variant<ImageWriter, std::string> opened = image.openForSave();
    ASSERT_TRUE(std::holds_alternative<ImageWriter>(opened)) << std::get<std::string>(opened);
    EXPECT_EQ(openDescriptors().size(), before + 1) << "the image, and once for the save";
  }
}

TEST_F(OpenForSave, TheWriterNamesTheFileItOpened) {
  std::variant<ImageWriter, std::string> opened = image.openForSave();
  ASSERT_TRUE(std::holds_alternative<ImageWriter>(opened));
  EXPECT_EQ(std::get<ImageWriter>(opened).identity(), image.identity()) << "the loaded image";
  // As long as the original, so the check that the image holds the table passes and only the
  // identity tells the two files apart.
  const std::vector<std::uint8_t> other(original.size(), 0x42);
  writeFile(dir / "other.sfc", other);
  // The loaded image still holds the file it opened, but the path now leads to another one.
  // openForSave succeeds on that other file, so a caller has to compare the identities to notice
  // the swap.
  std::filesystem::rename(dir / "other.sfc", path());
  opened = image.openForSave();
  ASSERT_TRUE(std::holds_alternative<ImageWriter>(opened));
  EXPECT_NE(std::get<ImageWriter>(opened).identity(), image.identity()) << "the file renamed over it";
  EXPECT_TRUE(sameBytes(other, readImage(path())));
}

TEST_F(OpenForSave, RefusesWhatCannotBeWrittenWithoutWaitingOrCreating) {
  const std::string p = path().string();
  {
    SCOPED_TRACE("image removed");
    // Removing the name does not close the image's own open file. The refusal comes from opening
    // the path again.
    std::filesystem::remove(path());
    EXPECT_EQ(refusal(), p + " cannot be opened for writing: No such file or directory. Nothing was saved.");
    EXPECT_FALSE(std::filesystem::exists(path())) << "the save must not create the file";
  }
  {
    SCOPED_TRACE("a FIFO at the path, with no reader: an open for writing would wait for good");
    ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
    EXPECT_EQ(refusal(), p + " cannot be opened for writing: it is not a regular file. Nothing was saved.");
    std::filesystem::remove(path());
  }
  {
    SCOPED_TRACE("image is now a directory");
    std::filesystem::create_directory(path());
    EXPECT_EQ(refusal(), p + " cannot be opened for writing: Is a directory. Nothing was saved.");
    std::filesystem::remove(path());
  }
  {
    SCOPED_TRACE("path through a file");
    writeFile(path(), original);
    // The image is loaded from the real file, since opening a path below a regular file would
    // already fail in load; only the name it is given runs through the file.
    load(path(), path() / "inner");
    EXPECT_EQ(refusal(), image.path() + " cannot be opened for writing: Not a directory. Nothing was saved.");
  }
}

TEST_F(OpenForSave, RefusesTheImageWhenItNoLongerHoldsTheTable) {
  // The image was whole when it was loaded, so the refusal shows that the length is taken again at
  // the save. One byte short is the closest miss: 1045667 against 1045668.
  std::filesystem::resize_file(path(), kMinimumImageSize - 1);
  EXPECT_EQ(refusal(), path().string() +
                           " is too short to hold the entity table: it holds 1045667 bytes, and the table ends at "
                           "byte 1045668. Nothing was saved.");
  EXPECT_EQ(std::filesystem::file_size(path()), static_cast<std::uintmax_t>(kMinimumImageSize - 1));
}

TEST_F(OpenForSave, ReadOnlyImageIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, a read-only mode does not stop writing";
  // The mode changes after the load, so the image stays readable through its open file and only
  // the new open for writing is refused.
  std::filesystem::permissions(path(), std::filesystem::perms::owner_read);
  EXPECT_EQ(refusal(), path().string() + " cannot be opened for writing: Permission denied. Nothing was saved.");
  std::filesystem::permissions(path(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(sameBytes(original, readImage(path())));
}

}  // namespace
}  // namespace quillmoor::testing
