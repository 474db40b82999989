#include "text/utf8.h"

#include <algorithm>

namespace quillmoor {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The characters that show as nothing or as a plain space, or that turn the direction of the
// text around them: the spaces other than U+0020, the format characters (zero-width spaces and
// joiners, the byte-order mark, the marks, embeddings, overrides and isolates of direction, the
// invisible operators, the tags), the fillers and the variation selectors. Ranges, inclusive,
// in ascending order.
constexpr std::uint32_t kUnseenCharacters[][2] = {
    {0x00A0, 0x00A0},   {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x115F, 0x1160},
    {0x1680, 0x1680},   {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x2000, 0x200F},   {0x202A, 0x202F},
    {0x205F, 0x2064},   {0x2066, 0x206F},   {0x2800, 0x2800},   {0x3000, 0x3000},   {0x3164, 0x3164},
    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
};

bool isUnseen(std::uint32_t code) {
  if (code < 0xA0) return false;
  for (const auto& range : kUnseenCharacters) {
    if (code < range[0]) return false;
    if (code <= range[1]) return true;
  }
  return false;
}

// The length of the well-formed UTF-8 sequence that starts at byte `at`, with its code point in
// `code` when asked; 0 when the bytes there are no such sequence (a stray continuation byte, a
// cut-off sequence, an overlong form, a surrogate, anything above U+10FFFF).
std::size_t validSequenceLength(std::string_view text, std::size_t at, std::uint32_t* code) {
  // Needs `at` below text.size().
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t extra = 0;
  std::uint32_t value = 0;
  if (lead < 0x80) {
    if (code != nullptr) *code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    // C0 and C1 could only start overlong forms, so they are refused as leads and the check below
    // needs no two-byte case.
    extra = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (at + extra >= text.size()) return 0;  // the sequence is cut off
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 2, 82, 20AC.
    value = (value << 6) | (next & 0x3F);
  }
  // The lead byte alone does not rule these out: E0 80 80 is overlong, ED A0 80 a surrogate, F4 90
  // 80 80 above U+10FFFF.
  if ((extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000) || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  if (code != nullptr) *code = value;
  return extra + 1;
}

}  // namespace

std::size_t characterCount(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

// In "éa", character 1 is at byte 2. A number at or past the count gives text.size().
std::size_t characterIndex(std::string_view text, std::size_t character) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isContinuationByte(text[i])) continue;
    if (seen == character) return i;
    ++seen;
  }
  return text.size();
}

// The first step is taken without a check, so `at` should be below text.size().
std::size_t nextCharacter(std::string_view text, std::size_t at) {
  ++at;
  while (at < text.size() && isContinuationByte(text[at])) ++at;
  return at;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {  // ASCII, most of any text here
      ++i;
      continue;
    }
    const std::size_t length = validSequenceLength(text, i, nullptr);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

namespace {

// The code point's upper-case hex digits, at least four.
std::string hexDigits(std::uint32_t code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const std::uint32_t digit = (code >> shift) & 0xF;
    if (digit != 0 || !digits.empty() || shift < 16) digits.push_back(kHex[digit]);
  }
  return digits;
}

}  // namespace

std::string escapedName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  const auto escapeBytes = [&out, name](std::size_t at, std::size_t count) {
    for (std::size_t k = at; k < at + count; ++k) {
      const auto byte = static_cast<unsigned char>(name[k]);
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  };
  for (std::size_t i = 0; i < name.size();) {
    std::uint32_t code = 0;
    const std::size_t length = validSequenceLength(name, i, &code);
    if (length == 0) {
      escapeBytes(i, 1);
      ++i;
      continue;
    }
    switch (code) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029) {
          escapeBytes(i, length);
        } else if (isUnseen(code)) {
          out += "\\u{";
          out += hexDigits(code);
          out += '}';
        } else {
          out.append(name.substr(i, length));
        }
    }
    i += length;
  }
  return out;
}

std::string quotedName(std::string_view name) { return "'" + escapedName(name) + "'"; }

std::string quotedExcerpt(std::string_view text, std::size_t most) {
  const std::size_t cut = characterIndex(text, most);
  if (cut >= text.size()) return quotedName(text);
  return quotedName(text.substr(0, cut)) + "\xE2\x80\xA6 (" + std::to_string(text.size()) + " bytes)";  // U+2026
}

// Takes the code as given: surrogates and values above U+10FFFF are the caller's to keep out.
// U+00E9 becomes C3 A9: C0 | 3, then 80 | 29.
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

}  // namespace quillmoor
