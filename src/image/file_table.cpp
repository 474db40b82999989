/*
 * Gives open files small numbers and reads or writes them by number, one map entry holding each
 * descriptor with its mode. A number is taken by a successful open and stays in use until it is
 * closed; the destructor closes whatever is left. Byte positions count from 1 and become 0-based
 * offsets only at the system call, and as each call carries its own offset, no shared file
 * position has to be kept. Failures come back as error codes or empty optionals.
 */
#include "image/file_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quillmoor {

namespace {

// Must be called straight after the failing call, since a later system call may overwrite errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

class FileErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "quillmoor file"; }
  std::string message(int value) const override {
    switch (static_cast<FileError>(value)) {
      case FileError::NotARegularFile:
        return "it is not a regular file";
      case FileError::EndsBeforeTheBytes:
        return "the file ends before it";
    }
    // Reached when an error code carries a number that is none of the enumerators.
    return "unknown file error";
  }
};

// A directory, or anything else that is not a regular file, is refused by its mode.
std::error_code refusal(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return std::make_error_code(std::errc::is_a_directory);
  return make_error_code(FileError::NotARegularFile);
}

}  // namespace

const std::error_category& fileErrorCategory() {
  // Error categories are compared by address, so every caller must get this same object.
  static const FileErrorCategory category;
  return category;
}

std::error_code make_error_code(FileError error) { return {static_cast<int>(error), fileErrorCategory()}; }

FileTable::~FileTable() { closeAll(); }

// Searches upward from 1 and gives the lowest number not in use: with 1 and 3 open it gives 2.
// Nothing is reserved, so the same number comes back until an open takes it.
int FileTable::freeFile() const {
  int number = 1;
  while (m_files.count(number) != 0) ++number;
  return number;
}

// The pointer leads into m_files and must not be used once close or closeAll has removed the
// entry.
const FileTable::OpenFile* FileTable::find(int number) const {
  const auto it = m_files.find(number);
  return it == m_files.end() ? nullptr : &it->second;
}

