// The whole load, with images of random sizes and table bytes and random names files, after a
// good load: either the new image is listed record by record under its sprites' names, or
// there is one message and the editor is exactly as the good load left it.
#include <string>
#include <vector>

#include "app/program.h"
#include "fixtures.h"
#include "fuzz_check.h"
#include "fuzz_workspace.h"
#include "image/entity_table.h"
#include "loading/file_system.h"
#include "loading/names_file.h"
#include "navigation/navigation.h"

using namespace quillmoor;
using fuzzing::check;

namespace {

struct Snapshot {
  std::string romPath;
  int romFile;
  std::vector<std::string> entries;
  int position;
  std::string offsetBox;
  bool saveEnabled;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Program& program) {
  return {program.module1.RomPath,         program.module1.RomFile,    program.form1.Combo1.entries(),
          program.form1.Combo1.position(), program.form1.Text6.text(), program.form1.Command2.enabled()};
}

int openFiles(const FileTable& files) {
  int open = 0;
  for (int number = 1; number <= 16; ++number) open += files.isOpen(number) ? 1 : 0;
  return open;
}

const std::vector<std::uint8_t>& baseImage() {
  static const std::vector<std::uint8_t> image = testing::makeImage(4096);
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Workspace& work = fuzzing::workspace();
  fuzzing::Input input(data, size);

  // The image: a size near the table's end or far below it, then a few bytes changed.
  std::size_t imageSize = 0;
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
    const std::size_t at = static_cast<std::size_t>(recordOffset(record) + k - 1);
    if (at < image.size()) image[at] = value;
  }
  const std::string_view names = input.rest();

  testing::ScriptedMessages messages;
  PosixFileSystem fileSystem;
  ClockRandomSource random;
  Program program(messages, fileSystem, random, work.programDir.string());
  testing::writeText(work.namesPath(), testing::namesText(kSpriteNameLines));
  testing::writeFile(work.romDir / "good.sfc", baseImage());
  program.OpenRom(work.romDir.string(), "good.sfc");
  check(program.form1.Combo1.entries().size() == kRecordCount, "the good image loads");
  const Snapshot good = snapshot(program);
  messages.shown.clear();

  testing::writeText(work.namesPath(), std::string(names));
  testing::writeFile(work.romDir / "fuzzed.sfc", image);
  program.OpenRom(work.romDir.string(), "fuzzed.sfc");

  if (program.module1.RomPath == good.romPath) {
    check(messages.shown.size() == 1, "a refused load shows one message");
    check(snapshot(program) == good, "a refused load changes nothing");
    check(openFiles(program.module1.files) == 1, "a refused load leaves no file open but the image's");
    if (image.size() < static_cast<std::size_t>(kMinimumImageSize)) {
      check(messages.shown[0].text.find("is too short to be an image") != std::string::npos, "a short image is named");
    }
    return 0;
  }
  check(program.module1.RomPath == (work.romDir / "fuzzed.sfc").string(), "the loaded path");
  check(image.size() >= static_cast<std::size_t>(kMinimumImageSize), "only an image that holds the table loads");
  const std::vector<std::string>& entries = program.form1.Combo1.entries();
  check(entries.size() == kRecordCount, "one entry per record");
  for (int record = 0; record < kRecordCount; ++record) {
    const std::size_t at = static_cast<std::size_t>(recordOffset(record));
    const int sprite = spriteNumber(image[at + 1], image[at + 2]);
    check(sprite >= kLowestSprite && sprite <= kHighestSprite, "every listed sprite names a line");
    check(
        entries[static_cast<std::size_t>(record)] == program.module1.SpriteNames[static_cast<std::size_t>(sprite + 2)],
        "each record is listed under its sprite's name");
  }
  check(program.form1.Combo1.position() == 0 && program.form1.Text6.text() == "F8B96", "record 0 is shown");
  const bool directionKnown = image[static_cast<std::size_t>(kTableOffset) + 3] % 2 == 0 &&
                              image[static_cast<std::size_t>(kTableOffset) + 3] <= 6;
  check(messages.shown.size() == (directionKnown ? 0u : 1u), "a load that goes through shows no message of its own");
  check(openFiles(program.module1.files) == 1 && program.module1.files.isOpen(program.module1.RomFile),
        "only the new image is open");
  return 0;
}
