// The open image: reads by position and by record, the write of a box's hex text, and the
// save's one checked open.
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

// The open image's byte access on a small file: position p is the byte at offset p - 1.
class ImageAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes = patternBytes(64);
    bytes[19] = 0x12;
    bytes[20] = 0x34;
    writeFile(path(), bytes);
    const int number = files.freeFile();
    ASSERT_FALSE(files.open(number, path().string(), FileTable::Mode::BinaryRead));
    image.replace(path().string(), number);
  }
  std::filesystem::path path() const { return dir / "image.sfc"; }

  TempDir dir;
  std::vector<std::uint8_t> bytes;
  FileTable files;
  OpenImage image{files};
};

TEST_F(ImageAccess, ReadByteSumReadsOneByteOrTheSumOfARun) {
  EXPECT_EQ(image.readByteSum(20, 0), 0x12) << "extra 0: the single byte";
  EXPECT_EQ(image.readByteSum(21, 0), 0x34);
  EXPECT_EQ(image.readByteSum(20, 1), 70) << "extra 1: 0x12 + 0x34";
  EXPECT_EQ(image.readByteSum(1, 0), bytes[0]);
  EXPECT_EQ(image.readByteSum(64, 0), bytes[63]);
  int sum = 0;
  for (int i = 0; i < 64; ++i) sum += bytes[static_cast<std::size_t>(i)];
  EXPECT_EQ(image.readByteSum(1, 63), sum);
}

TEST_F(ImageAccess, ReadByteSumWithNegativeExtraIsEmptyAndReadsNothing) {
  EXPECT_EQ(image.readByteSum(20, -1), std::nullopt);
  // With no image open a read would fail, so an empty run must not read at all.
  FileTable none;
  const OpenImage empty(none);
  EXPECT_EQ(empty.readByteSum(20, -1), std::nullopt);
  EXPECT_THROW(empty.readByteSum(20, 0), ImageReadError);
}

TEST_F(ImageAccess, ReadByteSumPastTheEndFails) {
  EXPECT_THROW(image.readByteSum(65, 0), ImageReadError);
  EXPECT_THROW(image.readByteSum(64, 1), ImageReadError);
}

TEST_F(ImageAccess, ReadRecordReadsSeventeenBytesOrNamesTheRecordAndWhy) {
  EXPECT_EQ(image.readRecord(10)[0], bytes[10]) << "byte +1 is at offset + 1, which is file offset 10";
  const RecordBytes last = image.readRecord(64 - 17);
  EXPECT_TRUE(std::equal(last.begin(), last.end(), bytes.end() - 17));
  try {
    image.readRecord(64 - 16);
    FAIL() << "the record's last byte lies past the end";
  } catch (const ImageReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "The record at offset 30 of " + path().string() + " cannot be read: the file ends before it.");
  }
}

TEST_F(ImageAccess, PutHexByteWritesTheHexReadingOfTheText) {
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
    const int file = files.freeFile();
    ASSERT_FALSE(files.open(file, path().string(), FileTable::Mode::BinaryWrite));
    std::error_code error;
    {
      ImageWriter writer(files, file);
      error = writer.putHexByte(position, c.text);
    }
    EXPECT_FALSE(files.isOpen(file)) << "the writer closes its file";
    std::vector<std::uint8_t> expected = bytes;
    if (c.written) {
      EXPECT_FALSE(error) << error.message();
      expected[position - 1] = static_cast<std::uint8_t>(*c.written);
    } else {
      EXPECT_TRUE(error) << "a reading outside 0..255 is reported";
    }
    EXPECT_EQ(readFile(path()), expected);
    if (c.written) {
      EXPECT_EQ(image.readByteSum(position, 0), *c.written) << "the read handle sees it at once";
    }
  }
}

