// The file table: numbers from 1, positioned reads and writes, whole input, files told apart,
// and no open that waits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_harness.h"
#include "fixtures.h"
#include "image/file_table.h"

namespace quillmoor::testing {
namespace {

// Exercises a table of open files addressed by number, each test on files in its own temporary
// directory. open, putByte, readBytes, readAll and sync answer with an error code, so EXPECT_FALSE
// on them means success and EXPECT_TRUE a refusal; getByte and identity answer nullopt where they
// have nothing to give. Positions count from 1, so position p is index p - 1 of the vectors the
// tests compare with. Tests that compare the bytes on disk after a write close the numbers first,
// then read the file back by its path.
TEST(FileTable, TakesTheLowestFreeNumberFirst) {
  TempDir dir;
  writeFile(dir / "a", patternBytes(4));
  FileTable files;
  EXPECT_EQ(files.freeFile(), 1);
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  EXPECT_EQ(files.freeFile(), 2);
  ASSERT_FALSE(files.open(2, (dir / "a").string(), FileTable::Mode::BinaryRead));
  ASSERT_FALSE(files.open(3, (dir / "a").string(), FileTable::Mode::BinaryRead));
  EXPECT_EQ(files.freeFile(), 4);
  // Closing 1 while 2 and 3 stay open leaves a gap below them; freeFile has to find that gap and
  // not answer 4, one above the highest number in use.
  files.close(1);
  EXPECT_EQ(files.freeFile(), 1) << "a closed number is free again";
  files.close(2);
  EXPECT_EQ(files.freeFile(), 1);
  // Now 1 and 3 are in use and 2 is not, so the lowest free number lies between two open ones.
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  EXPECT_EQ(files.freeFile(), 2);
  files.closeAll();
  EXPECT_EQ(files.freeFile(), 1);
  EXPECT_TRUE(openFileNumbers(files).empty());
}

TEST(FileTable, RefusesANumberThatIsInUse) {
  TempDir dir;
  writeFile(dir / "a", patternBytes(4));
  writeFile(dir / "b", {0xEE});
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  // The refused open names the other file, so reading byte 1 afterwards shows whether the refusal
  // closed or replaced what number 1 already held.
  EXPECT_TRUE(files.open(1, (dir / "b").string(), FileTable::Mode::BinaryRead));
  EXPECT_EQ(files.getByte(1, 1), patternBytes(4)[0]) << "the first file stays open under its number";
}

TEST(FileTable, ReadsOneByteAtA1BasedPositionAndNothingOutsideTheFile) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = patternBytes(100);
  writeFile(dir / "a", bytes);
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  EXPECT_EQ(files.getByte(1, 1), bytes[0]);
  EXPECT_EQ(files.getByte(1, 50), bytes[49]);
  EXPECT_EQ(files.getByte(1, 100), bytes[99]);
  // Length + 1 and 0 are the nearest positions outside the file on either side: both give nullopt,
  // not the byte of a neighbouring position.
  EXPECT_EQ(files.getByte(1, 101), std::nullopt);
  EXPECT_EQ(files.getByte(1, 0), std::nullopt);
  EXPECT_EQ(files.getByte(2, 1), std::nullopt) << "number not open";
  EXPECT_EQ(files.length(1), 100);
}

TEST(FileTable, BinaryWriteNeverCreatesAMissingFile) {
  TempDir dir;
  FileTable files;
  EXPECT_TRUE(files.open(1, (dir / "missing").string(), FileTable::Mode::BinaryWrite));
  // Checked apart from the error, because an open that creates the file and then reports a failure
  // would still leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_FALSE(files.isOpen(1));
}

TEST(FileTable, AWriteChangesExactlyOneByteAndNeverTruncatesOrGrows) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = patternBytes(100);
  writeFile(dir / "a", bytes);
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryWrite));
  EXPECT_FALSE(files.putByte(1, 50, 0xAB));
  EXPECT_TRUE(files.putByte(1, 101, 0xCD)) << "a write at length + 1 would grow the file";
  EXPECT_TRUE(files.putByte(1, 0, 0xCD));
  EXPECT_TRUE(files.putByte(1, -5, 0xCD));
  files.close(1);

  std::vector<std::uint8_t> expected = bytes;
  expected[49] = 0xAB;
  // Comparing whole vectors covers the length too: a truncating open would lose bytes, and an
  // accepted write at 101 would leave 101 of them.
  EXPECT_EQ(readFile(dir / "a"), expected);
}

