// Loading an image: the image opened for reading and kept open, the sprite-name file read (the
// user's own, or the one beside the program), the record selector filled with one entry per record and record 0 shown.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "image/file.h"
#include "image/image_fault.h"
#include "loading/names_file.h"

namespace quillmoor {

// An image's entity table as a load reads it.
struct ImageTable {
  File file;                        // the image, open for reading
  std::vector<std::uint8_t> bytes;  // the table's kTableBytes bytes, record 0 first
};

// Opens the image at path for reading and reads its table in one read, with a load's checks:
// the path opens for reading (only a regular file does), the file holds the whole table, and
// the table reads. Returns the table, or the fault (CannotOpen, TooShort, CannotReadTable).
std::variant<ImageTable, ImageFault> readImageTable(const std::string& path);

// The message for the first record of the table whose sprite number no line of the names file
// names (outside -1..926), which a load refuses, naming the image as `shownName`; nothing when
// every record's sprite is listed.
std::optional<std::string> unlistedSprite(std::span<const std::uint8_t> table, const std::string& shownName);

class MainWindow;
class MessageBoxes;
class OpenImage;

class ImageLoader {
 public:
  // namesFiles: where the sprite-name file lies; each load reads namesFilePath(namesFiles).
  ImageLoader(OpenImage& image, MainWindow& window, MessageBoxes& messages, NamesFilePlaces namesFiles);

  // Loads directory + "/" + fileName with the sprite-name file that namesFilePath gives. An
  // empty file name shows "Invalid file!". A load is all or nothing: any failure (the image
  // cannot be read or is not a regular file, is shorter than the table, the names file cannot
  // be used (see readNamesFile), a record's sprite number lies outside -1..926) shows one
  // message naming the cause and the file, and leaves the state, the files and every control as
  // they were. A load that succeeds closes the earlier image, replaces the record selector's
  // entries (each record's name as listedName gives it), enables the editing controls, shows
  // record 0, announces the file loaded ("Loaded game.sfc.") and then looks in the image's
  // journal for a write of it that was cut off part way (checkForCutOffWrites).
  void load(const std::string& directory, const std::string& fileName);

  // Another file now stands at the loaded image's path: it is loaded in the loaded image's
  // place, with the same checks as a load; the record selector and the fields stay as they are.
  // Returns why the file cannot be loaded, changing nothing then, or nothing when it was.
  std::optional<std::string> loadReplacement();

  // When the record selector's entries are not the names of the records of the image loaded
  // now (a replacement lists other sprites), lists them anew and shows the record at the
  // selector's position as a pick shows it, and returns true; otherwise changes nothing.
  bool listAgainIfNamesChanged();

  // The lines of the names file of the last load that went through, at index 1..928; empty
  // texts before the first.
  const std::vector<std::string>& spriteNames() const { return m_spriteNames; }

 private:
  OpenImage& m_image;
  MainWindow& m_window;
  MessageBoxes& m_messages;
  NamesFilePlaces m_namesFiles;
  std::vector<std::string> m_spriteNames;
  std::vector<std::string> m_entries;  // the names of the records of the image loaded last
};

}  // namespace quillmoor
