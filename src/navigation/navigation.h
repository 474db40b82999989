// Moving to another record: by the offset typed in the GoTo dialog, or at random.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillmoor {

class Form1;
class Form2;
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

// The Change of the dialog's text box: the text in upper case, the caret at its end.
void keepOffsetUpperCase(Form2& form2);

// "GO TO IT!": the record whose offset text is exactly the dialog's text is shown, the text
// emptied and the dialog hidden; with no match, "Can't find that Offset" and nothing changes.
void goToOffset(Form2& form2, Form1& form1, const std::vector<std::string>& offsets, MessageBoxes& messages);

// "Random Offset": shows a record drawn at random.
void randomPick(Form1& form1, RandomSource& random);

}  // namespace quillmoor
