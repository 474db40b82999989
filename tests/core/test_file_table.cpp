// Byte access to the image: the file table, the table's geometry, ReadByteSum and PutHexByte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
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
  // 37 is odd, so the first 256 values all differ and a read that is off by one position gives
  // another byte: the file starts 11, 48, 85.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return bytes;
}

TEST(FileTable, TakesTheLowestFreeNumberFirst) {
  TempDir dir;
  writeFile(dir / "a", pattern(4));
  FileTable files;
  // freeFile only names a number and reserves nothing; the number is taken once open succeeds with
  // it.
  EXPECT_EQ(files.freeFile(), 1);
  // open returns an error code, which converts to true on failure, so ASSERT_FALSE means that it
  // worked; the same reading holds for putByte, readBytes, readAll and sync.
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
  // 0xEE differs from the first byte of a, which is 11, so the read at the end tells which file
  // number 1 stands for.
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
  // An empty optional and not 0, which would pass for a real byte; a position below 1 and an
  // unopened number give the same.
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
  // Position 50 is index 49 of the vector. The three refused positions after it lie just past the
  // end, just before the start and below zero.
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
  // The three numbers stand for a reading handle, an Input handle and one that was never opened;
  // each write is refused and the bytes stay.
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
  // Position 3 held 0x55 before. The reading handle was opened earlier, so it must not serve bytes
  // kept from the time of its open.
  ASSERT_FALSE(files.putByte(2, 3, 0x5A));
  files.close(2);
  EXPECT_EQ(files.getByte(1, 3), 0x5A);
}

TEST(FileTable, RefusesADirectoryInEveryMode) {
  TempDir dir;
  for (const FileTable::Mode mode :
       {FileTable::Mode::BinaryRead, FileTable::Mode::BinaryWrite, FileTable::Mode::Input}) {
    SCOPED_TRACE(static_cast<int>(mode));
    FileTable files;
    EXPECT_EQ(files.open(1, dir.str(), mode), std::make_error_code(std::errc::is_a_directory));
    EXPECT_FALSE(files.isOpen(1));
  }
}

TEST(FileTable, NeverOpensOrWaitsOnAFifoADeviceOrASocket) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const FileTable::Mode mode :
       {FileTable::Mode::BinaryRead, FileTable::Mode::BinaryWrite, FileTable::Mode::Input}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // A FIFO that nobody else has open makes a plain blocking open wait, and /dev/null would open
    // at once; both must be turned away with the same error.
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
  const std::vector<std::uint8_t> bytes = pattern(20);
  writeFile(dir / "a", bytes);
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  std::vector<std::uint8_t> run(17);
  // 17 bytes from position 4 end at position 20, the last byte of the file. From position 5 they
  // would need position 21.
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
  // 100 is the limit itself and still allowed. Size 0 must give an empty string, so the old text
  // is replaced and not added to.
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
  EXPECT_EQ(text, "untouched");
}

TEST(FileTable, TellsTheSameFileThroughEveryPathAndAnotherFileApart) {
  TempDir dir;
  writeFile(dir / "a", pattern(4));
  writeFile(dir / "b", pattern(4));
  std::filesystem::create_symlink(dir / "a", dir / "link");
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryRead));
  ASSERT_FALSE(files.open(2, (dir / "link").string(), FileTable::Mode::BinaryWrite));
  ASSERT_FALSE(files.open(3, (dir / "b").string(), FileTable::Mode::BinaryWrite));
  // Checked first because two empty optionals compare equal, and the next check would then hold
  // without any identity.
  ASSERT_TRUE(files.identity(1).has_value());
  EXPECT_EQ(files.identity(1), files.identity(2));
  EXPECT_NE(files.identity(1), files.identity(3));
  // After the rename number 1 still has the old file a, which has lost that name, while the name
  // now leads to the file that number 3 opened as b. So 4 matches 3 and not 1.
  std::filesystem::rename(dir / "b", dir / "a");  // the open number keeps its file
  ASSERT_FALSE(files.open(4, (dir / "a").string(), FileTable::Mode::BinaryWrite));
  EXPECT_NE(files.identity(1), files.identity(4));
  EXPECT_EQ(files.identity(3), files.identity(4));
  EXPECT_EQ(files.identity(5), std::nullopt);
}

