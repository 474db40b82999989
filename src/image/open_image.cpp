#include "image/open_image.h"

#include <utility>

#include "image/texts.h"

namespace quillmoor {

void OpenImage::replace(std::string path, File file) {
  m_path = std::move(path);
  m_file = std::move(file);
}

void OpenImage::close() { m_file.close(); }

RecordBytes OpenImage::readRecord(std::int32_t offset) const {
  RecordBytes bytes{};
  if (const std::error_code error = m_file.readAt(byteOffset(offset, 1), bytes)) {
    throw ImageReadError("The record at offset " + hexText(static_cast<std::uint32_t>(offset)) + " of " + m_path +
                         " cannot be read: " + error.message() + ".");
  }
  return bytes;
}

std::variant<ImageWriter, std::string> OpenImage::openForSave() {
  File file;
  file.setFaults(&saveFaults);
  if (const std::error_code error = file.open(m_path, File::Access::ReadWrite)) {
    return m_path + " cannot be opened for writing: " + error.message() + ". Nothing was saved.";
  }
  if (!m_file.isOpen() || file.identity() != m_file.identity()) {
    return m_path +
           " is no longer the image that was loaded: it was replaced or moved. Nothing was saved. Load it again.";
  }
  std::int64_t size = 0;
  if (file.length(size) || size < kMinimumImageSize) {
    return m_path + " is now shorter than the entity table (" + std::to_string(kMinimumImageSize) +
           " bytes). Nothing was saved.";
  }
  return ImageWriter(std::move(file), size);
}

std::error_code ImageWriter::readRecord(std::int32_t offset, RecordBytes& bytes) const {
  return m_file.readAt(byteOffset(offset, 1), bytes);
}

std::error_code ImageWriter::putByte(std::int64_t offset, std::uint8_t byte) {
  return m_file.writeAt(offset, std::span<const std::uint8_t>(&byte, 1));
}

}  // namespace quillmoor
