// Byte access to the image: the file table, the table's geometry, ReadByteSum and PutHexByte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/module1.h"
#include "editor/window_model.h"
#include "fixtures.h"
#include "image/entity_table.h"
#include "image/file_table.h"
#include "test_support.h"

namespace quillmoor::testing {
namespace {

std::vector<std::uint8_t> pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return bytes;
}

TEST(FileTable, TakesTheLowestFreeNumberFirst) {
  TempDir dir;
  writeFile(dir / "a", pattern(4));
  FileTable files;
  EXPECT_EQ(files.freeFile(), 1);
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  EXPECT_EQ(files.freeFile(), 2);
  ASSERT_FALSE(files.open(2, (dir / "a").string(), FileTable::Mode::BinaryRead));
  ASSERT_FALSE(files.open(3, (dir / "a").string(), FileTable::Mode::BinaryRead));
  EXPECT_EQ(files.freeFile(), 4);
  files.close(1);
  EXPECT_EQ(files.freeFile(), 1) << "a closed number is free again";
  files.close(2);
  EXPECT_EQ(files.freeFile(), 1);
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  EXPECT_EQ(files.freeFile(), 2);
  files.closeAll();
  EXPECT_EQ(files.freeFile(), 1);
  EXPECT_TRUE(openFileNumbers(files).empty());
}

TEST(FileTable, RefusesANumberThatIsInUse) {
  TempDir dir;
  writeFile(dir / "a", pattern(4));
  writeFile(dir / "b", {0xEE});
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  EXPECT_TRUE(files.open(1, (dir / "b").string(), FileTable::Mode::BinaryRead));
  EXPECT_EQ(files.getByte(1, 1), pattern(4)[0]) << "the first file stays open under its number";
}

TEST(FileTable, ReadsOneByteAtA1BasedPositionAndNothingOutsideTheFile) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = pattern(100);
  writeFile(dir / "a", bytes);
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  EXPECT_EQ(files.getByte(1, 1), bytes[0]);
  EXPECT_EQ(files.getByte(1, 50), bytes[49]);
  EXPECT_EQ(files.getByte(1, 100), bytes[99]);
  EXPECT_EQ(files.getByte(1, 101), std::nullopt);
  EXPECT_EQ(files.getByte(1, 0), std::nullopt);
  EXPECT_EQ(files.getByte(2, 1), std::nullopt) << "number not open";
  EXPECT_EQ(files.length(1), 100);
}

TEST(FileTable, BinaryWriteNeverCreatesAMissingFile) {
  TempDir dir;
  FileTable files;
  EXPECT_TRUE(files.open(1, (dir / "missing").string(), FileTable::Mode::BinaryWrite));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_FALSE(files.isOpen(1));
}

TEST(FileTable, AWriteChangesExactlyOneByteAndNeverTruncatesOrGrows) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = pattern(100);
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
  EXPECT_EQ(readFile(dir / "a"), expected);
}

TEST(FileTable, OnlyABinaryWriteHandleWrites) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = pattern(10);
  writeFile(dir / "a", bytes);
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  ASSERT_FALSE(files.open(2, (dir / "a").string(), FileTable::Mode::Input));
  EXPECT_TRUE(files.putByte(1, 1, 0));
  EXPECT_TRUE(files.putByte(2, 1, 0));
  EXPECT_TRUE(files.putByte(3, 1, 0));
  files.closeAll();
  EXPECT_EQ(readFile(dir / "a"), bytes);
}

TEST(FileTable, AByteWrittenUnderOneNumberIsReadAtOnceUnderAnother) {
  TempDir dir;
  writeFile(dir / "a", pattern(10));
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  ASSERT_FALSE(files.open(2, (dir / "a").string(), FileTable::Mode::BinaryWrite));
  ASSERT_FALSE(files.putByte(2, 3, 0x5A));
  files.close(2);
  EXPECT_EQ(files.getByte(1, 3), 0x5A);
}

TEST(FileTable, RefusesADirectoryInEveryMode) {
  TempDir dir;
  for (const FileTable::Mode mode : {FileTable::Mode::BinaryRead, FileTable::Mode::BinaryWrite, FileTable::Mode::Input}) {
    SCOPED_TRACE(static_cast<int>(mode));
    FileTable files;
    EXPECT_EQ(files.open(1, dir.str(), mode), std::make_error_code(std::errc::is_a_directory));
    EXPECT_FALSE(files.isOpen(1));
  }
}