TEST(FileTable, AFailedWriteThroughTheSeamWritesNothing) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = pattern(10);
  writeFile(dir / "a", bytes);
  FileTable files;
  ASSERT_FALSE(files.open(1, (dir / "a").string(), FileTable::Mode::BinaryWrite));
  std::vector<std::int64_t> asked;
  // The table asks this function before each write, and an error returned here becomes the result
  // of putByte. The second call fails, so byte 2 keeps its value while bytes 1 and 3 are written.
  files.writeFault = [&asked](std::int64_t position) {
    asked.push_back(position);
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

TEST(EntityTable, PlacesEveryRecordSeventeenBytesApartFromF8B96) {
  EXPECT_EQ(recordOffset(0), 1018774);
  EXPECT_EQ(recordOffset(1), 1018791);
  // 1018774 + 1581 * 17 = 1045651. Adding 17 gives the 1-based position of the last byte, which is
  // therefore also the smallest size that holds the whole table.
  EXPECT_EQ(recordOffset(1581), 1045651);
  EXPECT_EQ(bytePosition(recordOffset(0), 1), 1018775) << "byte +1 of record 0";
  EXPECT_EQ(bytePosition(recordOffset(1581), 17), 1045668) << "the table's last byte";
  EXPECT_EQ(kMinimumImageSize, 1045668);
}

TEST(EntityTable, FindsARecordOnlyByTheExactTextOfItsOffset) {
  // The match is on the text, not on the number it reads as: f8b96 and 0F8B96 have the value of
  // record 0 and still find nothing. FF4A4 and F8B85 are 17 past the last record and 17 before the
  // first, so the spacing fits and only the bounds refuse them.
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
    // Indices 19 and 20 are positions 20 and 21, set to known values for the sum test. RomPath is
    // filled below as well as RomFile because the read error names the path.
    bytes[19] = 0x12;
    bytes[20] = 0x34;
    writeFile(path(), bytes);
    module1.RomPath = path().string();
    module1.RomFile = module1.files.freeFile();
    ASSERT_FALSE(module1.files.open(module1.RomFile, module1.RomPath, FileTable::Mode::BinaryRead));
  }
  std::filesystem::path path() const { return dir / "image.sfc"; }

  // Declared first so that it is destroyed last, after module1 with its open file.
  TempDir dir;
  std::vector<std::uint8_t> bytes;
  Module1 module1;
};

TEST_F(ImageAccess, ReadByteSumReadsOneByteOrTheSumOfARun) {
  EXPECT_EQ(module1.ReadByteSum(20, 0), 0x12) << "extra 0: the single byte";
  EXPECT_EQ(module1.ReadByteSum(21, 0), 0x34);
  // The second argument counts the bytes after the first: 0x12 + 0x34 is 18 + 52 = 70, and 63
  // further bytes from position 1 cover the whole file.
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
  // The first byte is still in the file and only the second is not; no partial sum is returned.
  EXPECT_THROW(module1.ReadByteSum(64, 1), ImageReadError);
}

TEST_F(ImageAccess, ReadRecordReadsSeventeenBytesOrNamesTheRecordAndWhy) {
  EXPECT_EQ(module1.ReadRecord(10)[0], bytes[10]) << "byte +1 is at offset + 1, which is file offset 10";
  // The last offset that fits: offset 47 covers positions 48 to 64. Offset 48 would need position
  // 65, and the message writes it in hex, as 30.
  const RecordBytes last = module1.ReadRecord(64 - 17);
  EXPECT_TRUE(std::equal(last.begin(), last.end(), bytes.end() - 17));
  try {
    module1.ReadRecord(64 - 16);
    // Without this the test would pass when nothing is thrown.
    FAIL() << "the record's last byte lies past the end";
  } catch (const ImageReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "The record at offset 30 of " + path().string() + " cannot be read: the file ends before it.");
  }
}

