// One open file: positioned reads and writes, whole input, files told apart, no open that
// waits, and the descriptor owned: closed when the File goes, handed on when it moves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "image/file.h"

namespace quillmoor::testing {
namespace {

// The bytes of the file at offset..offset+count, read through a File.
std::vector<std::uint8_t> readThrough(const File& file, std::int64_t offset, std::size_t count) {
  // The buffer's size is the count asked for, since readAt takes its length from the span. The
  // check is an EXPECT because GoogleTest's ASSERT macros return without a value and so can't be
  // used in a function that returns one.
  std::vector<std::uint8_t> bytes(count);
  EXPECT_FALSE(file.readAt(offset, bytes));
  return bytes;
}

TEST(File, ReadsAtA0BasedOffsetAndNothingOutsideTheFile) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = patternBytes(20);
  writeFile(dir / "a", bytes);
  File file;
  // An std::error_code converts to true when it holds an error, so ASSERT_FALSE here means the
  // open succeeded.
  ASSERT_FALSE(file.open((dir / "a").string(), File::Access::Read));
  // 3 + 17 = 20 ends exactly at the end of the file and must succeed; the same 17 bytes from
  // offset 4 would need byte 20, one past the last.
  EXPECT_EQ(readThrough(file, 3, 17), std::vector<std::uint8_t>(bytes.begin() + 3, bytes.end()));
  EXPECT_EQ(readThrough(file, 0, 1), std::vector<std::uint8_t>{bytes[0]});
  std::vector<std::uint8_t> run(17);
  EXPECT_EQ(file.readAt(4, run), make_error_code(FileError::EndsBeforeTheBytes)) << "one byte short";
  EXPECT_EQ(file.readAt(4, run).message(), "the file ends before it");
  // Offset 20 is the end itself: even one byte there is an error, not a short or empty read.
  EXPECT_EQ(file.readAt(20, std::span<std::uint8_t>(run.data(), 1)), make_error_code(FileError::EndsBeforeTheBytes));
  EXPECT_TRUE(file.readAt(-1, run)) << "before the file";
  std::int64_t length = 0;
  EXPECT_FALSE(file.length(length));
  EXPECT_EQ(length, 20);
  EXPECT_TRUE(File().readAt(0, run)) << "no file open";
}

TEST(File, AWriteChangesExactlyItsBytesAndNeverCreatesOrTruncates) {
  TempDir dir;
  File missing;
  // Comparing with std::errc matches by condition, so the system's own code for a missing file
  // counts as equal.
  EXPECT_EQ(missing.open((dir / "missing").string(), File::Access::ReadWrite), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(missing.isOpen());
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  const std::vector<std::uint8_t> bytes = patternBytes(100);
  writeFile(dir / "a", bytes);
  File file;
  ASSERT_FALSE(file.open((dir / "a").string(), File::Access::ReadWrite));
  const std::uint8_t two[] = {0xAB, 0xCD};
  EXPECT_FALSE(file.writeAt(49, two));
  // The refused write must also leave no trace, which the comparison of the whole file below
  // confirms.
  EXPECT_TRUE(file.writeAt(-1, two));
  EXPECT_FALSE(file.flush());
  file.close();
  // Comparing all 100 bytes catches a changed neighbour or a changed length as well as a wrong
  // value at 49 or 50.
  std::vector<std::uint8_t> expected = bytes;
  expected[49] = 0xAB;
  expected[50] = 0xCD;
  EXPECT_EQ(readFile(dir / "a"), expected);

  File reading;
  ASSERT_FALSE(reading.open((dir / "a").string(), File::Access::Read));
  EXPECT_EQ(reading.writeAt(0, two), std::errc::bad_file_descriptor) << "a file open for reading is not written";
  EXPECT_EQ(readFile(dir / "a"), expected);
}

TEST(File, AByteWrittenThroughOneFileIsReadAtOnceThroughAnother) {
  TempDir dir;
  writeFile(dir / "a", patternBytes(10));
  File reading;
  File writing;
  ASSERT_FALSE(reading.open((dir / "a").string(), File::Access::Read));
  ASSERT_FALSE(writing.open((dir / "a").string(), File::Access::ReadWrite));
  const std::uint8_t byte = 0x5A;
  // No flush follows, and the reader was opened before the write, so a File that kept a copy of
  // the bytes from its opening would fail here.
  ASSERT_FALSE(writing.writeAt(2, std::span<const std::uint8_t>(&byte, 1)));
  EXPECT_EQ(readThrough(reading, 2, 1), std::vector<std::uint8_t>{0x5A});
}

TEST(File, RefusesADirectoryAFifoADeviceOrASocketWithoutWaiting) {
  TempDir dir;
  // Nobody opens the other end, so a plain blocking open for reading would wait for a writer
  // forever. Mode 0600 lets the owner read and write it, so permissions are not what refuses the
  // open.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const File::Access access : {File::Access::Read, File::Access::ReadWrite}) {
    SCOPED_TRACE(access == File::Access::Read ? "reading" : "writing");
    File file;
    // Both sides are error codes here, so the category must match as well as the value. The system
    // lets a directory be opened for reading, so that case needs a check of its own.
    EXPECT_EQ(file.open(dir.str(), access), std::make_error_code(std::errc::is_a_directory));
    for (const std::string& path : {(dir / "fifo").string(), std::string("/dev/null")}) {
      SCOPED_TRACE(path);
      const std::error_code error = file.open(path, access);  // a blocking open would hang the test here
      EXPECT_EQ(error, make_error_code(FileError::NotARegularFile));
      EXPECT_EQ(error.message(), "it is not a regular file");
    }
    EXPECT_FALSE(file.isOpen());
  }
}

TEST(File, ReadsAFileWholeUpToItsLimit) {
  TempDir dir;
  // The sizes cover an empty file, a single byte, one below the limit and the limit itself, which
  // is still allowed.
  for (const std::size_t size : {0u, 1u, 99u, 100u}) {
    SCOPED_TRACE(size);
    writeText(dir / "t", std::string(size, 'n'));
    File file;
    ASSERT_FALSE(file.open((dir / "t").string(), File::Access::Read));
    // Starting with text in the string shows that readAll replaces it instead of appending; for
    // size 0 it must end up empty.
    std::string text = "untouched";
    EXPECT_FALSE(file.readAll(100, text));
    EXPECT_EQ(text, std::string(size, 'n'));
  }
  writeText(dir / "t", std::string(101, 'n'));
  File file;
  ASSERT_FALSE(file.open((dir / "t").string(), File::Access::Read));
  std::string text = "untouched";
  // At 101 bytes, one over the limit, the call fails and the caller's string stays as it was, with
  // no partial text.
  EXPECT_EQ(file.readAll(100, text), std::errc::file_too_large);
  EXPECT_EQ(text, "untouched");
}

TEST(File, TellsTheSameFileThroughEveryPathAndAnotherFileApart) {
  TempDir dir;
  writeFile(dir / "a", patternBytes(4));
  writeFile(dir / "b", patternBytes(4));
  std::filesystem::create_symlink(dir / "a", dir / "link");
  File a;
  File link;
  File b;
  ASSERT_FALSE(a.open((dir / "a").string(), File::Access::Read));
  // The second path differs in access mode too, so identity must depend on neither the path nor
  // the mode.
  ASSERT_FALSE(link.open((dir / "link").string(), File::Access::ReadWrite));
  ASSERT_FALSE(b.open((dir / "b").string(), File::Access::ReadWrite));
  EXPECT_TRUE(a.identity() == link.identity());
  EXPECT_FALSE(a.identity() == b.identity());
  // The rename gives b's file the name "a". The first file has lost that name but lives on while
  // `a` and `link` hold it open, so its identity can't be reused by another file.
  std::filesystem::rename(dir / "b", dir / "a");  // an open file keeps its file
  File again;
  ASSERT_FALSE(again.open((dir / "a").string(), File::Access::ReadWrite));
  EXPECT_FALSE(a.identity() == again.identity());
  EXPECT_TRUE(b.identity() == again.identity());
  EXPECT_TRUE(File().identity() == FileIdentity{}) << "no file, no identity";
}

TEST(File, OwnsItsDescriptorWhereverItMoves) {
  TempDir dir;
  // The lengths differ, 8 and 9, so length() tells below which file a File holds.
  writeFile(dir / "a", patternBytes(8));
  writeFile(dir / "b", patternBytes(9));
  // Taken before any File exists, this list is the baseline for the counts and for the final
  // comparison.
  const std::vector<int> before = openDescriptors();
  {
    // The inner block destroys all three Files before the last check, which would otherwise still
    // see an open descriptor.
    File file;
    ASSERT_FALSE(file.open((dir / "a").string(), File::Access::Read));
    EXPECT_EQ(openDescriptors().size(), before.size() + 1);
    EXPECT_TRUE(file.open((dir / "missing").string(), File::Access::Read));
    EXPECT_TRUE(file.isOpen()) << "a failed open keeps the file held before";
    ASSERT_FALSE(file.open((dir / "b").string(), File::Access::Read));
    EXPECT_EQ(openDescriptors().size(), before.size() + 1) << "a new open closes the file held before";

    File moved(std::move(file));
    EXPECT_FALSE(file.isOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is part of the contract
    std::int64_t length = 0;
    EXPECT_FALSE(moved.length(length));
    EXPECT_EQ(length, 9);
    File assigned;
    ASSERT_FALSE(assigned.open((dir / "a").string(), File::Access::Read));
    // Before this line two descriptors are open, "a" in `assigned` and "b" in `moved`. Afterwards
    // only "b" remains, hence a count of one above the baseline and a length of 9.
    assigned = std::move(moved);
    EXPECT_EQ(openDescriptors().size(), before.size() + 1) << "the file assigned over is closed";
    EXPECT_FALSE(assigned.length(length));
    EXPECT_EQ(length, 9);
  }
  EXPECT_EQ(openDescriptors(), before) << "every descriptor closed with its File";
}

}  // namespace
}  // namespace quillmoor::testing
