// How a line of the sprite-name file becomes a name.
#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

bool isValidUtf8(std::string_view text);

// The line as UTF-8: unchanged when it is valid UTF-8, otherwise read as Windows-1252.
std::string decodeNameLine(std::string_view raw);

}  // namespace quillmoor
