// Text in other encodings turned into UTF-8: UTF-16 with a byte-order mark, Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

// The text as UTF-8 when it starts with a UTF-16 byte-order mark (little- or big-endian; an
// unpaired surrogate or a lone last byte becomes U+FFFD), without the mark; any other text
// unchanged, a UTF-8 byte-order mark taken off.
std::string textAsUtf8(std::string_view bytes);

// Every byte read as a Windows-1252 character; the five bytes that code page leaves unassigned
// (81, 8D, 8F, 90, 9D) keep their C1 code points.
std::string windows1252ToUtf8(std::string_view bytes);

}  // namespace quillmoor