TEST_F(ImageAccess, PutHexByteNeverGrowsTheImage) {
  const int file = files.freeFile();
  ASSERT_FALSE(files.open(file, path().string(), FileTable::Mode::BinaryWrite));
  ImageWriter writer(files, file);
  EXPECT_TRUE(writer.putHexByte(65, "AB"));
  EXPECT_EQ(readFile(path()), bytes);
  EXPECT_FALSE(writer.putHexByte(64, "AB"));
  EXPECT_EQ(readFile(path()).size(), 64u);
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
  // The image at the path opened for reading, as a load leaves it.
  void load(const std::filesystem::path& at) {
    const int number = files.freeFile();
    ASSERT_FALSE(files.open(number, at.string(), FileTable::Mode::BinaryRead));
    image.replace(at.string(), number);
  }
  // The same open file, named by another path.
  void rename(const std::filesystem::path& to) { image.replace(to.string(), image.file()); }
  std::filesystem::path path() const { return dir / "image.sfc"; }
  // The message of a refused open, which leaves no file but the image's open.
  std::string refusal() {
    const std::variant<ImageWriter, std::string> opened = image.openForSave();
    EXPECT_EQ(openFileNumbers(files), std::vector<int>{image.file()});
    if (const auto* message = std::get_if<std::string>(&opened)) return *message;
    ADD_FAILURE() << "the image was opened for the save";
    return "";
  }

  TempDir dir;
  std::vector<std::uint8_t> original;
  FileTable files;
  OpenImage image{files};
};

TEST_F(OpenForSave, OpensTheLoadedImageOnceThroughAnyPathToIt) {
  std::filesystem::create_symlink(path(), dir / "link.sfc");
  for (const std::filesystem::path& through : {path(), dir / "link.sfc"}) {
    SCOPED_TRACE(through.string());
    rename(through);
    const std::variant<ImageWriter, std::string> opened = image.openForSave();
    ASSERT_TRUE(std::holds_alternative<ImageWriter>(opened)) << std::get<std::string>(opened);
    EXPECT_EQ(openFileNumbers(files).size(), 2u) << "the image, and once for the save";
  }
}

TEST_F(OpenForSave, RefusesAnotherFileAtThePathAndWritesNothing) {
  const std::string p = path().string();
  const std::vector<std::uint8_t> other(original.size(), 0x42);
  {
    SCOPED_TRACE("another file renamed over the image");
    writeFile(dir / "other.sfc", other);
    std::filesystem::rename(dir / "other.sfc", path());
    EXPECT_EQ(
        refusal(),
        p + " is no longer the image that was loaded: it was replaced or moved. Nothing was saved. Load it again.");
    EXPECT_TRUE(sameBytes(other, readImage(path())));
  }
  {
    SCOPED_TRACE("a symlink to the image swapped for one to another file");
    writeFile(path(), original);
    std::filesystem::create_symlink(path(), dir / "link.sfc");
    load(dir / "link.sfc");
    writeFile(dir / "other.sfc", other);
    std::filesystem::remove(dir / "link.sfc");
    std::filesystem::create_symlink(dir / "other.sfc", dir / "link.sfc");
    EXPECT_EQ(
        refusal(),
        image.path() +
            " is no longer the image that was loaded: it was replaced or moved. Nothing was saved. Load it again.");
    EXPECT_TRUE(sameBytes(other, readImage(dir / "other.sfc")));
    EXPECT_TRUE(sameBytes(original, readImage(path())));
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
    writeFile(path(), original);
    rename(path() / "inner");
    EXPECT_EQ(refusal(), image.path() + " cannot be opened for writing: Not a directory. Nothing was saved.");
  }
}

TEST_F(OpenForSave, RefusesTheImageWhenItNoLongerHoldsTheTable) {
  std::filesystem::resize_file(path(), kMinimumImageSize - 1);
  EXPECT_EQ(refusal(), path().string() + " is now shorter than the entity table (1045668 bytes). Nothing was saved.");
  EXPECT_EQ(std::filesystem::file_size(path()), static_cast<std::uintmax_t>(kMinimumImageSize - 1));
}

TEST_F(OpenForSave, ReadOnlyImageIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, a read-only mode does not stop writing";
  std::filesystem::permissions(path(), std::filesystem::perms::owner_read);
  EXPECT_EQ(refusal(), path().string() + " cannot be opened for writing: Permission denied. Nothing was saved.");
  std::filesystem::permissions(path(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(sameBytes(original, readImage(path())));
}

}  // namespace
}  // namespace quillmoor::testing
