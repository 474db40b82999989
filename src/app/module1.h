// The editor's shared state and the two procedures through which every byte of the image is
// read and written.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "image/entity_table.h"
#include "image/file_table.h"

namespace quillmoor {

class TextBox;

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

  // Writes the byte that the hex reading of the box's text gives at the position of the file
  // named by RomPath: opens it for writing (never creating or truncating it), writes one byte,
  // closes it. Writes nothing and returns the error when the file cannot be opened for writing,
  // when the position lies past its end (result_out_of_range is not used for that:
  // invalid_argument), or when the reading lies outside 0..255 (result_out_of_range).
  std::error_code PutHexByte(std::int32_t position, const TextBox& box);

  // Why a save cannot write into the image now (missing, not writable, shorter than the
  // table), or nothing when it can.
  std::optional<std::string> imageWriteProblem();
};

}  // namespace quillmoor
