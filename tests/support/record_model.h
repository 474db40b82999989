// The record layout as the tests know it, written out here on its own and not taken from the
// editor: where each byte lies, how the display shows it and what a save must write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmoor::testing::model {

// Record i starts at offset 1018774 + 17 i; byte +k is at that offset + k - 1.
constexpr std::size_t kTableStart = 1018774;
constexpr int kStride = 17;
constexpr int kRecords = 1582;
constexpr std::size_t kTableEnd = kTableStart + kStride * kRecords;  // one past the last byte
constexpr std::size_t byteAt(int record, int k) {
  return kTableStart + static_cast<std::size_t>(kStride * record + k - 1);
}

std::string upperHex(unsigned value);
std::string twoDigitHex(unsigned value);

// A whole decimal number in lowest..highest: an optional minus sign and one or more digits,
// nothing else.
std::optional<int> decimalIn(const std::string& text, int lowest, int highest);
// One or two hex digits in either case.
std::optional<int> hexPair(const std::string& text);

int typePositionOf(int code);       // 1..3 at 0..2, else -1
int directionPositionOf(int code);  // 0, 4, 2, 6 at 0..3, else -1
constexpr int kDirectionCodes[] = {0, 4, 2, 6};

// What the user has in the main window when pressing "Save it!".
struct Fields {
  std::string sprite, pointer12, pointer11, pointer10, move, item, flag7, flag8, data17, data16, data15;
  int typePosition = -1;
  int directionPosition = -1;
  bool lockOn = true;
};

// What a save of `fields` into `record` must leave in the image: `image` changed in place
// and true when every field it writes is valid, `image` unchanged and false when the save must
// be refused.
bool applySave(std::vector<std::uint8_t>& image, int record, const Fields& fields);

}  // namespace quillmoor::testing::model
