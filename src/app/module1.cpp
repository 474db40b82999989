#include "app/module1.h"

#include "editor/window_model.h"
#include "image/texts.h"

namespace quillmoor {

Module1::Module1() : Offsets(kRecordCount), SpriteNames(kSpriteNameLines + 1) {}

std::optional<std::int32_t> Module1::ReadByteSum(std::int32_t position, std::int16_t extra) const {
  if (extra < 0) return std::nullopt;
  std::int32_t sum = 0;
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

std::error_code Module1::PutHexByte(std::int32_t position, const TextBox& box) {
  const int number = files.freeFile();
  if (std::error_code error = files.open(number, RomPath, FileTable::Mode::BinaryWrite)) return error;
  const std::int32_t value = hexReading(box.text());
  std::error_code result;
  if (value < 0 || value > 255) {
    result = std::make_error_code(std::errc::result_out_of_range);
  } else {
    result = files.putByte(number, position, static_cast<std::uint8_t>(value));
  }
  files.close(number);
  return result;
}

std::optional<std::string> Module1::imageWriteProblem() {
  const int number = files.freeFile();
  if (std::error_code error = files.open(number, RomPath, FileTable::Mode::BinaryWrite)) {
    return RomPath + " cannot be opened for writing: " + error.message() + ".";
  }
  const std::optional<std::int64_t> size = files.length(number);
  files.close(number);
  if (!size || *size < kMinimumImageSize) {
    return RomPath + " is now shorter than the entity table (" + std::to_string(kMinimumImageSize) + " bytes).";
  }
  return std::nullopt;
}

}  // namespace quillmoor
