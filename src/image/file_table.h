// Files opened by number, as the editor uses them: numbers from 1, the lowest free one first;
// binary reading and writing by 1-based position, one byte at a time; text input by line.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quillmoor {

class FileTable {
 public:
  enum class Mode {
    BinaryRead,   // positioned one-byte reads
    BinaryWrite,  // positioned one-byte writes; never creates, truncates or grows the file
    Input,        // line input
  };

  FileTable() = default;
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;
  ~FileTable();

  // The lowest number from 1 up that no open file holds.
  int freeFile() const;

  // Opens the file at path under number, which must be free. Only regular files open: a
  // directory gives EISDIR. Returns the error, or a cleared code on success.
  std::error_code open(int number, const std::string& path, Mode mode);

  bool isOpen(int number) const;

  // The file's length in bytes now, or nothing when number is not open or the length cannot
  // be had.
  std::optional<std::int64_t> length(int number) const;

  // The byte at the 1-based position, or nothing past the end, before position 1 or on error.
  std::optional<std::uint8_t> getByte(int number, std::int64_t position) const;

  // The `count` bytes from the 1-based position on, or nothing when any of them cannot be read.
  std::optional<std::vector<std::uint8_t>> getBytes(int number, std::int64_t position, std::size_t count) const;

  // Writes one byte at the 1-based position of a file open for binary writing. The position
  // must lie inside the file as it is now: a write never makes the file longer (EINVAL).
  std::error_code putByte(int number, std::int64_t position, std::uint8_t byte);

  // The next line of a file open for input, without its ending (CR LF, CR alone or LF alone),
  // or nothing at the end of the file or on a read error.
  std::optional<std::string> lineInput(int number);

  // True when a file open for input has no more bytes to give.
  bool eof(int number);

  void close(int number);
  void closeAll();

 private:
  struct OpenFile {
    int fd = -1;
    Mode mode = Mode::BinaryRead;
    std::vector<char> buffer;  // input read ahead, from index `next`
    std::size_t next = 0;
    bool atEnd = false;
  };

  bool fill(OpenFile& file);  // reads more input; false at the end or on error
  std::optional<char> peek(OpenFile& file);

  std::map<int, OpenFile> m_files;
};

}  // namespace quillmoor