TEST_F(ImageAccess, PutHexByteWritesTheHexReadingOfTheBoxText) {
  // The leading hex digits are read and the rest is ignored, so 1G gives 1, while G1 and an empty
  // text give 0. The reading is not cut down to a byte: 100 is 256 and refused. FFFF reads as -1,
  // a signed 16-bit value, and is refused too.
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
  // Index 29 holds 60 before the write, which is none of the values written below, so each
  // accepted case visibly changes the byte.
  const int position = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    // Puts the old bytes back for each case. This has to rewrite the same file and not replace it,
    // because RomFile stays open on it and the last check reads through that handle.
    writeFile(path(), bytes);
    const int file = module1.files.freeFile();
    ASSERT_FALSE(module1.files.open(file, path().string(), FileTable::Mode::BinaryWrite));
    TextBox box("Text2", {}, c.text);
    const std::error_code error = module1.PutHexByte(file, position, box);
    module1.files.close(file);
    std::vector<std::uint8_t> expected = bytes;
    if (c.written) {
      EXPECT_FALSE(error) << error.message();
      expected[position - 1] = static_cast<std::uint8_t>(*c.written);
    } else {
      EXPECT_TRUE(error) << "a reading outside 0..255 is reported";
    }
    EXPECT_EQ(readFile(path()), expected);
    if (c.written) {
      EXPECT_EQ(module1.ReadByteSum(position, 0), *c.written) << "the read handle sees it at once";
    }
  }
}

TEST_F(ImageAccess, PutHexByteNeverGrowsTheImage) {
  const int file = module1.files.freeFile();
  ASSERT_FALSE(module1.files.open(file, path().string(), FileTable::Mode::BinaryWrite));
  TextBox box("Text2", {}, "AB");
  // Position 65 would be a new 65th byte and is refused; the same text at position 64 is accepted,
  // so the position alone decides.
  EXPECT_TRUE(module1.PutHexByte(file, 65, box));
  EXPECT_EQ(readFile(path()), bytes);
  EXPECT_FALSE(module1.PutHexByte(file, 64, box));
  EXPECT_EQ(readFile(path()).size(), 64u);
}

// openForSave on a full-size image loaded under RomFile, then changed under the editor.
class OpenForSave : public ::testing::Test {
 protected:
  void SetUp() override {
    image = makeImage();
    writeFile(path(), image);
    load(path());
  }
  // The image at the path opened for reading under RomFile, as a load leaves it.
  void load(const std::filesystem::path& at) {
    // RomFile is 0 until the first load. A second load closes the old number first, so it is free
    // to be taken again.
    if (module1.RomFile != 0) module1.files.close(module1.RomFile);
    module1.RomPath = at.string();
    module1.RomFile = module1.files.freeFile();
    ASSERT_FALSE(module1.files.open(module1.RomFile, module1.RomPath, FileTable::Mode::BinaryRead));
  }
  std::filesystem::path path() const { return dir / "image.sfc"; }
  // The message of a refused open, which leaves no file but the image's open.
  std::string refusal() {
    const std::variant<int, std::string> opened = module1.openForSave();
    // Checks that a refusal gave back any number it had opened; only the image's reading handle
    // may be left.
    EXPECT_EQ(openFileNumbers(module1.files), std::vector<int>{module1.RomFile});
    if (const auto* message = std::get_if<std::string>(&opened)) return *message;
    // ADD_FAILURE and not an ASSERT, since a fatal check returns without a value and cannot stand
    // in a function that returns a string. The handle is then closed so that later steps start
    // with RomFile alone.
    ADD_FAILURE() << "the image was opened for the save";
    module1.files.close(std::get<int>(opened));
    return "";
  }

  TempDir dir;
  std::vector<std::uint8_t> image;
  Module1 module1;
};