TEST(FileTable, LineInputEndsALineAtCrLfAtCrAloneAndAtLfAlone) {
  const struct {
    const char* edge;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR only", "one\rtwo\r", {"one", "two"}},
      {"LF only", "one\ntwo\n", {"one", "two"}},
      {"mixed", "a\r\nb\rc\nd\r\n", {"a", "b", "c", "d"}},
      {"final line without a break", "one\ntwo", {"one", "two"}},
      {"empty lines", "\n\r\n\r", {"", "", ""}},
      {"empty line between names", "a\r\n\r\nb", {"a", "", "b"}},
      {"LF then CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"a lone CR at the very end", "a\r", {"a"}},
      {"empty file", "", {}},
      {"CR LF split by the read-ahead", std::string(65535, 'x') + "\r\nnext", {std::string(65535, 'x'), "next"}},
      {"long line", std::string(200000, 'y') + "\n", {std::string(200000, 'y')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    TempDir dir;
    writeText(dir / "names", c.content);
    FileTable files;
    ASSERT_FALSE(files.open(1, (dir / "names").string(), FileTable::Mode::Input));
    std::vector<std::string> lines;
    while (!files.eof(1) && lines.size() < 10) {
      const std::optional<std::string> line = files.lineInput(1);
      ASSERT_TRUE(line.has_value());
      lines.push_back(*line);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(files.eof(1));
    EXPECT_EQ(files.lineInput(1), std::nullopt) << "no line past the end";
  }
}

TEST(EntityTable, PlacesEveryRecordSeventeenBytesApartFromF8B96) {
  EXPECT_EQ(recordOffset(0), 1018774);
  EXPECT_EQ(recordOffset(1), 1018791);
  EXPECT_EQ(recordOffset(1581), 1045651);
  EXPECT_EQ(bytePosition(recordOffset(0), 1), 1018775) << "byte +1 of record 0";
  EXPECT_EQ(bytePosition(recordOffset(1581), 17), 1045668) << "the table's last byte";
  EXPECT_EQ(kMinimumImageSize, 1045668);
}

TEST(EntityTable, FindsARecordOnlyByTheExactTextOfItsOffset) {
  const struct {
    const char* edge;
    const char* text;
    std::optional<int> record;
  } cases[] = {
      {"first record", "F8B96", 0},
      {"second record", "F8BA7", 1},
      {"last record", "FF493", 1581},
      {"inside record 0", "F8B97", std::nullopt},
      {"one record past the table", "FF4A4", std::nullopt},
      {"one record before the table", "F8B85", std::nullopt},
      {"lower case", "f8b96", std::nullopt},
      {"leading zero", "0F8B96", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(recordOfOffsetText(c.text), c.record);
  }
}

// Module1's byte access on a small file: position p is the byte at offset p - 1.
class ImageAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes = pattern(64);
    bytes[19] = 0x12;
    bytes[20] = 0x34;
    writeFile(path(), bytes);
    module1.RomPath = path().string();
    module1.RomFile = module1.files.freeFile();
    ASSERT_FALSE(module1.files.open(module1.RomFile, module1.RomPath, FileTable::Mode::BinaryRead));
  }
  std::filesystem::path path() const { return dir / "image.sfc"; }

  TempDir dir;
  std::vector<std::uint8_t> bytes;
  Module1 module1;
};

TEST_F(ImageAccess, ReadByteSumReadsOneByteOrTheSumOfARun) {
  EXPECT_EQ(module1.ReadByteSum(20, 0), 0x12) << "extra 0: the single byte";
  EXPECT_EQ(module1.ReadByteSum(21, 0), 0x34);
  EXPECT_EQ(module1.ReadByteSum(20, 1), 70) << "extra 1: 0x12 + 0x34";
  EXPECT_EQ(module1.ReadByteSum(1, 0), bytes[0]);
  EXPECT_EQ(module1.ReadByteSum(64, 0), bytes[63]);
  int sum = 0;
  for (int i = 0; i < 64; ++i) sum += bytes[static_cast<std::size_t>(i)];
  EXPECT_EQ(module1.ReadByteSum(1, 63), sum);
}

TEST_F(ImageAccess, ReadByteSumWithNegativeExtraIsEmptyAndReadsNothing) {
  EXPECT_EQ(module1.ReadByteSum(20, -1), std::nullopt);
  // With no image open a read would fail, so an empty run must not read at all.
  Module1 empty;
  EXPECT_EQ(empty.ReadByteSum(20, -1), std::nullopt);
  EXPECT_THROW(empty.ReadByteSum(20, 0), ImageReadError);
}

TEST_F(ImageAccess, ReadByteSumPastTheEndFails) {
  EXPECT_THROW(module1.ReadByteSum(65, 0), ImageReadError);
  EXPECT_THROW(module1.ReadByteSum(64, 1), ImageReadError);
}

TEST_F(ImageAccess, PutHexByteWritesTheHexReadingOfTheBoxText) {
  const struct {
    const char* edge;
    const char* text;
    std::optional<int> written;  // nothing: refused
  } cases[] = {
      {"lower case ff", "ff", 255},
      {"upper case FF", "FF", 255},
      {"7f", "7f", 127},
      {"7F", "7F", 127},
      {"one letter", "A", 10},
      {"zero", "0", 0},
      {"empty text", "", 0},
      {"no hex digit first", "G1", 0},
      {"run stops at non-hex", "1G", 1},
      {"reads 256", "100", std::nullopt},
      {"reads -1", "FFFF", std::nullopt},
      {"reads 1018774", "F8B96", std::nullopt},
  };
  const int position = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    writeFile(path(), bytes);
    TextBox box("Text2", {}, c.text);
    const int freeBefore = module1.files.freeFile();
    const std::error_code error = module1.PutHexByte(position, box);
    std::vector<std::uint8_t> expected = bytes;
    if (c.written) {
      EXPECT_FALSE(error) << error.message();
      expected[position - 1] = static_cast<std::uint8_t>(*c.written);
    } else {
      EXPECT_TRUE(error) << "a reading outside 0..255 is reported";
    }
    EXPECT_EQ(readFile(path()), expected);
    EXPECT_EQ(module1.files.freeFile(), freeBefore) << "the write's own file is closed again";
    if (c.written) {
      EXPECT_EQ(module1.ReadByteSum(position, 0), *c.written) << "the read handle sees it at once";
    }
  }
}

TEST_F(ImageAccess, PutHexByteNeverGrowsTheImage) {
  TextBox box("Text2", {}, "AB");
  EXPECT_TRUE(module1.PutHexByte(65, box));
  EXPECT_EQ(readFile(path()), bytes);
  EXPECT_FALSE(module1.PutHexByte(64, box));
  EXPECT_EQ(readFile(path()).size(), 64u);
}

TEST_F(ImageAccess, PutHexByteOnAnImageThatCannotBeWrittenReportsAndWritesNothing) {
  TextBox box("Text2", {}, "AB");
  {
    SCOPED_TRACE("image removed");
    std::filesystem::remove(path());
    EXPECT_TRUE(module1.PutHexByte(5, box));
    EXPECT_FALSE(std::filesystem::exists(path())) << "the write must not create the file";
  }
  {
    SCOPED_TRACE("image is now a directory");
    std::filesystem::create_directory(path());
    EXPECT_TRUE(module1.PutHexByte(5, box));
    EXPECT_TRUE(std::filesystem::is_directory(path()));
    std::filesystem::remove(path());
  }
  {
    SCOPED_TRACE("path through a file");
    writeFile(path(), bytes);
    module1.RomPath = (path() / "inner").string();
    EXPECT_TRUE(module1.PutHexByte(5, box));
    EXPECT_EQ(readFile(path()), bytes);
  }
  EXPECT_EQ(openFileNumbers(module1.files), std::vector<int>{module1.RomFile});
}

TEST_F(ImageAccess, PutHexByteOnAReadOnlyImageReportsAndWritesNothing) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, a read-only mode does not stop writing";
  std::filesystem::permissions(path(), std::filesystem::perms::owner_read);
  TextBox box("Text2", {}, "AB");
  EXPECT_TRUE(module1.PutHexByte(5, box));
  std::filesystem::permissions(path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(readFile(path()), bytes);
}

}  // namespace
}  // namespace quillmoor::testing
