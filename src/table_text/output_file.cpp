/*
 * Opens the destination without cutting it, compares its identity with the image's, and only then
 * empties it, so a refusal leaves the image's bytes as they were. The calls go open, write as
 * often as needed, then close, sharing one descriptor and the quoted name that open stores for the
 * messages. An empty result means success. The destructor closes whatever is still open but
 * reports nothing, so only an explicit close can tell of a late failure.
 */
#include "table_text/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/utf8.h"

namespace quillmoor {

namespace {

// The system's reason for errno's error, as a sentence's end.
std::string reason(int error) { return std::string(std::strerror(error)) + "."; }

}  // namespace

OutputFile::~OutputFile() {
  if (m_fd >= 0) ::close(m_fd);
}

std::optional<std::string> OutputFile::open(const std::string& path, const FileIdentity& image) {
  m_shown = quotedName(path);
  const int fd = restarted([&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666); });
  if (fd < 0) return m_shown + " cannot be opened for writing: " + reason(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    return m_shown + " cannot be examined: " + reason(error);
  }
  // Device and inode also match when the path is a link to the image.
  if (FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)} == image) {
    ::close(fd);
    return m_shown + " is the image itself; nothing was written.";
  }
  // Pipes and terminals cannot be cut, so they skip this step.
  if (S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    return m_shown + " cannot be cut to be written anew: " + reason(error);
  }
  m_fd = fd;
  return std::nullopt;
}

std::optional<std::string> OutputFile::write(std::string_view text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t wrote = restarted([&] { return ::write(m_fd, text.data() + written, text.size() - written); });
    // A write of zero bytes sets no errno and would repeat the loop forever, so it counts as EIO.
    if (wrote <= 0) return m_shown + " could not be written whole: " + reason(wrote < 0 ? errno : EIO);
    written += static_cast<std::size_t>(wrote);
  }
  return std::nullopt;
}

std::optional<std::string> OutputFile::close() {
  const int fd = m_fd;
  // Cleared before the close, so the destructor cannot close the same number again, even after a
  // failure.
  m_fd = -1;
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return m_shown + " could not be written whole: " + reason(errno);
  return std::nullopt;
}

}  // namespace quillmoor
