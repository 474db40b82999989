// The editor's shared state and the two procedures through which every byte of the image is
// read and written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "image/entity_table.h"
#include "image/file_table.h"

namespace quillmoor {

class TextBox;

using RecordBytes = std::array<std::uint8_t, kRecordSize>;  // bytes +1..+17 at index 0..16

// A byte of the open image could not be read (the file has shrunk or gone bad since the load).
class ImageReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Module1 {
  Module1();

  std::string RomPath;                   // full path of the loaded image; empty before the first load
  int RomFile = 0;                       // file number under which the image is open for reading; 0 for none
  std::vector<std::string> Offsets;      // index 0..1581: hex text of each record's offset
  std::vector<std::string> SpriteNames;  // index 1..928: the lines of the sprite-name file
  FileTable files;

  bool imageLoaded() const { return RomFile != 0; }

  // The sum of the bytes at positions position..position+extra (one byte when extra is 0),
  // read from the image open under RomFile. Nothing when extra is negative: no byte is read.
  // Throws ImageReadError when a byte of the run cannot be read.
  std::optional<std::int32_t> ReadByteSum(std::int32_t position, std::int16_t extra) const;

  // The record's bytes +1..+17 (index 0..16) from the record offset on, read through RomFile in
  // one read. Throws ImageReadError, naming the record, the image and the reason, when any of
  // them cannot be read.
  RecordBytes ReadRecord(std::int32_t offset) const;

  // Opens the image for one save: RomPath opened for writing once (never creating or
  // truncating it), then confirmed, on that open file, to be the file opened at the load
  // (same device and inode) and to hold the whole table. Returns the file number to write
  // through, or, with nothing opened, the message that says why not and that nothing was saved.
  std::variant<int, std::string> openForSave();

  // Writes the byte that the hex reading of the box's text gives at the position, through the
  // file open for writing under `file` (see openForSave). Writes nothing and returns the error
  // when the position lies outside the file (invalid_argument) or when the reading lies outside
  // 0..255 (result_out_of_range).
  std::error_code PutHexByte(int file, std::int32_t position, const TextBox& box);
};

}  // namespace quillmoor