std::error_code FileTable::open(int number, const std::string& path, Mode mode) {
  // A number in use is refused rather than reopened, so the emplace at the end always inserts and
  // the new descriptor always has an owner.
  if (number < 1 || isOpen(number)) return std::make_error_code(std::errc::bad_file_descriptor);
  // Opening a FIFO waits for its other end, and opening a device can do anything: the path's
  // mode is looked at before any open, and the open itself never waits (O_NONBLOCK), in case
  // the path was changed between the two.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return lastError();
  if (const std::error_code refused = refusal(info.st_mode)) return refused;
  // Writing neither creates nor truncates: a byte that is not written keeps its value.
  const int flags = (mode == Mode::BinaryWrite ? O_WRONLY : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return lastError();
  std::error_code error;
  // Examines the descriptor instead of the path, so the file judged is the one really opened.
  if (::fstat(fd, &info) != 0) {
    error = lastError();
  } else {
    error = refusal(info.st_mode);
  }
  // A regular file never blocks anyway; the flag is taken off so that nothing later depends on it.
  if (!error) {
    // The flags are read first and written back without O_NONBLOCK, which leaves the other status
    // flags as they were.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) error = lastError();
  }
  // The descriptor is not in the table yet, so it has to be closed here. The error was saved
  // earlier, because close may change errno.
  if (error) {
    ::close(fd);
    return error;
  }
  m_files.emplace(number, OpenFile{fd, mode});
  return {};
}

bool FileTable::isOpen(int number) const { return m_files.count(number) != 0; }

// Asks the system each time, so the result follows a file that grows or shrinks while open.
std::optional<std::int64_t> FileTable::length(int number) const {
  const OpenFile* file = find(number);
  struct stat info {};
  if (file == nullptr || ::fstat(file->fd, &info) != 0) return std::nullopt;
  return static_cast<std::int64_t>(info.st_size);
}

// Device and inode together name the file itself, so two numbers opened through different paths to
// one file give equal identities.
std::optional<FileIdentity> FileTable::identity(int number) const {
  const OpenFile* file = find(number);
  struct stat info {};
  if (file == nullptr || ::fstat(file->fd, &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<std::uint8_t> FileTable::getByte(int number, std::int64_t position) const {
  std::uint8_t byte = 0;
  // A set error code converts to true, so an unknown number, a bad position, the end of the file
  // and a failed read all become nullopt.
  if (readBytes(number, position, std::span<std::uint8_t>(&byte, 1))) return std::nullopt;
  return byte;
}

// Either fills the whole span or returns an error, in which case the first part of the span may
// already be overwritten.
std::error_code FileTable::readBytes(int number, std::int64_t position, std::span<std::uint8_t> bytes) const {
  const OpenFile* file = find(number);
  if (file == nullptr) return std::make_error_code(std::errc::bad_file_descriptor);
  if (position < 1) return std::make_error_code(std::errc::invalid_argument);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped. For 10
    // bytes at position 5, a first read of 4 from offset 4 is followed by one of 6 from offset 8.
    const ssize_t got = ::pread(file->fd, bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(position - 1 + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return lastError();
    if (got == 0) return make_error_code(FileError::EndsBeforeTheBytes);
    done += static_cast<std::size_t>(got);
  }
  return {};
}

std::error_code FileTable::readAll(int number, std::size_t limit, std::string& text) const {
  const OpenFile* file = find(number);
  if (file == nullptr || file->mode != Mode::Input) return std::make_error_code(std::errc::bad_file_descriptor);
  const std::optional<std::int64_t> size = length(number);
  // The number is known to be open, so only a failed fstat gets here and errno still holds its
  // error.
  if (!size) return lastError();
  if (static_cast<std::uint64_t>(*size) > limit) return std::make_error_code(std::errc::file_too_large);
  // One read of the size the file has now; one byte more tells whether it grew past the limit.
  std::string read(static_cast<std::size_t>(*size) + 1, '\0');
  std::size_t done = 0;
  while (done < read.size()) {
    const ssize_t got = ::pread(file->fd, read.data() + done, read.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return lastError();
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    if (done > limit) return std::make_error_code(std::errc::file_too_large);
    // The file grew while being read. The buffer doubles but stops one byte past the limit: with a
    // limit of 10 and a first size of 4 it goes 5, 10, 11, and an eleventh byte then fails the
    // check above.
    if (done == read.size()) read.resize(std::min(read.size() * 2, limit + 1));
  }
  // Cuts off the unused tail. Only now is the caller's text replaced, so a failure leaves it as it
  // was.
  read.resize(done);
  text = std::move(read);
  return {};
}

std::error_code FileTable::putByte(int number, std::int64_t position, std::uint8_t byte) {
  const OpenFile* file = find(number);
  if (file == nullptr || file->mode != Mode::BinaryWrite) return std::make_error_code(std::errc::bad_file_descriptor);
  const std::optional<std::int64_t> size = length(number);
  if (!size) return lastError();
  // Only bytes that already exist can be written, so the file never grows: with a size of 100,
  // position 100 is accepted and 101 refused.
  if (position < 1 || position > *size) return std::make_error_code(std::errc::invalid_argument);
  // Asked after every check and before the write, with the 1-based position; an error from it is
  // returned with the file untouched.
  if (writeFault) {
    if (const std::error_code fault = writeFault(position)) return fault;
  }
  const unsigned char value = byte;
  ssize_t written = 0;
  do {
    written = ::pwrite(file->fd, &value, 1, static_cast<off_t>(position - 1));
  } while (written < 0 && errno == EINTR);
  if (written < 0) return lastError();
  if (written != 1) return std::make_error_code(std::errc::io_error);
  return {};
}

// putByte only hands its byte to the system; fsync waits until the file's data has been passed on
// to the disk.
std::error_code FileTable::sync(int number) {
  const OpenFile* file = find(number);
  if (file == nullptr) return std::make_error_code(std::errc::bad_file_descriptor);
  if (::fsync(file->fd) != 0) return lastError();
  return {};
}

void FileTable::close(int number) {
  const auto it = m_files.find(number);
  // Closing a number that is not open does nothing; a closed one can be given out again by
  // freeFile.
  if (it == m_files.end()) return;
  ::close(it->second.fd);
  m_files.erase(it);
}

void FileTable::closeAll() {
  for (auto& [number, file] : m_files) ::close(file.fd);
  // Emptying the map keeps a second call, such as the destructor's, from closing the same
  // descriptors again.
  m_files.clear();
}

}  // namespace quillmoor
