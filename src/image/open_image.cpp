#include "image/open_image.h"

#include <utility>

#include "image/texts.h"

namespace quillmoor {

void OpenImage::replace(std::string path, int file) {
  if (m_file != 0 && m_file != file) m_files.close(m_file);
  m_path = std::move(path);
  m_file = file;
}

void OpenImage::close() {
  if (m_file != 0) m_files.close(m_file);
  m_file = 0;
}

std::optional<std::int32_t> OpenImage::readByteSum(std::int32_t position, std::int16_t extra) const {
  if (extra < 0) return std::nullopt;
  std::int32_t sum = 0;
  for (std::int64_t p = position; p <= static_cast<std::int64_t>(position) + extra; ++p) {
    const std::optional<std::uint8_t> byte = m_files.getByte(m_file, p);
    if (!byte) {
      throw ImageReadError("The byte at file offset " + hexText(static_cast<std::uint32_t>(p - 1)) + " of " + m_path +
                           " cannot be read.");
    }
    sum += *byte;
  }
  return sum;
}

RecordBytes OpenImage::readRecord(std::int32_t offset) const {
  RecordBytes bytes{};
  if (const std::error_code error = m_files.readBytes(m_file, bytePosition(offset, 1), bytes)) {
    throw ImageReadError("The record at offset " + hexText(static_cast<std::uint32_t>(offset)) + " of " + m_path +
                         " cannot be read: " + error.message() + ".");
  }
  return bytes;
}

std::variant<ImageWriter, std::string> OpenImage::openForSave() {
  const int number = m_files.freeFile();
  if (std::error_code error = m_files.open(number, m_path, FileTable::Mode::BinaryWrite)) {
    return m_path + " cannot be opened for writing: " + error.message() + ". Nothing was saved.";
  }
  ImageWriter writer(m_files, number);
  const std::optional<FileIdentity> written = m_files.identity(number);
  const std::optional<FileIdentity> loaded = m_files.identity(m_file);
  if (!written || !loaded || *written != *loaded) {
    return m_path +
           " is no longer the image that was loaded: it was replaced or moved. Nothing was saved. Load it again.";
  }
  const std::optional<std::int64_t> size = m_files.length(number);
  if (!size || *size < kMinimumImageSize) {
    return m_path + " is now shorter than the entity table (" + std::to_string(kMinimumImageSize) +
           " bytes). Nothing was saved.";
  }
  return writer;
}

ImageWriter::ImageWriter(ImageWriter&& other) noexcept
    : m_files(other.m_files), m_file(std::exchange(other.m_file, 0)) {}

ImageWriter::~ImageWriter() {
  if (m_file != 0) m_files->close(m_file);
}

std::error_code ImageWriter::putHexByte(std::int32_t position, std::string_view text) {
  const std::int32_t value = hexReading(text);
  if (value < 0 || value > 255) return std::make_error_code(std::errc::result_out_of_range);
  return putByte(position, static_cast<std::uint8_t>(value));
}

std::error_code ImageWriter::putByte(std::int32_t position, std::uint8_t byte) {
  return m_files->putByte(m_file, position, byte);
}

std::error_code ImageWriter::flush() { return m_files->sync(m_file); }

}  // namespace quillmoor
