/*
 * Settles which names file applies, reads it whole within a size limit and turns its bytes into a
 * table of names indexed by line number from 1. readNamesFile does the file work and words each
 * failure as a message, while parseNamesFile works on bytes alone and reports a broken rule as a
 * type. listedName is separate from that path: it shortens a name for display and leaves the
 * table's own text uncut.
 */
#include "loading/names_file.h"

#include <filesystem>
#include <system_error>

#include "image/file.h"
#include "image/record_layout.h"
#include "text/base_directory.h"
#include "text/decoding.h"
#include "text/utf8.h"

namespace quillmoor {

std::optional<std::string> userNamesDirectory(
    const std::function<std::optional<std::string>(const char* name)>& environment) {
  return userBaseDirectory(environment, "XDG_CONFIG_HOME", ".config", "quillmoor");
}

std::optional<std::string> userNamesFilePath(const NamesFilePlaces& places) {
  if (!places.userDirectory) return std::nullopt;
  return *places.userDirectory + "/" + kNamesFileName;
}

std::string programNamesFilePath(const NamesFilePlaces& places) {
  return places.programDirectory + "/" + kNamesFileName;
}

// The link itself is examined, not its target, so a dangling link at the user's path still counts
// as the user's file and the later read reports it instead of the program's file quietly taking
// over.
std::string namesFilePath(const NamesFilePlaces& places) {
  if (const std::optional<std::string> user = userNamesFilePath(places)) {
    std::error_code error;
    static_cast<void>(std::filesystem::symlink_status(*user, error));
    // Only a path that names nothing leaves the choice to the program's file; a directory that
    // cannot be searched may hold the user's file, and its reading says so.
    if (error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) return *user;
  }
  return programNamesFilePath(places);
}

std::string listedName(const std::string& name) {
  // No more bytes than the characters listed: no more characters either.
  if (name.size() <= kListedNameCharacters) return name;
  // The byte count alone cannot decide: 200 characters of two bytes each take 400 bytes yet fit.
  // With 300 ASCII characters the cut falls at byte 255, inside the name, so 254 characters and
  // the ellipsis are returned, 255 in all.
  const std::size_t cut = characterIndex(name, kListedNameCharacters);
  if (cut >= name.size()) return name;
  return name.substr(0, characterIndex(name, kListedNameCharacters - 1)) + "\xE2\x80\xA6";  // U+2026, the ellipsis
}

std::string decodeNameLine(std::string_view raw) {
  return isValidUtf8(raw) ? std::string(raw) : windows1252ToUtf8(raw);
}

// The views point into the given text, which must outlive them. As an example, "a\r\n\nb" gives
// "a", an empty line and "b", while "a\n" gives just "a", because the loop ends once start reaches
// the end.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // (A loop of its own: find_first_of over a set looks each character up in the set with a call.)
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    lines.push_back(text.substr(start, end - start));
    if (end == text.size()) break;
    // For a CR as the very last byte, compare sees one character only, finds no match and steps by
    // 1, so start never passes the end.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// Exactly 928 lines still pass and fill the table to its last index. Encoding is decided line by
// line, and the length limit is counted in characters after decoding, not in raw bytes.
std::variant<std::vector<std::string>, TooManyNames, NameTooLong> parseNamesFile(std::string_view bytes) {
  const std::string text = textAsUtf8(bytes);
  const std::vector<std::string_view> lines = splitLines(text);
  if (lines.size() > static_cast<std::size_t>(kSpriteNameLines)) return TooManyNames{};
  std::vector<std::string> names(kSpriteNameLines + 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string name = decodeNameLine(lines[i]);
    if (characterCount(name) > kNameMaxCharacters) return NameTooLong{i + 1};
    names[i + 1] = std::move(name);
  }
  return names;
}

std::variant<std::vector<std::string>, std::string> readNamesFile(const std::string& path) {
  File file;
  if (const std::error_code error = file.open(path, File::Access::Read)) {
    return std::string("The sprite-name file " + path + " cannot be read: " + error.message() + ".");
  }
  std::string bytes;
  const std::error_code error = file.readAll(kNamesFileMaxBytes, bytes);
  // Closed before the error is examined, so the file is not held open while the text is parsed.
  file.close();
  // Must precede the general error test, which would otherwise report an oversized file as
  // unreadable without naming the limit of 4 MiB (4194304 bytes).
  if (error == std::errc::file_too_large) {
    return std::string("The sprite-name file " + path + " is larger than " +
                       std::to_string(kNamesFileMaxBytes / (1024 * 1024)) + " MiB (" +
                       std::to_string(kNamesFileMaxBytes) + " bytes), the most it may hold.");
  }
  if (error) return std::string("The sprite-name file " + path + " cannot be read: " + error.message() + ".");
  auto parsed = parseNamesFile(bytes);
  if (std::holds_alternative<TooManyNames>(parsed)) {
    return std::string("The sprite-name file " + path + " has more than " + std::to_string(kSpriteNameLines) +
                       " lines.");
  }
  if (const auto* tooLong = std::get_if<NameTooLong>(&parsed)) {
    return std::string("Line " + std::to_string(tooLong->line) + " of the sprite-name file " + path +
                       " is longer than " + std::to_string(kNameMaxCharacters) +
                       " characters, the most a name may have.");
  }
  return std::move(std::get<std::vector<std::string>>(parsed));
}

}  // namespace quillmoor
