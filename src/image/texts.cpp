/*
 * Turns numbers into hexadecimal or decimal text and reads them back. The hexadecimal readers
 * share one digit test, which takes either case, while the text written is upper case. hexReading
 * takes what digits it finds at the start and gives 0 for none; the other readers refuse a text
 * that is not wholly valid. Nothing is kept between calls.
 */
#include "image/texts.h"

#include <algorithm>
#include <charconv>

namespace quillmoor {

namespace {

// The value of a hex digit in either case, or -1.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool isHexDigit(char c) { return digitValue(c) >= 0; }

// The value of a run of one to eight hex digits.
std::uint32_t hexValue(std::string_view digits) {
  // The callers pass only checked digits, at most eight, so the parse can neither fail nor
  // overflow and its result is not looked at.
  std::uint32_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return value;
}

}  // namespace

std::string hexText(std::uint32_t value) {
  // Eight digits hold the largest 32-bit value. to_chars writes no terminating zero, so the string
  // is built from the range up to `end`.
  char digits[8];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, 16);
  std::string out(digits, end);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
  return out;
}

std::string hexText2(std::uint32_t value) {
  std::string out = hexText(value);
  if (out.size() == 1) out.insert(out.begin(), '0');
  return out;
}

std::string decimalText(std::int64_t value) { return std::to_string(value); }

std::int32_t hexReading(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && isHexDigit(text[digits])) ++digits;
  if (digits == 0) return 0;
  // The digit count decides the sign: "FFFF" is 65535 in 16 bits and reads as -1, while "0FFFF",
  // with five digits, reads as 65535.
  if (digits <= 4) return static_cast<std::int16_t>(static_cast<std::uint16_t>(hexValue(text.substr(0, digits))));
  // A longer run keeps its low 32 bits: its last eight digits.
  const std::size_t low = digits > 8 ? digits - 8 : 0;
  return static_cast<std::int32_t>(hexValue(text.substr(low, digits - low)));
}

std::optional<std::int32_t> wholeNumber(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "2147483648" passes the digit check above and is refused here as out of range.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::uint8_t> hexByte(std::string_view text) {
  if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), isHexDigit)) return std::nullopt;
  return static_cast<std::uint8_t>(hexValue(text));
}

bool hexBytes(std::string_view text, std::span<std::uint8_t> bytes) {
  // This also keeps the index 2 * i + 1 below inside the text.
  if (text.size() != 2 * bytes.size()) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = digitValue(text[2 * i]);
    const int low = digitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<std::uint8_t>(16 * high + low);
  }
  return true;
}

}  // namespace quillmoor
