// The sprite-name file's text, whatever bytes it holds: its lines never hold a line break,
// every name is valid UTF-8 within the length limit and listed as its start when it is long, and
// a refusal names the rule it breaks.
#include <string>
#include <variant>
#include <vector>

#include "fuzz_check.h"
#include "image/record_layout.h"
#include "loading/names_file.h"
#include "text/decoding.h"
#include "text/utf8.h"

using namespace quillmoor;
using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The lines below are views into this text, so it has to stay alive as long as they do.
  const std::string text = textAsUtf8(bytes);
  // Only bytes with a UTF-16 byte order mark, of either byte order, are held to valid UTF-8 at
  // this point.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    require(isValidUtf8(text), "UTF-16 decodes to valid UTF-8");
  }
  const std::vector<std::string_view> lines = splitLines(text);
  std::size_t kept = 0;
  for (const std::string_view line : lines) {
    require(line.find_first_of("\r\n") == std::string_view::npos, "a line holds no line break");
    kept += line.size();
  }
  require(kept <= text.size(), "the lines hold no more than the text");

  // Parsed from the raw bytes, apart from the lines split above, so the two can be checked against
  // each other.
  const auto parsed = parseNamesFile(bytes);
  if (const auto* names = std::get_if<std::vector<std::string>>(&parsed)) {
    require(lines.size() <= static_cast<std::size_t>(kSpriteNameLines), "at most 928 lines are taken");
    require(names->size() == static_cast<std::size_t>(kSpriteNameLines) + 1, "names at index 1..928");
    require(names->front().empty(), "index 0 is unused");
    // Name n belongs to lines[n - 1]. With a file of three lines, names 1 to 3 are those lines
    // decoded and 4 to 928 are empty.
    for (std::size_t n = 1; n < names->size(); ++n) {
      const std::string& name = (*names)[n];
      require(isValidUtf8(name), "every name is valid UTF-8");
      require(characterCount(name) <= kNameMaxCharacters, "no name is longer than the limit");
      require(n <= lines.size() || name.empty(), "names past the last line are empty");
      if (n <= lines.size()) require(name == decodeNameLine(lines[n - 1]), "a name is its line, decoded");
      const std::string listed = listedName(name);
      require(isValidUtf8(listed), "a listed name is valid UTF-8");
      require(characterCount(listed) <= kListedNameCharacters, "a listed name is no longer than the list's limit");
      if (characterCount(name) <= kListedNameCharacters) {
        require(listed == name, "a short name is listed whole");
      } else {
        // The ellipsis is three bytes in UTF-8, so the start is all but the last three. In a text
        // under three bytes the subtraction wraps and substr takes it whole; ends_with then fails.
        const std::string_view start = std::string_view(listed).substr(0, listed.size() - 3);
        require(listed.ends_with("\xE2\x80\xA6") && name.starts_with(start),
                "a long name is listed as its start and an ellipsis");
      }
    }
  } else if (std::holds_alternative<TooManyNames>(parsed)) {
    require(lines.size() > static_cast<std::size_t>(kSpriteNameLines), "too many lines only past 928");
  } else {
    // Counts from 1, and is range-checked before line - 1 is used as an index.
    const std::size_t line = std::get<NameTooLong>(parsed).line;
    require(line >= 1 && line <= lines.size(), "the long line is one of the file's");
    require(characterCount(decodeNameLine(lines[line - 1])) > kNameMaxCharacters, "the named line is too long");
    for (std::size_t n = 1; n < line; ++n) {
      require(characterCount(decodeNameLine(lines[n - 1])) <= kNameMaxCharacters, "it is the first too long");
    }
  }
  return 0;
}
