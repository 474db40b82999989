/*
 * Reads the loaded image and opens and writes it for a save, through numbered files of one
 * FileTable. Reads use RomFile; a save gets a second number from openForSave, and PutHexByte
 * writes through it. Positions count from 1, so position 1 is file offset 0.
 */
#include "app/module1.h"

#include "editor/window_model.h"
#include "image/texts.h"

namespace quillmoor {

Module1::Module1() : Offsets(kRecordCount), SpriteNames(kSpriteNameLines + 1) {}

std::optional<std::int32_t> Module1::ReadByteSum(std::int32_t position, std::int16_t extra) const {
  if (extra < 0) return std::nullopt;
  std::int32_t sum = 0;
  // Both ends belong to the run: position 10 with extra 2 sums bytes 10, 11 and 12. The 64-bit
  // counter keeps a run near the largest 32-bit position from overflowing.
  for (std::int64_t p = position; p <= static_cast<std::int64_t>(position) + extra; ++p) {
    const std::optional<std::uint8_t> byte = files.getByte(RomFile, p);
    if (!byte) {
      throw ImageReadError("The byte at file offset " + hexText(static_cast<std::uint32_t>(p - 1)) + " of " + RomPath +
                           " cannot be read.");
    }
    sum += *byte;
  }
  return sum;
}

RecordBytes Module1::ReadRecord(std::int32_t offset) const {
  RecordBytes bytes{};
  if (const std::error_code error = files.readBytes(RomFile, bytePosition(offset, 1), bytes)) {
    throw ImageReadError("The record at offset " + hexText(static_cast<std::uint32_t>(offset)) + " of " + RomPath +
                         " cannot be read: " + error.message() + ".");
  }
  return bytes;
}

std::variant<int, std::string> Module1::openForSave() {
  const int number = files.freeFile();
  if (std::error_code error = files.open(number, RomPath, FileTable::Mode::BinaryWrite)) {
    return RomPath + " cannot be opened for writing: " + error.message() + ". Nothing was saved.";
  }
  // Compares the two open files, not their paths, so a file put at RomPath since the load is
  // noticed despite its equal name. An identity that cannot be had counts as a mismatch.
  const std::optional<FileIdentity> written = files.identity(number);
  const std::optional<FileIdentity> loaded = files.identity(RomFile);
  if (!written || !loaded || *written != *loaded) {
    files.close(number);
    return RomPath +
           " is no longer the image that was loaded: it was replaced or moved. Nothing was saved. Load it again.";
  }
  const std::optional<std::int64_t> size = files.length(number);
  if (!size || *size < kMinimumImageSize) {
    files.close(number);
    return RomPath + " is now shorter than the entity table (" + std::to_string(kMinimumImageSize) +
           " bytes). Nothing was saved.";
  }
  return number;
}

std::error_code Module1::PutHexByte(int file, std::int32_t position, const TextBox& box) {
  const std::int32_t value = hexReading(box.text());
  // Must come before the cast, which keeps only the low eight bits: 256 would be written as 0.
  if (value < 0 || value > 255) return std::make_error_code(std::errc::result_out_of_range);
  return files.putByte(file, position, static_cast<std::uint8_t>(value));
}

}  // namespace quillmoor
