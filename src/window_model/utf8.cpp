/*
 * Finds characters by skipping continuation bytes, so each remaining byte stands for one code
 * point; nothing is decoded or validated.
 */
#include "window_model/utf8.h"

#include <algorithm>

namespace quillmoor {

namespace {

// Continuation bytes look like 10xxxxxx: in "é" (C3 A9), A9 masks to 0x80 and counts as one, C3
// masks to 0xC0.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t characterCount(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

std::size_t characterIndex(std::string_view text, std::size_t character) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isContinuationByte(text[i])) continue;
    if (seen == character) return i;
    ++seen;
  }
  return text.size();
}

std::size_t nextCharacter(std::string_view text, std::size_t at) {
  ++at;
  while (at < text.size() && isContinuationByte(text[at])) ++at;
  return at;
}

}  // namespace quillmoor
