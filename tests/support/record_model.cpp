/*
 * Works out the bytes that a save must leave. applySave parses every text field first and writes
 * only when those that matter are valid, so a refused save has touched nothing. The parsers accept
 * a text only as a whole and return nothing for anything else.
 */
#include "record_model.h"

#include <cstdio>

namespace quillmoor::testing::model {

std::string upperHex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

std::string twoDigitHex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

std::optional<int> decimalIn(const std::string& text, int lowest, int highest) {
  const std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  // Refuses an empty text and a lone minus sign. At most nine characters keep the value at
  // 999999999 or below, which fits an int. Leading zeros pass: "007" gives 7.
  if (i == text.size() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (std::size_t j = i; j < text.size(); ++j) {
    if (text[j] < '0' || text[j] > '9') return std::nullopt;
    value = value * 10 + (text[j] - '0');
  }
  if (i == 1) value = -value;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

std::optional<int> hexPair(const std::string& text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    // "1F" gives 1, then 1 * 16 + 15 = 31.
    value = value * 16 + d;
  }
  return value;
}

int typePositionOf(int code) { return code >= 1 && code <= 3 ? code - 1 : -1; }

int directionPositionOf(int code) {
  for (int position = 0; position < 4; ++position) {
    // The position is the place in the table, not the code's rank: code 4 is at position 1, code 2
    // at position 2.
    if (kDirectionCodes[position] == code) return position;
  }
  return -1;
}

bool applySave(std::vector<std::uint8_t>& image, int record, const Fields& f) {
  // Position 1 is type code 2: its item and flag bytes are written even with the lock on, while
  // the data bytes need the lock off.
  const bool writesItem = f.typePosition == 1 || !f.lockOn;
  const bool writesData = !f.lockOn;
  const auto sprite = decimalIn(f.sprite, -1, 926);
  const auto move = decimalIn(f.move, 0, 255);
  const auto item = decimalIn(f.item, 0, 255);
  const auto p12 = hexPair(f.pointer12), p11 = hexPair(f.pointer11), p10 = hexPair(f.pointer10);
  const auto f7 = hexPair(f.flag7), f8 = hexPair(f.flag8);
  const auto d17 = hexPair(f.data17), d16 = hexPair(f.data16), d15 = hexPair(f.data15);
  // A field that will not be written may hold any text: with the lock on and the type at position
  // 0, a bad item number does not refuse the save.
  const bool valid = sprite && move && p12 && p11 && p10 && (!writesItem || (item && f7 && f8)) &&
                     (!writesData || (d17 && d16 && d15));
  if (!valid) return false;
  const auto put = [&](int k, int value) { image[byteAt(record, k)] = static_cast<std::uint8_t>(value); };
  // 926 (0x39E) is stored as 0x9E, 0x03, and -1 as 0xFF, 0xFF.
  put(2, *sprite & 0xFF);
  put(3, (*sprite >> 8) & 0xFF);
  put(12, *p12);
  put(11, *p11);
  put(10, *p10);
  put(5, *move);
  // A position of -1 means nothing is selected, and the byte in the image stays as it was.
  if (f.directionPosition >= 0) put(4, kDirectionCodes[f.directionPosition]);
  if (f.typePosition >= 0) put(1, f.typePosition + 1);
  if (writesItem) {
    put(14, *item);
    put(7, *f7);
    put(8, *f8);
  }
  if (writesData) {
    put(17, *d17);
    put(16, *d16);
    put(15, *d15);
  }
  return true;
}

}  // namespace quillmoor::testing::model
