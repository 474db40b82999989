// What the commands read besides images: a file, a pipe, standard input ("-"), each read whole
// up to a limit, every failure told with the input's name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "fixtures.h"
#include "table_text/input_file.h"

namespace quillmoor::testing {
namespace {

namespace fs = std::filesystem;

TEST(InputFile, ReadsAFileAPipeOrStandardInputWhole) {
  TempDir dir;
  const fs::path file = dir / "rows.csv";
  // These 200017 bytes are below the limit of 1 << 20 but too many for a single small read, so the
  // reading has to loop until the end of the input.
  const std::string text = "Position,Move #\n" + std::string(200000, 'x') + "\n";
  writeText(file, text);
  std::string read;
  // The descriptor -1 could not be read, so success shows that a named file does not go through
  // standard input.
  EXPECT_EQ(readInput(file.string(), -1, 1 << 20, read), std::nullopt);
  EXPECT_EQ(read, text);

  const FilledPipe pipe(text);
  EXPECT_EQ(readInput("-", pipe.readEnd(), 1 << 20, read), std::nullopt);
  EXPECT_EQ(read, text) << "a pipe, in many reads";

  const fs::path fifo = dir / "rows.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so the writer needs a thread of its
  // own; it is joined once the reading is done.
  std::thread writer([&] { writeText(fifo, text); });
  EXPECT_EQ(readInput(fifo.string(), -1, 1 << 20, read), std::nullopt);
  writer.join();
  EXPECT_EQ(read, text) << "a named pipe";

  // `read` still holds the text of the FIFO here, so an empty input has to replace it with
  // nothing.
  const FilledPipe empty("");
  EXPECT_EQ(readInput("-", empty.readEnd(), 1 << 20, read), std::nullopt);
  EXPECT_EQ(read, "");
}

TEST(InputFile, RefusesWhatItCannotReadOrWhatIsTooLongNamingIt) {
  TempDir dir;
  const fs::path big = dir / "big.csv";
  writeText(big, "");
  // One byte over the limit, 2097153 against 2097152, which pins the edge.
  fs::resize_file(big, 2 * 1024 * 1024 + 1);  // sparse: refused before it is read
  // A pipe has no size to ask for beforehand, so here the excess can only be found by reading.
  const FilledPipe endless(std::string(3 * 1024 * 1024, 'x'));
  const struct {
    const char* edge;
    std::string argument;
    int standardInput;
    std::string told;
  } rows[] = {
      {"a file too long", big.string(), -1,
       "'" + big.string() + "' is larger than 2 MiB (2097152 bytes), the most that is read of it."},
      {"standard input too long", "-", endless.readEnd(),
       "standard input is larger than 2 MiB (2097152 bytes), the most that is read of it."},
      {"no such file", (dir / "gone.csv").string(), -1,
       "'" + (dir / "gone.csv").string() + "' cannot be read: No such file or directory."},
      {"a directory", dir.path().string(), -1, "'" + dir.path().string() + "' cannot be read: Is a directory."},
      {"a closed standard input", "-", -1, "standard input cannot be read: Bad file descriptor."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    std::string read;
    // A reading that succeeds returns nullopt, which equals no message and fails the row.
    EXPECT_EQ(readInput(row.argument, row.standardInput, 2 * 1024 * 1024, read), row.told);
  }
}

TEST(InputFile, NamesStandardStreamsAndFindsTheFileBehindADescriptor) {
  EXPECT_EQ(shownInput("-"), "standard input");
  EXPECT_EQ(inputPlace("-"), "standard input");
  // Only the bare "-" means standard input; with a directory in front it is a file of that name.
  EXPECT_EQ(shownInput("./-"), "'./-'");
  // The line feed is escaped so that a place in a message stays on one line.
  EXPECT_EQ(inputPlace("a\nb.csv"), "a\\nb.csv");
  EXPECT_FALSE(isStandardStream("./-"));

  TempDir dir;
  const fs::path file = dir / "f";
  writeText(file, "x");
  const int fd = ::open(file.c_str(), O_RDONLY);
  struct stat status {};
  ::fstat(fd, &status);
  // Device and inode together identify a file whatever path it was opened by, so fstat on the same
  // descriptor gives the expected value.
  EXPECT_EQ(regularFileOf(fd), (FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                                              static_cast<std::uint64_t>(status.st_ino)}));
  ::close(fd);
  const FilledPipe pipe("x");
  EXPECT_EQ(regularFileOf(pipe.readEnd()), std::nullopt);
}

}  // namespace
}  // namespace quillmoor::testing
