// The text forms in which the editor shows and reads numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillmoor {

// Upper-case hexadecimal digits without leading zeros; "0" for zero.
std::string hexText(std::uint32_t value);

// hexText with one "0" put in front when it has a single digit ("05", "FF", "100").
std::string hexText2(std::uint32_t value);

// Decimal digits without leading zeros, with a leading minus sign when negative.
std::string decimalText(std::int64_t value);

// Reads the longest run of hexadecimal digits (either case) at the start of the text; an empty
// run reads as 0. A run of one to four digits gives a signed 16-bit value (8000..FFFF read as
// -32768..-1), a longer run a signed 32-bit value (its low 32 bits).
std::int32_t hexReading(std::string_view text);

// The whole number written by the text: an optional minus sign and one or more decimal digits,
// nothing else. Returns nothing for any other text or for a number outside 32-bit range.
std::optional<std::int32_t> wholeNumber(std::string_view text);

// The value of a text of one or two hexadecimal digits in either case, nothing for any other text.
std::optional<std::uint8_t> hexByte(std::string_view text);

// Fills `bytes` from a text of exactly two hexadecimal digits (either case) a byte, nothing
// else; false, with `bytes` holding nothing to rely on, for any other text.
bool hexBytes(std::string_view text, std::span<std::uint8_t> bytes);

}  // namespace quillmoor
