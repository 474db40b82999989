// The image the editor works on: the file a load opened for reading, kept open until the
// program ends and named by the path it was opened by. Every read goes through that open file;
// a save opens the path once more, for writing, and first checks that it is the same file.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <variant>

#include "image/file.h"
#include "image/table_geometry.h"

namespace quillmoor {

// Bytes of the open image could not be read (the file has shrunk or gone bad since the load).
// what() is a sentence for the user.
class ImageReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ImageWriter;

class OpenImage {
 public:
  OpenImage() = default;
  OpenImage(const OpenImage&) = delete;
  OpenImage& operator=(const OpenImage&) = delete;

  bool isOpen() const { return m_file.isOpen(); }
  const std::string& path() const { return m_path; }  // empty before the first load
  // The device and inode of the file opened at the load; zeros when none is open.
  const FileIdentity& identity() const { return m_file.identity(); }

  // Makes the file that a load opened for reading, by `path`, the open image, and closes the
  // image open before.
  void replace(std::string path, File file);
  // Closes the image; none is open afterwards.
  void close();

  // The record's bytes +1..+17 from the record offset on, in one read. Throws ImageReadError,
  // naming the record, the image and the reason, when any of them cannot be read.
  RecordBytes readRecord(std::int32_t offset) const;

  // Opens the image for one save: the path opened for writing once (never creating or
  // truncating it), then confirmed, on that open file, to be the file opened at the load (same
  // device and inode) and to hold the whole table. Returns the writer, or, with nothing
  // opened, the message that says why not and that nothing was saved.
  std::variant<ImageWriter, std::string> openForSave();

  // The faults asked before each call of a save's file (File's seam): the seam through which
  // tests watch a save's writes and fail or interrupt its calls. Empty: none.
  FileFaults saveFaults;

 private:
  std::string m_path;
  File m_file;
};

// The image open for writing for one save; closed when the writer goes.
class ImageWriter {
 public:
  ImageWriter(File file, std::int64_t lengthAtOpen) : m_file(std::move(file)), m_lengthAtOpen(lengthAtOpen) {}

  // The record's bytes +1..+17, read through the writer's own open.
  std::error_code readRecord(std::int32_t offset, RecordBytes& bytes) const;
  // Writes one byte at the 0-based file offset.
  std::error_code putByte(std::int64_t offset, std::uint8_t byte);
  // Flushes what was written to the disk.
  std::error_code flush() { return m_file.flush(); }

  // The file's length when it was opened for the save, and now.
  std::int64_t lengthAtOpen() const { return m_lengthAtOpen; }
  std::error_code length(std::int64_t& bytes) const { return m_file.length(bytes); }
  // Cuts the file to `bytes`.
  std::error_code cut(std::int64_t bytes) { return m_file.cut(bytes); }

 private:
  File m_file;
  std::int64_t m_lengthAtOpen;
};

}  // namespace quillmoor
