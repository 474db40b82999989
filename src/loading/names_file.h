// The sprite-name file: how its bytes become the names, and the limits it must keep.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillmoor {

inline constexpr const char* kNamesFileName = "outside.txt";
// A names file of 928 short names takes a few KiB; these bound the memory and time of a load.
inline constexpr std::size_t kNamesFileMaxBytes = 256 * 1024;
inline constexpr std::size_t kNameMaxCharacters = 255;

// Where the sprite names are read from: the names file beside the program.
std::string namesFilePath(const std::string& programDirectory);

// The line as UTF-8: unchanged when it is valid UTF-8, otherwise read as Windows-1252.
std::string decodeNameLine(std::string_view raw);

// The lines of the text, each without its ending: a line ends at CR LF, at CR alone and at LF
// alone; a last line without an ending still counts, an empty text has no lines.
std::vector<std::string_view> splitLines(std::string_view text);

// Why a names file's text cannot be used.
struct TooManyNames {};  // more than 928 lines
struct NameTooLong {
  std::size_t line;
};  // 1-based; longer than kNameMaxCharacters

// The names of the file's text, its byte-order mark read by textAsUtf8, at index 1..928 (index
// 0 and the entries past the last line empty), each line decoded with decodeNameLine; or why it cannot be used.
std::variant<std::vector<std::string>, TooManyNames, NameTooLong> parseNamesFile(std::string_view bytes);

// The names of the file at path, read whole (and closed again), or the
// message that says why they cannot be had: the file cannot be opened (a FIFO, a device or a
// directory is refused without waiting), is larger than kNamesFileMaxBytes, or breaks a rule
// of parseNamesFile.
std::variant<std::vector<std::string>, std::string> readNamesFile(const std::string& path);

}  // namespace quillmoor
