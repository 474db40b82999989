// The file an export writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "image/file.h"

namespace quillmoor {

// The file at a path, written from its start: a new file is created (read and write for all,
// less the umask), an existing regular file is cut and written anew, anything else (a pipe, a
// terminal, /dev/null) is written to. Each failure is the message that says why, naming the
// file as quotedName gives it. Closed when it goes.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Opens the file at path; refuses, changing nothing, when the path leads to the file `image`
  // (the image being exported, which must never be written over).
  std::optional<std::string> open(const std::string& path, const FileIdentity& image);
  // Writes all of the text after what was written before.
  std::optional<std::string> write(std::string_view text);
  // Closes the file, telling a failure of its last writes that only the close reports.
  std::optional<std::string> close();

 private:
  std::string m_shown;
  int m_fd = -1;
};

}  // namespace quillmoor
