// "Random Offset": a record drawn at random.
#pragma once

#include <cstdint>

namespace quillmoor {

class MainWindow;
class MessageBoxes;

// Random numbers in [0, 1), seeded again from the clock before each draw.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void seedFromClock() = 0;
  virtual double draw() = 0;
};

// A generator seeded from the system clock.
class ClockRandomSource : public RandomSource {
 public:
  void seedFromClock() override;
  double draw() override;

 private:
  std::uint64_t m_state = 0;
};

// The record a draw r (0 <= r < 1) lands on: the whole number nearest r x 1000000, halves to
// even, taken modulo the number of records.
int randomRecord(double draw);

// The Click of "Random Offset": reseeds, draws and shows the record drawn, and announces it
// with its offset and name ("Picked the record at offset F8E60: Lever (down)."): the button
// keeps the focus, and a listener hears nothing else of the new record.
void randomPick(MainWindow& window, RandomSource& random, MessageBoxes& messages);

}  // namespace quillmoor
