// The open image: reads of a record, and the one checked open of a write.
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
    // The offsets in the test below are worked out from this length, so a change to 64 must be
    // made there too.
    bytes = patternBytes(64);
    writeFile(path(), bytes);
    File file;
    // The open's result converts to true on an error, so ASSERT_FALSE here means that the file
    // opened.
    ASSERT_FALSE(file.open(path().string(), File::Access::Read));
    image.replace(path().string(), std::move(file));
  }
  std::filesystem::path path() const { return dir / "image.sfc"; }

  TempDir dir;
  std::vector<std::uint8_t> bytes;
  OpenImage image;
};

TEST_F(ImageAccess, ReadRecordReadsSeventeenBytesOrSaysWhyNot) {
  RecordBytes read{};
  ASSERT_FALSE(image.readRecord(10, read));
  EXPECT_EQ(read[0], bytes[10]) << "byte +1 is the record's first byte, at its offset";
  // Offset 47 is the last at which a whole record fits: its 17 bytes are 47 to 63, the end of the
  // file. One further on, at 48, the read would need byte 64.
  ASSERT_FALSE(image.readRecord(64 - 17, read));
  EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.end() - 17));
  EXPECT_EQ(image.readRecord(64 - 16, read), FileError::EndsBeforeTheBytes) << "the record's last byte lies past the end";
  image.close();
  EXPECT_FALSE(image.isOpen());
  EXPECT_EQ(image.readRecord(0, read), std::errc::bad_file_descriptor) << "no image open";
}

// openForWriting on a full-size image opened for reading as a load leaves it, then changed under
// the editor.
class OpenForWriting : public ::testing::Test {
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
    // The image keeps the file opened at `at` but goes by `name`, so a test can have it reopened
    // through a link, or through a path that cannot be opened at all.
    image.replace(name.string(), std::move(file));
  }
  void load(const std::filesystem::path& at) { load(at, at); }
  std::filesystem::path path() const { return dir / "image.sfc"; }
  // The fault of a refused open, which leaves no file open but the image.
  ImageFault refusal() {
    const std::vector<int> before = openDescriptors();
    const std::variant<WriteTransaction, ImageFault> opened = image.openForWriting();
    // `opened` is still alive here, so a descriptor held by an open that wrongly succeeded shows
    // up as well as one leaked by a refusal.
    EXPECT_EQ(openDescriptors(), before);
    if (const auto* fault = std::get_if<ImageFault>(&opened)) return *fault;
    ADD_FAILURE() << "the image was opened for writing";
    // The test has already failed by now; the empty fault only lets the caller's comparison run.
    return {};
  }

  // Declared before the image, the directory is destroyed after it, when the image's file is no
  // longer in use.
  TempDir dir;
  std::vector<std::uint8_t> original;
  OpenImage image;
};

TEST_F(OpenForWriting, OpensTheLoadedImageOnceThroughAnyPathToIt) {
  std::filesystem::create_symlink(path(), dir / "link.sfc");
  for (const std::filesystem::path& through : {path(), dir / "link.sfc"}) {
    SCOPED_TRACE(through.string());
    load(path(), through);
    // Counted after the load, so the image's own descriptor is included and the write may add just
    // one.
    const std::size_t before = openDescriptors().size();
    const std::variant<WriteTransaction, ImageFault> opened = image.openForWriting();
    ASSERT_TRUE(std::holds_alternative<WriteTransaction>(opened));
    EXPECT_EQ(std::get<WriteTransaction>(opened).identity(), image.identity());
    EXPECT_EQ(openDescriptors().size(), before + 1) << "the image, and once for the write";
  }
}

TEST_F(OpenForWriting, RefusesAnotherFileAtThePath) {
  // The same size as the original, so the refusal cannot come from the length.
  const std::vector<std::uint8_t> other(original.size(), 0x42);
  writeFile(dir / "other.sfc", other);
  // The rename puts a different file at the path, while the image's descriptor still refers to the
  // one loaded.
  std::filesystem::rename(dir / "other.sfc", path());
  EXPECT_EQ(refusal().kind, ImageFault::Kind::Replaced);
  EXPECT_TRUE(sameBytes(other, readImage(path())));
}

TEST_F(OpenForWriting, RefusesWhatCannotBeWrittenWithoutWaitingOrCreating) {
  const auto refusedFor = [](std::error_code error) { return ImageFault{ImageFault::Kind::CannotOpenToWrite, error}; };
  {
    SCOPED_TRACE("image removed");
    // Each of the first three blocks leaves nothing at the path, which mkfifo and create_directory
    // need: both want a free name.
    std::filesystem::remove(path());
    EXPECT_EQ(refusal(), refusedFor(std::make_error_code(std::errc::no_such_file_or_directory)));
    EXPECT_FALSE(std::filesystem::exists(path())) << "a write must not create the file";
  }
  {
    SCOPED_TRACE("a FIFO at the path, with no reader: an open for writing would wait for good");
    ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
    EXPECT_EQ(refusal(), refusedFor(make_error_code(FileError::NotARegularFile)));
    std::filesystem::remove(path());
  }
  {
    SCOPED_TRACE("image is now a directory");
    std::filesystem::create_directory(path());
    EXPECT_EQ(refusal(), refusedFor(std::make_error_code(std::errc::is_a_directory)));
    std::filesystem::remove(path());
  }
  {
    SCOPED_TRACE("path through a file");
    writeFile(path(), original);
    // The image is loaded from the regular file but named by a path that uses that file as a
    // directory.
    load(path(), path() / "inner");
    EXPECT_EQ(refusal(), refusedFor(std::make_error_code(std::errc::not_a_directory)));
  }
}

TEST_F(OpenForWriting, RefusesTheImageWhenItNoLongerHoldsTheTable) {
  // Cut in place, the file keeps its identity, so the length is what gets it refused, by a single
  // byte.
  std::filesystem::resize_file(path(), kMinimumImageSize - 1);
  const ImageFault fault = refusal();
  EXPECT_EQ(fault.kind, ImageFault::Kind::TooShort);
  EXPECT_EQ(fault.length, kMinimumImageSize - 1);
  EXPECT_EQ(std::filesystem::file_size(path()), static_cast<std::uintmax_t>(kMinimumImageSize - 1));
}

TEST_F(OpenForWriting, ReadOnlyImageIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, a read-only mode does not stop writing";
  // The mode is checked when a file is opened, so the image's existing descriptor is unaffected
  // and only the new open for writing is denied.
  std::filesystem::permissions(path(), std::filesystem::perms::owner_read);
  EXPECT_EQ(refusal(), ImageFault(ImageFault::Kind::CannotOpenToWrite, std::make_error_code(std::errc::permission_denied)));
  std::filesystem::permissions(path(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(sameBytes(original, readImage(path())));
}

}  // namespace
}  // namespace quillmoor::testing
