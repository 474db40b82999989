// The file an export writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "image/file.h"

namespace quillmoor {

// Makes `text` the whole content of the file at path: a new file is created (read and write for
// all, less the umask), an existing regular file is cut and written anew, anything else (a pipe,
// a terminal, /dev/null) is written to. Refuses, changing nothing, when the path leads to the
// file `image` (the image being exported, which must never be written over). Returns nothing
// when all of the text was written, or the message that says why not, naming the file as
// quotedName gives it.
std::optional<std::string> writeOutputFile(const std::string& path, std::string_view text, const FileIdentity& image);

}  // namespace quillmoor
