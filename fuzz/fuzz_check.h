// What every fuzz target shares: a check that stops the run with a message, and the bytes of
// an input read a piece at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quillmoor::fuzzing {

// A broken promise: says which and stops, so that libFuzzer (or the replay) reports the input.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

inline void check(bool holds, const std::string& what) {
  if (!holds) fail(what);
}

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
