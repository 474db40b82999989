#include "loading/names_file.h"

#include <cstdint>

#include "image/record_layout.h"
#include "window_model/utf8.h"

namespace quillmoor {

namespace {

void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones keep their C1 code points.
constexpr std::uint16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code points of UTF-16 text in the given byte order; unpaired surrogates and a lone last byte
// become U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool littleEndian) {
  constexpr std::uint32_t kReplacement = 0xFFFD;
  const auto unit = [&](std::size_t at) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<std::uint32_t>(littleEndian ? first | (second << 8) : (first << 8) | second);
  };
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  for (; at + 1 < bytes.size(); at += 2) {
    const std::uint32_t code = unit(at);
    if (code >= 0xD800 && code <= 0xDBFF && at + 3 < bytes.size()) {
      const std::uint32_t low = unit(at + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
        at += 2;
        continue;
      }
    }
    appendUtf8(out, code >= 0xD800 && code <= 0xDFFF ? kReplacement : code);
  }
  if (at < bytes.size()) appendUtf8(out, kReplacement);
  return out;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;  // the sequence is cut off
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

std::string decodeNameLine(std::string_view raw) {
  if (isValidUtf8(raw)) return std::string(raw);
  std::string out;
  for (char ch : raw) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c <= 0x9F) {
      appendUtf8(out, kCp1252High[c - 0x80]);
    } else {
      appendUtf8(out, c);
    }
  }
  return out;
}

std::string textAsUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return utf16ToUtf8(bytes.substr(2), true);
  if (bytes.starts_with("\xFE\xFF")) return utf16ToUtf8(bytes.substr(2), false);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return std::string(bytes);
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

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

std::variant<std::vector<std::string>, std::string> readNamesFile(FileTable& files, const std::string& path) {
  const int number = files.freeFile();
  if (const std::error_code error = files.open(number, path, FileTable::Mode::Input)) {
    return std::string("The sprite-name file " + path + " cannot be read: " + error.message() + ".");
  }
  std::string bytes;
  const std::error_code error = files.readAll(number, kNamesFileMaxBytes, bytes);
  files.close(number);
  if (error == std::errc::file_too_large) {
    return std::string("The sprite-name file " + path + " is larger than " + std::to_string(kNamesFileMaxBytes / 1024) +
                       " KiB (" + std::to_string(kNamesFileMaxBytes) + " bytes), the most it may hold.");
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
