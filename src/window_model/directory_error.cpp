/*
 * Builds the message while path is still intact: the base class is initialized before m_path moves
 * from it.
 */
#include "window_model/directory_error.h"

#include "text/utf8.h"

namespace quillmoor {

DirectoryError::DirectoryError(std::string path, std::error_code reason)
    : std::runtime_error("The directory \"" + escapedName(path) + "\" cannot be opened: " + reason.message() + "."),
      m_path(std::move(path)),
      m_reason(reason) {}

}  // namespace quillmoor
