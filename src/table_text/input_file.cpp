/*
 * Reads a command's whole input into a string, from standard input or from a path, and holds at
 * most one byte more than the limit. readInput picks the descriptor, lets readAllOf fill the text,
 * and turns a failure into a ready sentence that starts with the name shownInput gives.
 * regularFileOf stands apart: it gives a descriptor's device and inode, so that a caller can tell
 * whether two files are the same one.
 */
#include "table_text/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "text/utf8.h"

namespace quillmoor {

bool isStandardStream(const std::string& argument) { return argument == "-"; }

std::string shownInput(const std::string& argument) {
  return isStandardStream(argument) ? std::string("standard input") : quotedName(argument);
}

std::string inputPlace(const std::string& argument) {
  return isStandardStream(argument) ? std::string("standard input") : escapedName(argument);
}

namespace {

// The MiB figure is a whole-number division, exact only for a limit that is a multiple of 1048576;
// the byte count beside it is exact for any limit.
std::string tooLarge(const std::string& shown, std::size_t limit) {
  return shown + " is larger than " + std::to_string(limit / (1024 * 1024)) + " MiB (" + std::to_string(limit) +
         " bytes), the most that is read of it.";
}

// Reads the descriptor until it ends; false with errno set when a read fails, and `tooLong`
// once it has given more than `limit` bytes.
bool readAllOf(int fd, std::size_t limit, std::string& text, bool& tooLong) {
  tooLong = false;
  text.clear();
  // The size a regular file has now, and one byte more to see its end; a pipe's reads come
  // in pages, into a buffer that doubles.
  struct stat status {};
  std::size_t room = 64 * 1024;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    if (static_cast<std::uint64_t>(status.st_size) > limit) {
      tooLong = true;
      return true;
    }
    room = static_cast<std::size_t>(status.st_size) + 1;
  }
  text.resize(std::min(room, limit + 1));
  std::size_t done = 0;
  for (;;) {
    if (done == text.size()) {
      // With a limit of 16777216 the buffer grows to 16777217 bytes at most. Filling that last
      // byte proves the input too long, while an input of exactly the limit leaves it free and
      // ends at a read of 0.
      if (done > limit) {
        tooLong = true;
        return true;
      }
      text.resize(std::min(text.size() * 2, limit + 1));
    }
    const ssize_t got = restarted([&] { return ::read(fd, text.data() + done, text.size() - done); });
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  text.resize(done);
  return true;
}

}  // namespace

std::optional<std::string> readInput(const std::string& argument, int standardInput, std::size_t limit,
                                     std::string& text) {
  const std::string shown = shownInput(argument);
  const bool standard = isStandardStream(argument);
  const int fd = standard ? standardInput
                          : restarted([&] { return ::open(argument.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
  // No call has set errno for a negative standardInput, so EBADF is named for it.
  if (fd < 0) return shown + " cannot be read: " + std::strerror(standard ? EBADF : errno) + ".";
  bool tooLong = false;
  const bool read = readAllOf(fd, limit, text, tooLong);
  // Kept before close, which may set errno itself.
  const int error = errno;
  if (!standard) ::close(fd);
  if (!read) return shown + " cannot be read: " + std::strerror(error) + ".";
  if (tooLong) return tooLarge(shown, limit);
  return std::nullopt;
}

std::optional<FileIdentity> regularFileOf(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace quillmoor
