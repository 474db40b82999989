// The hex and decimal text forms, against readings worked out here on their own, and every
// number back through the text it is written as.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "image/texts.h"

using namespace quillmoor;
using fuzzing::require;

namespace {

// Gives -1 for a character that is no hex digit, which ends the run in expectedHexReading; 'b' and
// 'B' both give 11.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The run of hex digits at the start, read on its own: four digits or fewer a 16-bit value,
// more a 32-bit one (its low 32 bits).
std::int32_t expectedHexReading(std::string_view text) {
  // The mask in each step keeps the last eight digits: 123456789 reads as 0x23456789. Leading
  // zeros count as digits, so FFFF is -1 as a 16-bit value but 0FFFF is 65535. No digits at all
  // gives 0.
  std::uint64_t value = 0;
  std::size_t digits = 0;
  while (digits < text.size() && digitValue(text[digits]) >= 0) {
    value = ((value << 4) | static_cast<std::uint64_t>(digitValue(text[digits]))) & 0xFFFFFFFFu;
    ++digits;
  }
  if (digits <= 4) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Takes an optional minus and then decimal digits only; a plus, a space or a minus alone gives
// nothing.
std::optional<std::int32_t> expectedWholeNumber(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stops before the 64-bit value can overflow on a long text. The limit is one above the
    // largest int32 so that -2147483648 gets through; the same digits without the minus are
    // refused after the loop.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL || value < -2147483648LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  require(hexReading(text) == expectedHexReading(text), "hexReading of \"" + std::string(text) + "\"");
  require(wholeNumber(text) == expectedWholeNumber(text), "wholeNumber of \"" + std::string(text) + "\"");
  const bool oneOrTwoDigits = (size == 1 || size == 2) && digitValue(text[0]) >= 0 && digitValue(text.back()) >= 0;
  require(hexByte(text).has_value() == oneOrTwoDigits, "hexByte takes one or two hex digits only");
  if (oneOrTwoDigits) require(*hexByte(text) == static_cast<std::uint8_t>(expectedHexReading(text)), "hexByte value");

  // Numbers from the first bytes, through their texts and back.
  fuzzing::Input input(data, size);
  const std::uint32_t value =
      static_cast<std::uint32_t>(input.word()) | (static_cast<std::uint32_t>(input.word()) << 16);
  const std::string hex = hexText(value);
  require(value != 0 || hex == "0", "hexText of zero");
  require(hex.size() == 1 || hex.front() != '0', "hexText has no leading zero");
  require(hex.find_first_not_of("0123456789ABCDEF") == std::string::npos, "hexText is upper-case hex digits");
  require(hexReading(hex) == expectedHexReading(hex), "hexText reads back");
  // Four digits or fewer read back as signed 16-bit: 0xFFFF is written FFFF and reads as -1, so
  // the value is sign-extended before it is compared. 0x12345 has five digits and is compared as
  // it is.
  require(static_cast<std::uint32_t>(hexReading(hex)) ==
              (hex.size() <= 4 ? static_cast<std::uint32_t>(static_cast<std::int16_t>(value)) : value),
          "hexText reads back as its value");
  const std::uint8_t byte = static_cast<std::uint8_t>(value);
  // 5 needs a leading zero here, as 05, while hexText below gives 5.
  require(hexText2(byte).size() == 2 && hexByte(hexText2(byte)) == byte, "two-digit hex text of a byte reads back");
  require(hexByte(hexText(byte)) == byte, "hex text of a byte reads back");
  // The same bits as a signed number, so negative numbers are tried too: 0xFFFFFFFF is -1.
  const auto number = static_cast<std::int32_t>(value);
  require(decimalText(number) == std::to_string(number), "decimalText");
  require(wholeNumber(decimalText(number)) == number, "decimal text reads back");
  return 0;
}
