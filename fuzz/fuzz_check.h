// What every fuzz target shares: the bytes of an input, read a piece at a time, and the check
// that stops the run with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fixtures.h"

namespace quillmoor::fuzzing {

using testing::require;

// The input, taken from the front: fixed-size numbers first, whatever is left as text.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  std::uint16_t word() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
  bool empty() const { return m_at >= m_size; }
  // The bytes up to the next `separator` (which is skipped), or to the end.
  std::string_view until(char separator) {
    const std::string_view rest = this->rest();
    const std::size_t end = rest.find(separator);
    const std::string_view piece = rest.substr(0, end);
    m_at += end == std::string_view::npos ? rest.size() : end + 1;
    return piece;
  }
  std::string_view rest() const {
    return m_at < m_size ? std::string_view(reinterpret_cast<const char*>(m_data) + m_at, m_size - m_at)
                         : std::string_view();
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

}  // namespace quillmoor::fuzzing