TEST_F(OpenForSave, OpensTheLoadedImageOnceThroughAnyPathToIt) {
  std::filesystem::create_symlink(path(), dir / "link.sfc");
  for (const std::filesystem::path& through : {path(), dir / "link.sfc"}) {
    SCOPED_TRACE(through.string());
    // Only the path changes; RomFile stays open on the image. The open is accepted because both
    // names lead to the same file, whatever the path's spelling.
    module1.RomPath = through.string();
    const std::variant<int, std::string> opened = module1.openForSave();
    ASSERT_TRUE(std::holds_alternative<int>(opened)) << std::get<std::string>(opened);
    EXPECT_EQ(openFileNumbers(module1.files), (std::vector<int>{module1.RomFile, std::get<int>(opened)}));
    module1.files.close(std::get<int>(opened));
  }
}

TEST_F(OpenForSave, RefusesAnotherFileAtThePathAndWritesNothing) {
  const std::string p = path().string();
  // Same size as the image, so a length check would accept it and the refusal must come from the
  // file's identity.
  const std::vector<std::uint8_t> other(image.size(), 0x42);
  {
    SCOPED_TRACE("another file renamed over the image");
    writeFile(dir / "other.sfc", other);
    // The path now names another file while RomFile still holds the one that was loaded, which no
    // longer has a name.
    std::filesystem::rename(dir / "other.sfc", path());
    EXPECT_EQ(
        refusal(),
        p + " is no longer the image that was loaded: it was replaced or moved. Nothing was saved. Load it again.");
    EXPECT_TRUE(sameBytes(other, readImage(path())));
  }
  {
    SCOPED_TRACE("a symlink to the image swapped for one to another file");
    writeFile(path(), image);
    std::filesystem::create_symlink(path(), dir / "link.sfc");
    load(dir / "link.sfc");
    writeFile(dir / "other.sfc", other);
    // remove takes away the link itself, not the file it leads to.
    std::filesystem::remove(dir / "link.sfc");
    std::filesystem::create_symlink(dir / "other.sfc", dir / "link.sfc");
    EXPECT_EQ(
        refusal(),
        module1.RomPath +
            " is no longer the image that was loaded: it was replaced or moved. Nothing was saved. Load it again.");
    EXPECT_TRUE(sameBytes(other, readImage(dir / "other.sfc")));
    EXPECT_TRUE(sameBytes(image, readImage(path())));
  }
}

TEST_F(OpenForSave, RefusesWhatCannotBeWrittenWithoutWaitingOrCreating) {
  const std::string p = path().string();
  {
    SCOPED_TRACE("image removed");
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
    writeFile(path(), image);
    module1.RomPath = (path() / "inner").string();
    EXPECT_EQ(refusal(), module1.RomPath + " cannot be opened for writing: Not a directory. Nothing was saved.");
  }
}

TEST_F(OpenForSave, RefusesTheImageWhenItNoLongerHoldsTheTable) {
  // Cut in place, so the file is still the loaded one and passes the identity check; at 1045667
  // bytes it lacks the last byte of the last record.
  std::filesystem::resize_file(path(), kMinimumImageSize - 1);
  EXPECT_EQ(refusal(), path().string() + " is now shorter than the entity table (1045668 bytes). Nothing was saved.");
  EXPECT_EQ(std::filesystem::file_size(path()), static_cast<std::uintmax_t>(kMinimumImageSize - 1));
}

TEST_F(OpenForSave, ReadOnlyImageIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, a read-only mode does not stop writing";
  // RomFile was opened before the mode changed and keeps working; only the new open for writing
  // meets the permission.
  std::filesystem::permissions(path(), std::filesystem::perms::owner_read);
  EXPECT_EQ(refusal(), path().string() + " cannot be opened for writing: Permission denied. Nothing was saved.");
  std::filesystem::permissions(path(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(sameBytes(image, readImage(path())));
}

}  // namespace
}  // namespace quillmoor::testing
