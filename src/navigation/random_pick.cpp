#include "navigation/random_pick.h"

#include <chrono>
#include <cmath>

#include "editor/main_window.h"
#include "image/table_geometry.h"
#include "navigation/record_told.h"
#include "window_model/message_boxes.h"

namespace quillmoor {

void ClockRandomSource::seedFromClock() {
  m_state = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

double ClockRandomSource::draw() {
  // splitmix64; the top 53 bits give a double that is always below 1.
  std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

int randomRecord(double draw) {
  // The nearest whole number, a half to the even neighbour: the default rounding of IEEE 754,
  // which nearbyint uses.
  const double n = std::nearbyint(draw * 1000000.0);
  return static_cast<int>(static_cast<std::int64_t>(n) % kRecordCount);
}

void randomPick(MainWindow& window, RandomSource& random, MessageBoxes& messages) {
  random.seedFromClock();
  const int record = randomRecord(random.draw());
  if (record >= static_cast<int>(window.recordSelector.entries().size())) return;
  window.recordSelector.setPosition(record);
  if (showsRecord(window, record)) messages.announce("Picked " + recordAsTold(window, record) + ".");
}

}  // namespace quillmoor