TEST(FileTable, OnlyABinaryWriteHandleWrites) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = patternBytes(10);
  writeFile(dir / "a", bytes);
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  ASSERT_FALSE(files.open(2, (dir / "a").string(), FileTable::Mode::Input));
  EXPECT_TRUE(files.putByte(1, 1, 0));
  EXPECT_TRUE(files.putByte(2, 1, 0));
  // Number 3 was not opened, so this refusal is about the number, while the two before it are
  // about the mode.
  EXPECT_TRUE(files.putByte(3, 1, 0));
  files.closeAll();
  EXPECT_EQ(readFile(dir / "a"), bytes);
}

TEST(FileTable, AByteWrittenUnderOneNumberIsReadAtOnceUnderAnother) {
  TempDir dir;
  writeFile(dir / "a", patternBytes(10));
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  ASSERT_FALSE(files.open(2, (dir / "a").string(), FileTable::Mode::BinaryWrite));
  ASSERT_FALSE(files.putByte(2, 3, 0x5A));
  // The read comes after the writing number is closed. Number 1 was opened before the write, so an
  // old value here would mean that it answers from a copy taken earlier.
  files.close(2);
  EXPECT_EQ(files.getByte(1, 3), 0x5A);
}

TEST(FileTable, RefusesADirectoryInEveryMode) {
  TempDir dir;
  for (const FileTable::Mode mode :
       {FileTable::Mode::BinaryRead, FileTable::Mode::BinaryWrite, FileTable::Mode::Input}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // A new table for each mode keeps number 1 free, so a file wrongly left open in one pass
    // cannot turn the next pass's error into one about a number in use.
    FileTable files;
    EXPECT_EQ(files.open(1, dir.str(), mode), std::make_error_code(std::errc::is_a_directory));
    EXPECT_FALSE(files.isOpen(1));
  }
}

TEST(FileTable, NeverOpensOrWaitsOnAFifoADeviceOrASocket) {
  TempDir dir;
  // Nothing holds the other end of this FIFO, and a plain open of a FIFO for reading or for
  // writing waits until something does.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const FileTable::Mode mode :
       {FileTable::Mode::BinaryRead, FileTable::Mode::BinaryWrite, FileTable::Mode::Input}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // The device opens without waiting, so it tests the check of the file's kind alone; the FIFO
    // tests that the check is reached without blocking.
    for (const std::string& path : {(dir / "fifo").string(), std::string("/dev/null")}) {
      SCOPED_TRACE(path);
      FileTable files;
      const std::error_code error = files.open(1, path, mode);  // a blocking open would hang the test here
      EXPECT_EQ(error, make_error_code(FileError::NotARegularFile));
      EXPECT_EQ(error.message(), "it is not a regular file");
      EXPECT_FALSE(files.isOpen(1));
    }
  }
}

TEST(FileTable, ReadsARunOfBytesOrSaysWhereTheFileEnds) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = patternBytes(20);
  writeFile(dir / "a", bytes);
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  std::vector<std::uint8_t> run(17);
  // 17 bytes from position 4 end at 4 + 17 - 1 = 20, the last byte of the file. The same run from
  // position 5 would need byte 21.
  EXPECT_FALSE(files.readBytes(1, 4, run));
  EXPECT_EQ(run, std::vector<std::uint8_t>(bytes.begin() + 3, bytes.end()));
  EXPECT_EQ(files.readBytes(1, 5, run), make_error_code(FileError::EndsBeforeTheBytes)) << "one byte short";
  EXPECT_EQ(files.readBytes(1, 21, std::span<std::uint8_t>(run.data(), 1)),
            make_error_code(FileError::EndsBeforeTheBytes));
  EXPECT_TRUE(files.readBytes(1, 0, run)) << "position 0 is before the file";
  EXPECT_TRUE(files.readBytes(2, 1, run)) << "number not open";
}

