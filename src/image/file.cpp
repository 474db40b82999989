#include "image/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace quillmoor {

namespace {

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

bool endingSignalPending() {
  sigset_t pending;
  sigemptyset(&pending);
  if (sigpending(&pending) != 0) return false;
  for (const int signal : kEndingSignals) {
    if (sigismember(&pending, signal) == 1) return true;
  }
  return false;
}

template <typename Call>
auto File::retried(FileCall kind, std::int64_t offset, Call call) const {
  return restarted([&]() -> decltype(call(std::size_t{})) {
    std::size_t atMost = std::numeric_limits<std::size_t>::max();
    if (m_faults != nullptr && *m_faults) {
      const FileFault fault = (*m_faults)(kind, offset);
      if (fault.error) {
        errno = fault.error.value();
        return -1;
      }
      atMost = fault.writesAtMost;
    }
    return call(atMost);
  });
}

const std::error_category& fileErrorCategory() {
  static const FileErrorCategory category;
  return category;
}

std::error_code make_error_code(FileError error) { return {static_cast<int>(error), fileErrorCategory()}; }

File::File(File&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_access(other.m_access),
      m_identity(std::exchange(other.m_identity, {})),
      m_lengthAtOpen(std::exchange(other.m_lengthAtOpen, 0)),
      m_faults(other.m_faults) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    m_fd = std::exchange(other.m_fd, -1);
    m_access = other.m_access;
    m_identity = std::exchange(other.m_identity, {});
    m_lengthAtOpen = std::exchange(other.m_lengthAtOpen, 0);
    m_faults = other.m_faults;
  }
  return *this;
}

File::~File() { close(); }

void File::close() {
  // Never retried: on Linux the descriptor is gone even when close reports EINTR.
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_identity = {};
  m_lengthAtOpen = 0;
}

std::error_code File::open(const std::string& path, Access access) {
  // Opening a FIFO waits for its other end, and opening a device can do anything: the path's
  // mode is looked at before any open, and the open itself never waits (O_NONBLOCK), in case
  // the path was changed between the two. The flag stays: reads and writes of a regular file
  // never wait for it.
  struct stat info {};
  if (restarted([&] { return ::stat(path.c_str(), &info); }) != 0) return lastError();
  if (const std::error_code refused = refusal(info.st_mode)) return refused;
  // Writing neither creates nor truncates: a byte that is not written keeps its value.
  const int flags = (access == Access::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  const int fd = retried(FileCall::Open, 0, [&](std::size_t) { return ::open(path.c_str(), flags); });
  if (fd < 0) return lastError();
  std::error_code error;
  if (::fstat(fd, &info) != 0) {
    error = lastError();
  } else {
    error = refusal(info.st_mode);
  }
  if (error) {
    ::close(fd);
    return error;
  }
  close();
  m_fd = fd;
  m_access = access;
  m_identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  m_lengthAtOpen = static_cast<std::int64_t>(info.st_size);
  return {};
}

std::error_code File::length(std::int64_t& bytes) const {
  if (m_fd < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  // The end of the file, as a seek finds it: every read and write gives its own offset, so the
  // descriptor's own offset serves nothing else.
  const off_t end = retried(FileCall::Length, 0, [&](std::size_t) { return ::lseek(m_fd, 0, SEEK_END); });
  if (end < 0) return lastError();
  bytes = static_cast<std::int64_t>(end);
  return {};
}

std::error_code File::readAt(std::int64_t offset, std::span<std::uint8_t> bytes) const {
  if (m_fd < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  if (offset < 0) return std::make_error_code(std::errc::invalid_argument);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::int64_t at = offset + static_cast<std::int64_t>(done);
    const ssize_t got = retried(FileCall::Read, at, [&](std::size_t) {
      return ::pread(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at));
    });
    if (got < 0) return lastError();
    if (got == 0) return make_error_code(FileError::EndsBeforeTheBytes);
    done += static_cast<std::size_t>(got);
  }
  return {};
}

std::error_code File::readAll(std::size_t limit, std::string& text) const {
  // A file of the kernel's (/proc/self/mounts) has no end a seek can find: it is read until
  // it ends, from a small buffer that grows.
  std::int64_t size = 0;
  if (length(size)) size = 0;
  if (static_cast<std::uint64_t>(size) > limit) return std::make_error_code(std::errc::file_too_large);
  // One read of the size the file has now; one byte more tells whether it grew past the limit.
  std::string read(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t done = 0;
  while (done < read.size()) {
    const auto at = static_cast<std::int64_t>(done);
    const ssize_t got = retried(FileCall::Read, at, [&](std::size_t) {
      return ::pread(m_fd, read.data() + done, read.size() - done, static_cast<off_t>(at));
    });
    if (got < 0) return lastError();
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    if (done > limit) return std::make_error_code(std::errc::file_too_large);
    if (done == read.size()) read.resize(std::min(read.size() * 2, limit + 1));
  }
  read.resize(done);
  text = std::move(read);
  return {};
}

std::error_code File::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes, std::size_t* written) {
  std::size_t done = 0;
  if (written != nullptr) *written = 0;
  if (m_fd < 0 || m_access != Access::ReadWrite) return std::make_error_code(std::errc::bad_file_descriptor);
  if (offset < 0) return std::make_error_code(std::errc::invalid_argument);
  while (done < bytes.size()) {
    const std::int64_t at = offset + static_cast<std::int64_t>(done);
    const ssize_t wrote = retried(FileCall::Write, at, [&](std::size_t atMost) {
      return ::pwrite(m_fd, bytes.data() + done, std::min(bytes.size() - done, atMost), static_cast<off_t>(at));
    });
    if (wrote < 0) return lastError();
    if (wrote == 0) return std::make_error_code(std::errc::io_error);
    done += static_cast<std::size_t>(wrote);
    if (written != nullptr) *written = done;
  }
  return {};
}

std::error_code File::flush() {
  if (m_fd < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  if (retried(FileCall::Flush, 0, [&](std::size_t) { return ::fsync(m_fd); }) != 0) return lastError();
  return {};
}

}  // namespace quillmoor
