// The random pick: the record a draw lands on, and Random Offset in the window.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_harness.h"
#include "navigation/random_pick.h"

namespace quillmoor::testing {
namespace {

TEST(RandomRecord, TakesTheNearestWholeNumberToAMillionTimesTheDrawModuloTheRecordCount) {
  // The product is rounded with ties going to the even number, and then taken modulo 1582. So
  // 0.9999995 gives 999999.5, which becomes 1000000, and 1000000 - 632 * 1582 = 176. The draws
  // 0.0078125 and 0.0234375 are exact in binary (1/128 and 3/128), so their products are true
  // ties: 7812.5 goes down to 7812 and 23437.5 up to 23438.
  const struct {
    const char* edge;
    double draw;
    int record;
  } cases[] = {
      {"0 gives 0", 0.0, 0},
      {"0.5 goes to the even 0", 0.0000005, 0},
      {"1.5 goes to the even 2", 0.0000015, 2},
      {"2.5 goes to the even 2", 0.0000025, 2},
      {"7812.5 goes to 7812", 0.0078125, 1484},
      {"23437.5 goes to 23438", 0.0234375, 23438 % 1582},
      {"999999.5 goes to 1000000", 0.9999995, 176},
      {"the largest draw below 1", std::nextafter(1.0, 0.0), 176},
      {"the last record can come up", 0.001581, 1581},
      {"1581.5 goes to 1582, which wraps to 0", 0.0015815, 0},
      {"1582 wraps to 0", 0.001582, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(randomRecord(c.draw), c.record);
  }
}

TEST(RandomRecord, EveryDrawGivesARecordOfTheTable) {
  // Dividing by 100001 makes the draws run from exactly 0 to just below 1, the same half-open
  // range that the clock source keeps.
  for (int i = 0; i <= 100000; ++i) {
    const int record = randomRecord(i / 100001.0);
    ASSERT_GE(record, 0);
    ASSERT_LT(record, 1582);
  }
}

TEST(RandomOffset, ReseedsOnEveryPressAndShowsTheDrawnRecord) {
  EditorHarness h;
  h.loadImage(makeImage());
  // One queued draw is used up by each press, in this order. The first gives 7812 after rounding,
  // and 7812 - 4 * 1582 = 1484.
  h.random.queue = {0.0078125, 0.001581, 0.0, 0.9999995};
  const int expected[] = {1484, 1581, 0, 176};
  for (int press = 0; press < 4; ++press) {
    SCOPED_TRACE(press);
    h.window.randomOffsetButton.userPress();
    EXPECT_EQ(h.random.seeds, press + 1) << "seeded again before each draw";
    EXPECT_EQ(h.random.draws, press + 1);
    EXPECT_EQ(h.window.recordSelector.position(), expected[press]);
    EXPECT_EQ(h.window.offsetBox.text(), offsetTextOf(expected[press]));
    // Record r has sprite number r % 900, listed under line r % 900 + 2.
    EXPECT_EQ(h.messages.announced.back(), "Picked the record at offset " + offsetTextOf(expected[press]) + ": name" +
                                               std::to_string(expected[press] % 900 + 2) + ".");
  }
  EXPECT_TRUE(h.messages.shown.empty());
}

TEST(RandomOffset, AnnouncesARecordWithoutANameByItsOffsetAndNothingForARecordNotShown) {
  // Sprite number n takes its name from line n + 2, so sprite 5 would need a seventh line and the
  // three lines here leave it without a name.
  EditorHarness h(namesText(3));  // lines 1 to 3: sprite numbers -1 to 1 have names
  h.loadImage(makeImage());
  h.random.queue = {0.000005};  // record 5, sprite 5: no name
  h.window.randomOffsetButton.userPress();
  EXPECT_EQ(h.messages.announced.back(), "Picked the record at offset " + offsetTextOf(5) + ".");

  // The first press left an announcement, which must go before the last check can show that the
  // second press made none.
  h.messages.announced.clear();
  // The file is cut on disk after it was loaded, and ends where record 1000 would begin. The draw
  // 0.0012 picks record 1200, which is still in the table but no longer has bytes to read.
  std::filesystem::resize_file(h.imagePath(),
                               static_cast<std::uintmax_t>(recordOffset(1000)));  // cut by another program
  h.random.queue = {0.001200};
  h.window.randomOffsetButton.userPress();
  EXPECT_EQ(h.messages.shown.size(), 1u) << "the record that cannot be read is told";
  EXPECT_TRUE(h.messages.announced.empty());
}

TEST(ClockRandomSource, DrawsLieInZeroToOne) {
  ClockRandomSource random;
  // The seed comes from the real clock, so the drawn values can't be foretold and the test holds
  // them to their range.
  for (int i = 0; i < 1000; ++i) {
    random.seedFromClock();
    const double r = random.draw();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

}  // namespace
}  // namespace quillmoor::testing
