// Files opened by number, as the editor uses them: numbers from 1, the lowest free one first;
// binary reading and writing by 1-based position; text input read whole.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <system_error>

namespace quillmoor {

// Why the file table refused a file or a read, beside the system's own error numbers.
enum class FileError {
  NotARegularFile = 1,  // a FIFO, a device, a socket: never opened, so nothing can block
  EndsBeforeTheBytes,   // a positioned read runs past the end of the file
};
const std::error_category& fileErrorCategory();
std::error_code make_error_code(FileError error);

// The file an open number stands for, whatever path leads to it now.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

class FileTable {
 public:
  enum class Mode {
    BinaryRead,   // positioned reads
    BinaryWrite,  // positioned one-byte writes; never creates, truncates or grows the file
    Input,        // text input, read whole
  };

  FileTable() = default;
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;
  ~FileTable();

  // The lowest number from 1 up that no open file holds.
  int freeFile() const;

  // Opens the file at path under number, which must be free. Only regular files open, and the
  // open never waits: a directory gives is_a_directory, a FIFO, device or socket
  // FileError::NotARegularFile, both without opening it. Returns the error, or a cleared code
  // on success.
  std::error_code open(int number, const std::string& path, Mode mode);

  bool isOpen(int number) const;

  // The file's length in bytes now, or nothing when number is not open or the length cannot
  // be had.
  std::optional<std::int64_t> length(int number) const;

  // The device and inode of the open file, or nothing when number is not open.
  std::optional<FileIdentity> identity(int number) const;

  // The byte at the 1-based position, or nothing past the end, before position 1 or on error.
  std::optional<std::uint8_t> getByte(int number, std::int64_t position) const;

  // Fills `bytes` from the 1-based position on. Returns FileError::EndsBeforeTheBytes when the
  // file ends first, the system's error when a read fails, bad_file_descriptor when number is
  // not open; `bytes` then holds nothing that can be relied on.
  std::error_code readBytes(int number, std::int64_t position, std::span<std::uint8_t> bytes) const;

  // The whole of a file open for input, from its start. file_too_large, and nothing read into
  // `text`, when it holds more than `limit` bytes.
  std::error_code readAll(int number, std::size_t limit, std::string& text) const;

  // Writes one byte at the 1-based position of a file open for binary writing. The position
  // must lie inside the file as it is now: a write never makes the file longer (EINVAL).
  std::error_code putByte(int number, std::int64_t position, std::uint8_t byte);

  // Flushes what was written under the number to the disk (fsync).
  std::error_code sync(int number);

  void close(int number);
  void closeAll();

  // Asked before every putByte; an error it returns fails that write, which then writes
  // nothing. Empty: every write goes ahead. The seam through which tests fail the n-th write.
  std::function<std::error_code(std::int64_t position)> writeFault;

 private:
  struct OpenFile {
    int fd = -1;
    Mode mode = Mode::BinaryRead;
  };
  const OpenFile* find(int number) const;

  std::map<int, OpenFile> m_files;
};

}  // namespace quillmoor

template <>
struct std::is_error_code_enum<quillmoor::FileError> : std::true_type {};
