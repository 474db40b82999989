// One open file of the editor's: one descriptor, owned, closed when the File goes. Regular files
// only, and no open ever waits; positioned reads and writes; what file it is (device and inode);
// its length; a flush to the disk. Every call that a signal can interrupt is made again.
#pragma once

#include <signal.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <system_error>

namespace quillmoor {

// Why a file or a read was refused, beside the system's own error numbers.
enum class FileError {
  NotARegularFile = 1,  // a FIFO, a device, a socket: never opened, so nothing can block
  EndsBeforeTheBytes,   // a positioned read runs past the end of the file
};
const std::error_category& fileErrorCategory();
std::error_code make_error_code(FileError error);

// The file an open descriptor stands for, whatever path leads to it now.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The signals that end the program: SIGTERM, SIGINT, SIGHUP and SIGQUIT (see
// platform/ending_signals.h, which blocks them and takes them).
inline constexpr std::array<int, 4> kEndingSignals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Whether one of the ending signals waits, blocked, to be taken by the calling thread or the
// process.
bool endingSignalPending();

// How often an interrupted call is made again before it counts as failed (errno EINTR).
inline constexpr int kInterruptionsAtMost = 100;

// Makes a system call (`call`, which returns a negative result and sets errno when it fails)
// again when a signal interrupts it, at most kInterruptionsAtMost times and never once an
// ending signal is pending; its last result (negative with errno EINTR when it was interrupted
// each time). The program's one retry of an interrupted call.
template <typename Call>
auto restarted(Call call) {
  decltype(call()) result;
  int interruptions = 0;
  for (;;) {
    result = call();
    if (result >= 0 || errno != EINTR) break;
    if (++interruptions > kInterruptionsAtMost || endingSignalPending()) {
      errno = EINTR;
      break;
    }
  }
  return result;
}

// The system calls of a File that a fault can fail.
enum class FileCall { Open, Read, Write, Length, Flush };

// What a fault makes of a call.
struct FileFault {
  FileFault() = default;
  FileFault(std::error_code failure) : error(failure) {}  // NOLINT: a plain error is the usual fault

  // The error that the call gives instead, as the system would give it; cleared: the call goes
  // ahead. EINTR is met as a signal's interruption is: the call is made again.
  std::error_code error;
  // A write that goes ahead writes at most this many bytes, as a short write does (the File
  // then writes the rest in the calls after it).
  std::size_t writesAtMost = std::numeric_limits<std::size_t>::max();
};

// Asked before each such call, with the file offset it reads or writes at (0 for the others).
// The seam through which tests watch a File's calls and fail, shorten, slow or interrupt them.
using FileFaults = std::function<FileFault(FileCall call, std::int64_t offset)>;

class File {
 public:
  enum class Access {
    Read,
    ReadWrite,  // an existing file, read and written in place: never created or truncated
  };

  File() = default;  // no file
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Opens the file at path, closing the one held before only when the open succeeds. Only
  // regular files open, and the open never waits: a directory gives is_a_directory, a FIFO, a
  // device or a socket FileError::NotARegularFile, both found before any open and checked again
  // on the open file. Returns the error, or a cleared code.
  std::error_code open(const std::string& path, Access access);
  bool isOpen() const { return m_fd >= 0; }
  void close();

  // The device and inode of the open file, as they were at the open; zeros when none is open.
  const FileIdentity& identity() const { return m_identity; }
  // The file's length in bytes when it was opened; 0 when none is open.
  std::int64_t lengthAtOpen() const { return m_lengthAtOpen; }

  // The file's length in bytes now; bad_file_descriptor when none is open.
  std::error_code length(std::int64_t& bytes) const;

  // Fills `bytes` from the 0-based offset on. FileError::EndsBeforeTheBytes when the file ends
  // first, the system's error when a read fails; `bytes` then holds nothing to rely on.
  std::error_code readAt(std::int64_t offset, std::span<std::uint8_t> bytes) const;

  // The whole file from its start into `text`. file_too_large, and `text` untouched, when it
  // holds more than `limit` bytes.
  std::error_code readAll(std::size_t limit, std::string& text) const;

  // Writes `bytes` at the 0-based offset of a file opened for writing (ReadWrite), in as many
  // calls as the system takes; the caller keeps the offset inside the file. `written`, when
  // given, is set to how many bytes from the first are written, also when a call fails after
  // others wrote part of them.
  std::error_code writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes, std::size_t* written = nullptr);

  // Flushes what was written to the disk (fsync).
  std::error_code flush();

  // The faults asked before each call from now on (nullptr: none); they must outlive the File.
  // A File moved from another keeps the other's.
  void setFaults(const FileFaults* faults) { m_faults = faults; }

 private:
  // Makes the call, again when a signal interrupts it (restarted), after asking the faults each
  // time; returns its result, -1 with errno set on failure. The call is given the most bytes a
  // fault lets it write.
  template <typename Call>
  auto retried(FileCall kind, std::int64_t offset, Call call) const;

  int m_fd = -1;
  Access m_access = Access::Read;
  FileIdentity m_identity;
  std::int64_t m_lengthAtOpen = 0;
  const FileFaults* m_faults = nullptr;
};

}  // namespace quillmoor

template <>
struct std::is_error_code_enum<quillmoor::FileError> : std::true_type {};
