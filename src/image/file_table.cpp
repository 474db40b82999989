#include "image/file_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quillmoor {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

constexpr std::size_t kInputChunk = 64 * 1024;

}  // namespace

FileTable::~FileTable() { closeAll(); }

int FileTable::freeFile() const {
  int number = 1;
  while (m_files.count(number) != 0) ++number;
  return number;
}

std::error_code FileTable::open(int number, const std::string& path, Mode mode) {
  if (number < 1 || isOpen(number)) return std::make_error_code(std::errc::bad_file_descriptor);
  // Writing neither creates nor truncates: a byte that is not written keeps its value.
  const int flags = (mode == Mode::BinaryWrite ? O_WRONLY : O_RDONLY) | O_CLOEXEC;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return lastError();
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const std::error_code error = lastError();
    ::close(fd);
    return error;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
  }
  OpenFile file;
  file.fd = fd;
  file.mode = mode;
  m_files.emplace(number, std::move(file));
  return {};
}

bool FileTable::isOpen(int number) const { return m_files.count(number) != 0; }

std::optional<std::int64_t> FileTable::length(int number) const {
  const auto it = m_files.find(number);
  if (it == m_files.end()) return std::nullopt;
  struct stat info {};
  if (::fstat(it->second.fd, &info) != 0) return std::nullopt;
  return static_cast<std::int64_t>(info.st_size);
}

std::optional<std::uint8_t> FileTable::getByte(int number, std::int64_t position) const {
  const auto it = m_files.find(number);
  if (it == m_files.end() || position < 1) return std::nullopt;
  unsigned char byte = 0;
  if (::pread(it->second.fd, &byte, 1, static_cast<off_t>(position - 1)) != 1) return std::nullopt;
  return byte;
}

std::optional<std::vector<std::uint8_t>> FileTable::getBytes(int number, std::int64_t position,
                                                             std::size_t count) const {
  const auto it = m_files.find(number);
  if (it == m_files.end() || position < 1) return std::nullopt;
  std::vector<std::uint8_t> bytes(count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(it->second.fd, bytes.data() + done, count - done,
                                static_cast<off_t>(position - 1 + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

std::error_code FileTable::putByte(int number, std::int64_t position, std::uint8_t byte) {
  const auto it = m_files.find(number);
  if (it == m_files.end() || it->second.mode != Mode::BinaryWrite) {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  const std::optional<std::int64_t> size = length(number);
  if (!size) return lastError();
  if (position < 1 || position > *size) return std::make_error_code(std::errc::invalid_argument);
  const unsigned char value = byte;
  const ssize_t written = ::pwrite(it->second.fd, &value, 1, static_cast<off_t>(position - 1));
  if (written < 0) return lastError();
  if (written != 1) return std::make_error_code(std::errc::io_error);
  return {};
}

bool FileTable::fill(OpenFile& file) {
  if (file.atEnd) return false;
  file.buffer.erase(file.buffer.begin(), file.buffer.begin() + static_cast<std::ptrdiff_t>(file.next));
  file.next = 0;
  const std::size_t had = file.buffer.size();
  file.buffer.resize(had + kInputChunk);
  ssize_t got = 0;
  do {
    got = ::read(file.fd, file.buffer.data() + had, kInputChunk);
  } while (got < 0 && errno == EINTR);
  file.buffer.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
  if (got <= 0) file.atEnd = true;
  return got > 0;
}

std::optional<char> FileTable::peek(OpenFile& file) {
  if (file.next >= file.buffer.size() && !fill(file)) return std::nullopt;
  return file.buffer[file.next];
}

std::optional<std::string> FileTable::lineInput(int number) {
  const auto it = m_files.find(number);
  if (it == m_files.end() || it->second.mode != Mode::Input) return std::nullopt;
  OpenFile& file = it->second;
  if (!peek(file)) return std::nullopt;
  std::string line;
  while (const std::optional<char> c = peek(file)) {
    ++file.next;
    if (*c == '\n') break;
    if (*c == '\r') {
      if (peek(file) == '\n') ++file.next;
      break;
    }
    line.push_back(*c);
  }
  return line;
}

bool FileTable::eof(int number) {
  const auto it = m_files.find(number);
  if (it == m_files.end()) return true;
  return !peek(it->second).has_value();
}

void FileTable::close(int number) {
  const auto it = m_files.find(number);
  if (it == m_files.end()) return;
  ::close(it->second.fd);
  m_files.erase(it);
}

void FileTable::closeAll() {
  for (auto& [number, file] : m_files) ::close(file.fd);
  m_files.clear();
}

}  // namespace quillmoor
