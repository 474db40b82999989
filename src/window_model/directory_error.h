// A directory that the file system could not list.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace quillmoor {

// A directory that could not be listed. what() is a sentence for the user that names the
// directory (as escapedName shows it) and the system's reason.
class DirectoryError : public std::runtime_error {
 public:
  DirectoryError(std::string path, std::error_code reason);
  const std::string& path() const { return m_path; }
  std::error_code reason() const { return m_reason; }

 private:
  std::string m_path;
  std::error_code m_reason;
};

}  // namespace quillmoor
