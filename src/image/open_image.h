// The image the editor works on: the file a load opened for reading, kept open until the
// program ends and named by the path it was opened by. Every read goes through that open file;
// a save opens the path once more, for writing, and first checks that it is the same file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "image/file_table.h"
#include "image/table_geometry.h"

namespace quillmoor {

using RecordBytes = std::array<std::uint8_t, kRecordSize>;  // bytes +1..+17 at index 0..16

// Bytes of the open image could not be read (the file has shrunk or gone bad since the load).
// what() is a sentence for the user.
class ImageReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ImageWriter;

class OpenImage {
 public:
  explicit OpenImage(FileTable& files) : m_files(files) {}
  OpenImage(const OpenImage&) = delete;
  OpenImage& operator=(const OpenImage&) = delete;

  bool isOpen() const { return m_file != 0; }
  const std::string& path() const { return m_path; }  // empty before the first load
  int file() const { return m_file; }                 // the number it is open under; 0 for none
  FileTable& files() const { return m_files; }

  // Makes the file that a load opened for reading under `file`, by `path`, the open image, and
  // closes the image open before.
  void replace(std::string path, int file);
  // Closes the image; none is open afterwards.
  void close();

  // The sum of the bytes at positions position..position+extra (one byte when extra is 0).
  // Nothing when extra is negative: no byte is read. Throws ImageReadError when a byte of the
  // run cannot be read.
  std::optional<std::int32_t> readByteSum(std::int32_t position, std::int16_t extra) const;

  // The record's bytes +1..+17 from the record offset on, in one read. Throws ImageReadError,
  // naming the record, the image and the reason, when any of them cannot be read.
  RecordBytes readRecord(std::int32_t offset) const;

  // Opens the image for one save: the path opened for writing once (never creating or
  // truncating it), then confirmed, on that open file, to be the file opened at the load (same
  // device and inode) and to hold the whole table. Returns the writer, or, with nothing
  // opened, the message that says why not and that nothing was saved.
  std::variant<ImageWriter, std::string> openForSave();

 private:
  FileTable& m_files;
  std::string m_path;
  int m_file = 0;
};

// The image open for writing for one save; closed when the writer goes.
class ImageWriter {
 public:
  ImageWriter(FileTable& files, int file) : m_files(&files), m_file(file) {}
  ImageWriter(ImageWriter&& other) noexcept;
  ImageWriter& operator=(ImageWriter&&) = delete;
  ~ImageWriter();

  // Writes the byte that the hex reading of the text gives at the position. Writes nothing and
  // returns the error when the position lies outside the file (invalid_argument) or when the
  // reading lies outside 0..255 (result_out_of_range).
  std::error_code putHexByte(std::int32_t position, std::string_view text);
  // Writes one byte at the position (a byte put back after a failed write).
  std::error_code putByte(std::int32_t position, std::uint8_t byte);
  // Flushes what was written to the disk.
  std::error_code flush();

 private:
  FileTable* m_files;
  int m_file;
};

}  // namespace quillmoor
