/*
 * Loads an image into the shared state of Module1 and the controls of Form1, through files known
 * by number. prepare opens the image, reads the names and the entity table and checks every
 * record, without touching either object except for the file table it works with. OpenRom then
 * closes the earlier image, takes over the new number and lists, enables the controls and selects
 * record 0. A failure at any step shows one message and leaves the earlier image open.
 */
#include "loading/open_rom.h"

#include <optional>
#include <variant>
#include <vector>

#include "app/module1.h"
#include "editor/form1.h"
#include "editor/message_boxes.h"
#include "image/texts.h"
#include "loading/names_file.h"

namespace quillmoor {

namespace {

// Everything a load has read, before anything of the editor's state is changed.
struct PreparedLoad {
  std::string romPath;
  // Only a number: destroying a PreparedLoad does not close the file, so a failing prepare has to
  // close it itself.
  int romFile = 0;
  std::vector<std::string> offsets;
  std::vector<std::string> spriteNames;
  std::vector<std::string> entries;
};

using Failure = std::string;

std::variant<std::vector<std::string>, Failure> readSpriteNames(FileTable& files, const std::string& path) {
  const int number = files.freeFile();
  if (const std::error_code error = files.open(number, path, FileTable::Mode::Input)) {
    return Failure("The sprite-name file " + path + " cannot be read: " + error.message() + ".");
  }
  std::string bytes;
  const std::error_code error = files.readAll(number, kNamesFileMaxBytes, bytes);
  // Closed straight after the read, so none of the returns below has to do it. The read's error is
  // kept and examined afterwards.
  files.close(number);
  if (error == std::errc::file_too_large) {
    // The limit of 4194304 bytes is shown as 4096 KiB.
    return Failure("The sprite-name file " + path + " is larger than " + std::to_string(kNamesFileMaxBytes / 1024) +
                   " KiB (" + std::to_string(kNamesFileMaxBytes) + " bytes), the most it may hold.");
  }
  if (error) return Failure("The sprite-name file " + path + " cannot be read: " + error.message() + ".");
  auto parsed = parseNamesFile(bytes);
  if (std::holds_alternative<TooManyNames>(parsed)) {
    return Failure("The sprite-name file " + path + " has more than " + std::to_string(kSpriteNameLines) + " lines.");
  }
  if (const auto* tooLong = std::get_if<NameTooLong>(&parsed)) {
    return Failure("Line " + std::to_string(tooLong->line) + " of the sprite-name file " + path + " is longer than " +
                   std::to_string(kNameMaxCharacters) + " characters, the most a name may have.");
  }
  return std::move(std::get<std::vector<std::string>>(parsed));
}

std::variant<PreparedLoad, Failure> prepare(FileTable& files, const std::string& programDirectory,
                                            const std::string& romPath) {
  PreparedLoad load;
  load.romPath = romPath;
  load.romFile = files.freeFile();
  if (const std::error_code error = files.open(load.romFile, romPath, FileTable::Mode::BinaryRead)) {
    // The open failed, so there is nothing to close and this return does not go through fail.
    return Failure(romPath + " cannot be opened for reading: " + error.message() + ".");
  }
  // Once the image is open, each failing return has to pass through here, or its file number would
  // stay in use.
  const auto fail = [&](Failure failure) {
    files.close(load.romFile);
    return failure;
  };
  const std::optional<std::int64_t> size = files.length(load.romFile);
  // A length that cannot be had is treated like a short file and reported as 0 bytes.
  if (!size || *size < kMinimumImageSize) {
    return fail(romPath + " is too short to be an image: it holds " + std::to_string(size.value_or(0)) +
                " bytes, and the entity table needs " + std::to_string(kMinimumImageSize) + ".");
  }

  auto names = readSpriteNames(files, programDirectory + "/" + kNamesFileName);
  if (auto* failure = std::get_if<Failure>(&names)) return fail(*failure);
  load.spriteNames = std::move(std::get<std::vector<std::string>>(names));

  // The sprite numbers of every record are checked before anything changes; the table is read
  // in one go for that and not kept.
  std::vector<std::uint8_t> table(static_cast<std::size_t>(kTableBytes));
  // The + 1 fits file positions counted from 1, where the first byte of the file is 1 and not 0.
  if (const std::error_code error = files.readBytes(load.romFile, kTableOffset + 1, table)) {
    return fail("The entity table of " + romPath + " cannot be read: " + error.message() + ".");
  }
  load.offsets.reserve(kRecordCount);
  load.entries.reserve(kRecordCount);
  for (int record = 0; record < kRecordCount; ++record) {
    // Added before the check, so that load.offsets.back() in the message below is the offset of
    // the record being refused.
    load.offsets.push_back(hexText(static_cast<std::uint32_t>(recordOffset(record))));
    const auto at = static_cast<std::size_t>(kRecordSize * record);
    // The recordbyte numbers count from 1 within a record, so 1 is taken off to index the table,
    // which counts from 0.
    const int sprite = spriteNumber(table[at + recordbyte::kSpriteLow - 1], table[at + recordbyte::kSpriteHigh - 1]);
    // This check also guards the index below: only numbers that have a line in the names file get
    // past it.
    if (sprite < kLowestSprite || sprite > kHighestSprite) {
      return fail("The record at offset " + load.offsets.back() + " of " + romPath + " has sprite number " +
                  std::to_string(sprite) + ", outside " + std::to_string(kLowestSprite) + " to " +
                  std::to_string(kHighestSprite) + ". The image was not loaded.");
    }
    load.entries.push_back(load.spriteNames[static_cast<std::size_t>(sprite + 2)]);
  }
  return load;
}

}  // namespace

// The caller's objects change only after prepare has succeeded; until then an early return leaves
// both Module1's fields and the controls as they were.
void OpenRom(Module1& module1, Form1& form1, MessageBoxes& messages, const std::string& programDirectory,
             const std::string& directory, const std::string& fileName) {
  if (fileName.empty()) {
    messages.tell("Invalid file!");
    return;
  }
  auto prepared = prepare(module1.files, programDirectory, directory + "/" + fileName);
  if (auto* failure = std::get_if<Failure>(&prepared)) {
    messages.tell(*failure);
    return;
  }
  PreparedLoad& load = std::get<PreparedLoad>(prepared);

  // A RomFile of 0 means that no image is open yet. The earlier image is closed only now, so that
  // a refused load leaves it usable.
  if (module1.RomFile != 0) module1.files.close(module1.RomFile);
  module1.RomPath = std::move(load.romPath);
  // Module1 owns the open number from here on, and the next successful load closes it.
  module1.RomFile = load.romFile;
  module1.Offsets = std::move(load.offsets);
  module1.SpriteNames = std::move(load.spriteNames);

  for (Control* control : std::initializer_list<Control*>{
           &form1.Text1, &form1.Text2, &form1.Text3, &form1.Text4, &form1.Text5, &form1.Command2, &form1.Combo1,
           &form1.Combo2, &form1.Combo3, &form1.tools_goto, &form1.tools_saftey, &form1.Command1}) {
    control->setEnabled(true);
  }
  // The list is filled before a position is chosen in it. Both come after Module1's update, so
  // anything that reacts to the selection finds the new image, offsets and names in place.
  form1.Combo1.setEntries(std::move(load.entries));
  form1.Combo1.setPosition(0);
}

}  // namespace quillmoor
