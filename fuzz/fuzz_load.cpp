// The whole load, with images of random sizes and table bytes and random names files, after a
// good load: either the new image is listed record by record under its sprites' names, or
// there is one message and the editor is exactly as the good load left it.
#include <string>
#include <vector>

#include "app/program.h"
#include "fixtures.h"
#include "fuzz_check.h"
#include "fuzz_workspace.h"
#include "image/record_layout.h"
#include "loading/names_file.h"
#include "navigation/random_pick.h"
#include "platform/posix_file_system.h"

using namespace quillmoor;
using fuzzing::require;

namespace {

// What a refused load must leave as it was, copied out as values so that the second load cannot
// change them. The defaulted comparison covers each field, so a field added here is compared at
// once; snapshot() fills the fields by position and must keep their order.
struct Snapshot {
  std::string imagePath;
  FileIdentity imageIdentity;
  std::vector<std::string> entries;
  int position;
  std::string offsetBox;
  bool saveEnabled;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Program& program) {
  return {program.image.path(),
          program.image.identity(),
          program.mainWindow.recordSelector.entries(),
          program.mainWindow.recordSelector.position(),
          program.mainWindow.offsetBox.text(),
          program.mainWindow.saveButton.enabled()};
}

// Built on the first call and shared by all runs in the process. It must be at least
// kMinimumImageSize + 4095 bytes long, the largest size drawn below, or the copy's end would lie
// past it.
const std::vector<std::uint8_t>& baseImage() {
  static const std::vector<std::uint8_t> image = testing::makeImage(4096);
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing::EditorFiles& work = fuzzing::workspace();
  fuzzing::Input input(data, size);

  // The image: a size near the table's end or far below it, then a few bytes changed.
  std::size_t imageSize = 0;
  // Remainder 0 gives 0 to 2047 bytes, 1 gives 16 below the minimum to 15 above it, so both sides
  // of the limit are met, and 2 and 3 give the minimum up to 4095 more.
  switch (input.byte() % 4) {
    case 0:
      imageSize = input.word() % 2048;
      break;
    case 1:
      imageSize = static_cast<std::size_t>(kMinimumImageSize) - 16 + input.byte() % 32;
      break;
    default:
      imageSize = static_cast<std::size_t>(kMinimumImageSize) + input.word() % 4096;
  }
  std::vector<std::uint8_t> image(baseImage().begin(), baseImage().begin() + static_cast<std::ptrdiff_t>(imageSize));
  for (int patches = input.byte() % 16; patches > 0; --patches) {
    const int record = input.word() % kRecordCount;
    const int k = 1 + input.byte() % kRecordSize;
    const std::uint8_t value = input.byte();
    // k counts from 1, so k = 1 is the record's first byte. A place past the end of a shortened
    // image is skipped.
    const std::size_t at = static_cast<std::size_t>(recordOffset(record) + k - 1);
    if (at < image.size()) image[at] = value;
  }
  // Taken after the size and the patches, so the names file is whatever bytes they left.
  const std::string_view names = input.rest();

  testing::ScriptedMessages messages;
  PosixFileSystem fileSystem;
  ClockRandomSource random;
  Program program(messages, fileSystem, random, work.programDir.string());
  // The workspace outlives a run and still holds the last run's random names, so a good file is
  // written before the good load.
  testing::writeText(work.namesPath(), testing::namesText(kSpriteNameLines));
  testing::writeFile(work.romDir / "good.sfc", baseImage());
  program.loadImage(work.romDir.string(), "good.sfc");
  require(program.mainWindow.recordSelector.entries().size() == kRecordCount, "the good image loads");
  const Snapshot good = snapshot(program);
  const std::vector<int> openWithTheGoodImage = testing::openDescriptors();
  messages.shown.clear();

  testing::writeText(work.namesPath(), std::string(names));
  testing::writeFile(work.romDir / "fuzzed.sfc", image);
  program.loadImage(work.romDir.string(), "fuzzed.sfc");

  // The two images have different file names, so the path alone tells whether the second load went
  // through.
  if (program.image.path() == good.imagePath) {
    require(messages.shown.size() == 1, "a refused load shows one message");
    require(snapshot(program) == good, "a refused load changes nothing");
    require(testing::openDescriptors() == openWithTheGoodImage, "a refused load leaves no file open but the image's");
    // The size must be the reason told even when the names file is bad as well.
    if (image.size() < static_cast<std::size_t>(kMinimumImageSize)) {
      require(messages.shown[0].text.find("is too short to hold the entity table") != std::string::npos,
              "a short image is named");
    }
    return 0;
  }
  require(program.image.path() == (work.romDir / "fuzzed.sfc").string(), "the loaded path");
  require(image.size() >= static_cast<std::size_t>(kMinimumImageSize), "only an image that holds the table loads");
  const std::vector<std::string>& entries = program.mainWindow.recordSelector.entries();
  require(entries.size() == kRecordCount, "one entry per record");
  for (int record = 0; record < kRecordCount; ++record) {
    const std::size_t at = static_cast<std::size_t>(recordOffset(record));
    // The number is checked before it serves as an index: sprite 5 has its name at index 7.
    const int sprite = spriteNumber(image[at + 1], image[at + 2]);
    require(sprite >= kLowestSprite && sprite <= kHighestSprite, "every listed sprite names a line");
    require(
        entries[static_cast<std::size_t>(record)] == program.loader.spriteNames()[static_cast<std::size_t>(sprite + 2)],
        "each record is listed under its sprite's name");
  }
  require(program.mainWindow.recordSelector.position() == 0 && program.mainWindow.offsetBox.text() == "F8B96",
          "record 0 is shown");
  // Record 0's fourth byte is its direction; 0, 2, 4 and 6 are known. Another value, such as 3 or
  // 8, still loads but costs one message.
  const bool directionKnown = image[static_cast<std::size_t>(kTableOffset) + 3] % 2 == 0 &&
                              image[static_cast<std::size_t>(kTableOffset) + 3] <= 6;
  require(messages.shown.size() == (directionKnown ? 0u : 1u), "a load that goes through shows no message of its own");
  // Only the number of descriptors is compared, since the new image may have been given another
  // one.
  require(testing::openDescriptors().size() == openWithTheGoodImage.size() && program.image.isOpen(),
          "only the new image is open: the good one was closed");
  return 0;
}
