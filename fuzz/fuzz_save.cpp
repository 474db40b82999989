// The save, with random texts typed into the main window's boxes, random picks of the type and
// direction and the lock either way: afterwards the whole image file is what the record model
// says, byte for byte, and a refused save has shown one message and written nothing.
#include <string>
#include <vector>

#include "app/program.h"
#include "fixtures.h"
#include "fuzz_check.h"
#include "fuzz_workspace.h"
#include "image/record_layout.h"
#include "navigation/random_pick.h"
#include "platform/posix_file_system.h"
#include "record_model.h"
#include "text/utf8.h"
#include "typing.h"

using namespace quillmoor;
using fuzzing::require;
namespace model = testing::model;

namespace {

// Records of every type code and direction code the display meets, valid sprites.
const std::vector<std::uint8_t>& original() {
  static const std::vector<std::uint8_t> image = [] {
    std::vector<std::uint8_t> bytes = testing::makeImage(64);
    for (int record = 0; record < kRecordCount; ++record) {
      bytes[model::byteAt(record, 1)] = static_cast<std::uint8_t>(record % 6);        // types 0..5
      bytes[model::byteAt(record, 4)] = static_cast<std::uint8_t>((record / 6) % 9);  // directions 0..8
    }
    return bytes;
  }();
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing::EditorFiles& work = fuzzing::workspace();
  static const bool ready = [&work] {
    testing::writeText(work.namesPath(), testing::namesText(kSpriteNameLines));
    return true;
  }();
  (void)ready;
  const std::filesystem::path imagePath = work.romDir / "game.sfc";
  testing::writeFile(imagePath, original());

  fuzzing::Input input(data, size);
  const int record = input.word() % kRecordCount;
  const bool lockOff = (input.byte() & 1) != 0;
  const int typePick = input.byte() % 5 - 1;       // -1: none; 3: out of range
  const int directionPick = input.byte() % 6 - 1;  // -1: none; 4: out of range

  testing::ScriptedMessages messages;
  PosixFileSystem fileSystem;
  ClockRandomSource random;
  Program program(messages, fileSystem, random, {work.programDir.string()});
  program.loadImage(work.romDir.string(), "game.sfc");
  MainWindow& window = program.mainWindow;
  require(window.recordSelector.entries().size() == kRecordCount, "the image loads");
  if (lockOff) window.safetyLockItem.userChoose();
  window.recordSelector.userPick(record);
  int typePosition = model::typePositionOf(original()[model::byteAt(record, 1)]);
  int directionPosition = model::directionPositionOf(original()[model::byteAt(record, 4)]);
  if (typePick >= 0) window.typeSelector.userPick(typePick);
  if (typePick >= 0 && typePick <= 2) typePosition = typePick;
  if (directionPick >= 0) window.directionSelector.userPick(directionPick);
  if (directionPick >= 0 && directionPick <= 3) directionPosition = directionPick;
  require(window.typeSelector.position() == typePosition && window.directionSelector.position() == directionPosition,
          "the picks");

  // Each box gets what the user types over its whole text; disabled boxes take nothing.
  for (TextBox* box : {&window.spriteNumber, &window.textPointer3, &window.textPointer2, &window.textPointer1,
                       &window.moveNumber, &window.itemNumber, &window.eventFlag1, &window.eventFlag2,
                       &window.itemData3, &window.itemData2, &window.itemData1, &window.offsetBox}) {
    if (input.empty()) break;
    const std::string_view typed = input.until('\n');
    box->setSelStart(0);
    box->setSelLength(characterCount(box->text()));
    testing::typeInto(*box, typed);
  }

  const model::Fields fields{window.spriteNumber.text(), window.textPointer3.text(),
                             window.textPointer2.text(), window.textPointer1.text(),
                             window.moveNumber.text(),   window.itemNumber.text(),
                             window.eventFlag1.text(),   window.eventFlag2.text(),
                             window.itemData3.text(),    window.itemData2.text(),
                             window.itemData1.text(),    typePosition,
                             directionPosition,          !lockOff};
  std::vector<std::uint8_t> expected = original();
  const bool valid = model::applySave(expected, record, fields);
  messages.shown.clear();
  window.saveButton.userPress();
  require(messages.shown.size() == (valid ? 0u : 1u),
          valid ? "a valid save shows no message" : "a refused save shows one message");
  require(testing::readImage(imagePath) == expected, "the image holds exactly what the save must write");
  return 0;
}
