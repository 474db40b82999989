// The sprite-name file: how its bytes become the names, and the limits it must keep.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillmoor {

inline constexpr const char* kNamesFileName = "outside.txt";
// A names file of 928 names takes a few KiB. These bounds lie far beyond any names file and
// only keep a load of an endless or huge file (a sparse file, a log) short and its memory small.
inline constexpr std::size_t kNamesFileMaxBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kNameMaxCharacters = 64 * 1024;
// A record is listed under at most this many characters of its name: a longer name is listed
// as its first kListedNameCharacters - 1 characters and "…".
inline constexpr std::size_t kListedNameCharacters = 255;

// Where a names file may lie: the user's own directory, looked at first, and the program's.
struct NamesFilePlaces {
  std::string programDirectory;
  std::optional<std::string> userDirectory = std::nullopt;  // none: no user's names file is looked for
};

// The user's directory for a names file, from the environment (`environment(name)` gives a
// variable's value, nothing when it is unset): $XDG_CONFIG_HOME/quillmoor when XDG_CONFIG_HOME
// is an absolute path, otherwise $HOME/.config/quillmoor when HOME is one; otherwise none.
std::optional<std::string> userNamesDirectory(
    const std::function<std::optional<std::string>(const char* name)>& environment);

// The names file of the user's directory, when there is one.
std::optional<std::string> userNamesFilePath(const NamesFilePlaces& places);
// The names file beside the program.
std::string programNamesFilePath(const NamesFilePlaces& places);

// Where the sprite names are read from now: the user's names file when anything stands at its
// path (a file that cannot be read is still the user's, and its reading tells why), otherwise
// the names file beside the program. Looked at anew on each call.
std::string namesFilePath(const NamesFilePlaces& places);

// The text a record is listed under for its name: the name when it has at most
// kListedNameCharacters characters, otherwise its start cut so that it does, with "…".
std::string listedName(const std::string& name);

// The line as UTF-8: unchanged when it is valid UTF-8, otherwise read as Windows-1252.
std::string decodeNameLine(std::string_view raw);

// The lines of the text, each without its ending: a line ends at CR LF, at CR alone and at LF
// alone; a last line without an ending still counts, an empty text has no lines.
std::vector<std::string_view> splitLines(std::string_view text);

// Why a names file's text cannot be used.
struct TooManyNames {};  // more than 928 lines
struct NameTooLong {
  std::size_t line;
};  // 1-based; longer than kNameMaxCharacters (no name is)

// The names of the file's text, its byte-order mark read by textAsUtf8, at index 1..928 (index
// 0 and the entries past the last line empty), each line decoded with decodeNameLine; or why it cannot be used.
std::variant<std::vector<std::string>, TooManyNames, NameTooLong> parseNamesFile(std::string_view bytes);

// The names of the file at path, read whole (and closed again), or the
// message that says why they cannot be had: the file cannot be opened (a FIFO, a device or a
// directory is refused without waiting), is larger than kNamesFileMaxBytes (which no names
// file is), or breaks a rule of parseNamesFile.
std::variant<std::vector<std::string>, std::string> readNamesFile(const std::string& path);

}  // namespace quillmoor
