/*
 * Loads in two phases: prepare opens the image, reads its table and the names file and builds the
 * list entries without touching the editor, and only when all of that has worked do load and
 * loadReplacement move the result into the open image and the loader's own lists. load also
 * refills the record selector, while loadReplacement leaves it alone, so the selector can lag
 * behind m_entries until listAgainIfNamesChanged compares the two and brings it up to date.
 */
#include "loading/image_loader.h"

#include <algorithm>
#include <variant>

#include "editor/image_fault_text.h"
#include "editor/main_window.h"
#include "editor/record_display.h"
#include "editor/undo.h"
#include "image/open_image.h"
#include "image/record_layout.h"
#include "loading/names_file.h"
#include "text/utf8.h"
#include "window_model/message_boxes.h"

namespace quillmoor {

namespace {

// What a load has opened and read, before anything of the editor's state is changed; the image
// closes again with it when the load fails.
struct PreparedLoad {
  std::string path;
  File file;
  std::vector<std::string> spriteNames;
  std::vector<std::string> entries;
};

using Failure = std::string;

// The first failure ends it, and the file opened so far goes away with the local objects, so a
// caller that gets a Failure has nothing to undo.
std::variant<PreparedLoad, Failure> prepare(const std::string& namesPath, const std::string& path) {
  // The sprite numbers of every record are checked before anything changes; the table is read
  // in one go for that and not kept.
  auto read = readImageTable(path);
  if (auto* fault = std::get_if<ImageFault>(&read)) return toldOf(*fault, path);
  ImageTable& table = std::get<ImageTable>(read);
  PreparedLoad load;
  load.path = path;
  load.file = std::move(table.file);

  auto names = readNamesFile(namesPath);
  if (auto* failure = std::get_if<Failure>(&names)) return *failure;
  load.spriteNames = std::move(std::get<std::vector<std::string>>(names));

  // This has to come before the entries are built: the loop below indexes the names by sprite
  // number without a bounds check of its own.
  if (std::optional<std::string> unlisted = unlistedSprite(table.bytes, path)) {
    return Failure(*unlisted + " The image was not loaded.");
  }
  load.entries.reserve(kRecordCount);
  for (int record = 0; record < kRecordCount; ++record) {
    const auto at = static_cast<std::size_t>(kRecordSize * record);
    const int sprite = spriteNumber(table.bytes[at + 1], table.bytes[at + 2]);  // bytes +2 and +3
    // Names stand at index 1 to 928, so the lowest sprite, -1, takes index 1 and the highest, 926,
    // takes index 928.
    load.entries.push_back(listedName(load.spriteNames[static_cast<std::size_t>(sprite + 2)]));
  }
  return load;
}

}  // namespace

std::variant<ImageTable, ImageFault> readImageTable(const std::string& path) {
  ImageTable table;
  if (const std::error_code error = table.file.open(path, File::Access::Read)) {
    return ImageFault{ImageFault::Kind::CannotOpen, error};
  }
  // Checked ahead of the read, so a short file is reported as such and not as a read error.
  if (std::optional<ImageFault> tooShort = tooShortForTheTable(table.file.lengthAtOpen())) return *tooShort;
  table.bytes.resize(static_cast<std::size_t>(kTableBytes));
  if (const std::error_code error = table.file.readAt(kTableOffset, table.bytes)) {
    return ImageFault{ImageFault::Kind::CannotReadTable, error};
  }
  return table;
}

// The span must hold all kRecordCount records, since its length is not checked here. The search
// stops at the first bad record, so one message is given however many there are.
std::optional<std::string> unlistedSprite(std::span<const std::uint8_t> table, const std::string& shownName) {
  for (int record = 0; record < kRecordCount; ++record) {
    const auto at = static_cast<std::size_t>(kRecordSize * record);
    const int sprite = spriteNumber(table[at + 1], table[at + 2]);  // bytes +2 and +3
    if (sprite < kLowestSprite || sprite > kHighestSprite) {
      return "The record at offset " + offsetText(record) + " of " + shownName + " has sprite number " +
             std::to_string(sprite) + ", outside " + std::to_string(kLowestSprite) + " to " +
             std::to_string(kHighestSprite) + ".";
    }
  }
  return std::nullopt;
}

ImageLoader::ImageLoader(OpenImage& image, MainWindow& window, MessageBoxes& messages, NamesFilePlaces namesFiles)
    : m_image(image),
      m_window(window),
      m_messages(messages),
      m_namesFiles(std::move(namesFiles)),
      m_spriteNames(kSpriteNameLines + 1) {}

void ImageLoader::load(const std::string& directory, const std::string& fileName) {
  if (fileName.empty()) {
    m_messages.tell("Invalid file!");
    return;
  }
  auto prepared = prepare(namesFilePath(m_namesFiles), directory + "/" + fileName);
  if (auto* failure = std::get_if<Failure>(&prepared)) {
    m_messages.tell(*failure);
    return;
  }
  PreparedLoad& load = std::get<PreparedLoad>(prepared);

  // The first change to the editor's state; whatever can refuse the load has to stay above this
  // line.
  m_image.replace(std::move(load.path), std::move(load.file));
  m_spriteNames = std::move(load.spriteNames);
  // Copied, not moved, because the selector takes the original just below and m_entries must keep
  // the same names for later comparison.
  m_entries = load.entries;
  for (Control* control : m_window.editingControls()) control->setEnabled(true);
  m_window.recordSelector.setEntries(std::move(load.entries));
  m_window.recordSelector.setPosition(0);
  m_messages.announce("Loaded " + escapedName(fileName) + ".");
  // A write of this image that was cut off part way is found now, before anything else.
  checkForCutOffWrites(m_window, m_image, m_messages);
}

}  // namespace quillmoor

namespace quillmoor {

// The names file is chosen and read anew too, so the names can differ even when the records do
// not. The path handed back to the image is prepare's own copy of the image's current one.
std::optional<std::string> ImageLoader::loadReplacement() {
  auto prepared = prepare(namesFilePath(m_namesFiles), m_image.path());
  if (auto* failure = std::get_if<Failure>(&prepared)) return *failure;
  PreparedLoad& load = std::get<PreparedLoad>(prepared);
  m_image.replace(std::move(load.path), std::move(load.file));
  m_spriteNames = std::move(load.spriteNames);
  m_entries = std::move(load.entries);
  return std::nullopt;
}

bool ImageLoader::listAgainIfNamesChanged() {
  if (m_window.recordSelector.entries() == m_entries) return false;
  // Taken before the entries are replaced, so that the same record is shown again; a negative
  // position falls back to record 0.
  const int record = std::max(0, m_window.recordSelector.position());
  m_window.recordSelector.setEntries(m_entries);
  m_window.recordSelector.setPosition(record);
  return true;
}

}  // namespace quillmoor
