/*
 * Puts a text into a file through one descriptor: open, check against the image, cut, write,
 * close. Since the check looks at the open descriptor and not at the path, the file compared is
 * the file written to. A failure at one step ends the work with a message.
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

std::optional<std::string> writeOutputFile(const std::string& path, std::string_view text, const FileIdentity& image) {
  const std::string shown = quotedName(path);
  int fd = -1;
  do {
    // No O_TRUNC here: it would empty the file before the check below could find that it is the
    // image.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return shown + " cannot be opened for writing: " + reason(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return shown + " cannot be examined: " + reason(error);
  }
  if (FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)} == image) {
    ::close(fd);
    return shown + " is the image itself; nothing was written.";
  }
  if (S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    return shown + " cannot be cut to be written anew: " + reason(error);
  }
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + written, text.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write that takes 0 bytes sets no errno, so EIO gives the reason.
      const int error = wrote < 0 ? errno : EIO;
      ::close(fd);
      return shown + " could not be written whole: " + reason(error);
    }
    written += static_cast<std::size_t>(wrote);
  }
  // Some file systems report a failed write only at close, so its result counts too.
  if (::close(fd) != 0 && errno != EINTR) return shown + " could not be written whole: " + reason(errno);
  return std::nullopt;
}

}  // namespace quillmoor
