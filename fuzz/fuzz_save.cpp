// The save, with random texts typed into the main window's boxes, random picks of the type and
// direction and the lock either way: afterwards the whole image file is what the record model
// says, byte for byte, and a refused save has shown one message and written nothing.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "fixtures.h"
#include "fuzz_check.h"
#include "fuzz_workspace.h"
#include "image/entity_table.h"
#include "loading/file_system.h"
#include "navigation/navigation.h"
#include "record_model.h"

using namespace quillmoor;
using fuzzing::check;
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

std::vector<std::uint8_t> readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Workspace& work = fuzzing::workspace();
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
  Program program(messages, fileSystem, random, work.programDir.string());
  program.OpenRom(work.romDir.string(), "game.sfc");
  Form1& form1 = program.form1;
  check(form1.Combo1.entries().size() == kRecordCount, "the image loads");
  if (lockOff) form1.tools_saftey.userChoose();
  form1.Combo1.userPick(record);
  int typePosition = model::typePositionOf(original()[model::byteAt(record, 1)]);
  int directionPosition = model::directionPositionOf(original()[model::byteAt(record, 4)]);
  if (typePick >= 0) form1.Combo2.userPick(typePick);
  if (typePick >= 0 && typePick <= 2) typePosition = typePick;
  if (directionPick >= 0) form1.Combo3.userPick(directionPick);
  if (directionPick >= 0 && directionPick <= 3) directionPosition = directionPick;
  check(form1.Combo2.position() == typePosition && form1.Combo3.position() == directionPosition, "the picks");

  // Each box gets what the user types over its whole text; disabled boxes take nothing.
  for (TextBox* box : {&form1.Text1, &form1.Text2, &form1.Text3, &form1.Text4, &form1.Text5, &form1.Text11,
                       &form1.Text16, &form1.Text18, &form1.Text12, &form1.Text13, &form1.Text14, &form1.Text6}) {
    if (input.empty()) break;
    const std::string_view typed = input.until('\n');
    box->setSelStart(0);
    box->setSelLength(box->text().size());
    box->userType(typed);
  }

  const model::Fields fields{form1.Text1.text(),  form1.Text2.text(),
                             form1.Text3.text(),  form1.Text4.text(),
                             form1.Text5.text(),  form1.Text11.text(),
                             form1.Text16.text(), form1.Text18.text(),
                             form1.Text12.text(), form1.Text13.text(),
                             form1.Text14.text(), typePosition,
                             directionPosition,   !lockOff};
  std::vector<std::uint8_t> expected = original();
  const bool valid = model::applySave(expected, record, fields);
  messages.shown.clear();
  form1.Command2.userPress();
  check(messages.shown.size() == (valid ? 0u : 1u),
        valid ? "a valid save shows no message" : "a refused save shows one message");
  check(readWhole(imagePath) == expected, "the image holds exactly what the save must write");
  return 0;
}