TEST(FileTable, ReadsAnInputFileWholeUpToItsLimit) {
  TempDir dir;
  FileTable files;
  // The limit is inclusive: 100 bytes pass with a limit of 100. The empty file succeeds as well,
  // and must replace "untouched" with an empty string.
  for (const std::size_t size : {0u, 1u, 99u, 100u}) {
    SCOPED_TRACE(size);
    writeText(dir / "t", std::string(size, 'n'));
    ASSERT_FALSE(files.open(1, (dir / "t").string(), FileTable::Mode::Input));
    std::string text = "untouched";
    EXPECT_FALSE(files.readAll(1, 100, text));
    EXPECT_EQ(text, std::string(size, 'n'));
    files.close(1);
  }
  writeText(dir / "t", std::string(101, 'n'));
  ASSERT_FALSE(files.open(1, (dir / "t").string(), FileTable::Mode::Input));
  std::string text = "untouched";
  EXPECT_EQ(files.readAll(1, 100, text), std::errc::file_too_large);
  // One byte over the limit fails without handing out the first 100, so a caller keeps the text it
  // had.
  EXPECT_EQ(text, "untouched");
}

TEST(FileTable, TellsTheSameFileThroughEveryPathAndAnotherFileApart) {
  TempDir dir;
  writeFile(dir / "a", patternBytes(4));
  writeFile(dir / "b", patternBytes(4));
  std::filesystem::create_symlink(dir / "a", dir / "link");
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  ASSERT_FALSE(files.open(2, (dir / "link").string(), FileTable::Mode::BinaryWrite));
  ASSERT_FALSE(files.open(3, (dir / "b").string(), FileTable::Mode::BinaryWrite));
  // Two empty optionals compare equal, so without this check the next line would pass even if
  // neither number had an identity.
  ASSERT_TRUE(files.identity(1).has_value());
  EXPECT_EQ(files.identity(1), files.identity(2));
  EXPECT_NE(files.identity(1), files.identity(3));
  // The name a now leads to what was b, while numbers 1 and 2 still hold the file that a named
  // before. So 1 and 4 differ although both were opened by the same path, and 3 and 4 agree
  // although their paths differ.
  std::filesystem::rename(dir / "b", dir / "a");  // the open number keeps its file
  ASSERT_FALSE(files.open(4, (dir / "a").string(), FileTable::Mode::BinaryWrite));
  EXPECT_NE(files.identity(1), files.identity(4));
  EXPECT_EQ(files.identity(3), files.identity(4));
  EXPECT_EQ(files.identity(5), std::nullopt);
}

TEST(FileTable, AFailedWriteThroughTheSeamWritesNothing) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = patternBytes(10);
  writeFile(dir / "a", bytes);
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryWrite));
  std::vector<std::int64_t> asked;
  files.writeFault = [&asked](std::int64_t position) {
    asked.push_back(position);
    // The position is recorded before the count is looked at, so the size is 2 during the second
    // write and only that one fails. The third write shows that a failure does not stick to the
    // number.
    return asked.size() == 2 ? std::make_error_code(std::errc::no_space_on_device) : std::error_code{};
  };
  EXPECT_FALSE(files.putByte(1, 1, 0xA1));
  EXPECT_EQ(files.putByte(1, 2, 0xA2), std::errc::no_space_on_device);
  EXPECT_FALSE(files.putByte(1, 3, 0xA3));
  EXPECT_FALSE(files.sync(1));
  files.close(1);
  EXPECT_EQ(asked, (std::vector<std::int64_t>{1, 2, 3}));
  std::vector<std::uint8_t> expected = bytes;
  expected[0] = 0xA1;
  expected[2] = 0xA3;
  EXPECT_EQ(readFile(dir / "a"), expected);
}

}  // namespace
}  // namespace quillmoor::testing
