// The open image: reads of a record, the save's writes through the write hook, and the save's
// one checked open.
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
  const RecordBytes last = image.readRecord(64 - 17);
  EXPECT_TRUE(std::equal(last.begin(), last.end(), bytes.end() - 17));
  try {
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

TEST_F(ImageAccess, ASaveWritesOneByteAtItsOffsetAskingTheFaultsFirst) {
  std::filesystem::resize_file(path(), kMinimumImageSize);
  bytes = readFile(path());
  std::vector<std::int64_t> asked;
  image.saveFaults = [&asked](FileCall call, std::int64_t offset) {
    if (call != FileCall::Write) return std::error_code{};
    asked.push_back(offset);
    return asked.size() == 2 ? std::make_error_code(std::errc::no_space_on_device) : std::error_code{};
  };
  std::variant<ImageWriter, std::string> opened = image.openForSave();
  ASSERT_TRUE(std::holds_alternative<ImageWriter>(opened));
  ImageWriter& writer = std::get<ImageWriter>(opened);
  EXPECT_FALSE(writer.putByte(30, 0xA1));
  EXPECT_EQ(writer.putByte(31, 0xA2), std::errc::no_space_on_device) << "a write that a fault fails writes nothing";
  EXPECT_FALSE(writer.putByte(32, 0xA3));
  EXPECT_FALSE(writer.flush());
  EXPECT_EQ(asked, (std::vector<std::int64_t>{30, 31, 32}));
  std::vector<std::uint8_t> expected = bytes;
  expected[30] = 0xA1;
  expected[32] = 0xA3;
  EXPECT_EQ(readFile(path()), expected);
  RecordBytes read{};
  EXPECT_FALSE(writer.readRecord(29, read)) << "the writer reads through its own open";
  EXPECT_EQ(read[1], 0xA1);
  EXPECT_EQ(image.readRecord(29)[3], 0xA3) << "the image's read sees the writes at once";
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
    File file;
    ASSERT_FALSE(file.open(at.string(), File::Access::Read));
    image.replace(name.string(), std::move(file));
  }
  void load(const std::filesystem::path& at) { load(at, at); }
  std::filesystem::path path() const { return dir / "image.sfc"; }
  // The message of a refused open, which leaves no file open but the image.
  std::string refusal() {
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
    const std::size_t before = openDescriptors().size();
    const std::variant<ImageWriter, std::string> opened = image.openForSave();
    ASSERT_TRUE(std::holds_alternative<ImageWriter>(opened)) << std::get<std::string>(opened);
    EXPECT_EQ(openDescriptors().size(), before + 1) << "the image, and once for the save";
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
    load(path(), path() / "inner");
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
