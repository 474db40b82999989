// Texts are UTF-8; a text box counts and selects by character (code point).
#pragma once

#include <cstddef>
#include <string_view>

namespace quillmoor {

// Number of characters (UTF-8 code points) in the text.
std::size_t characterCount(std::string_view text);
// The byte index in text of the character with the given index (the text's size past the end).
std::size_t characterIndex(std::string_view text, std::size_t character);
// The byte index just past the character that starts at byte `at`.
std::size_t nextCharacter(std::string_view text, std::size_t at);

}  // namespace quillmoor
