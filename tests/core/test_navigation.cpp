// Moving to another record: the GoTo dialog and the random pick.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "navigation/form2.h"
#include "navigation/navigation.h"
#include "test_support.h"

namespace quillmoor::testing {
namespace {

// An editor with an image loaded and the GoTo dialog shown through its menu item.
class GoToTest : public ::testing::Test {
 protected:
  // The temporary directory and its image are made once for the suite, and SetUp() only opens the
  // file, so a test that changed nav.sfc would pass the change on to the tests after it.
  static void SetUpTestSuite() {
    shared = new TempDir;
    writeFile(*shared / "nav.sfc", makeImage());
  }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }
  void SetUp() override {
    h.openPath(*shared / "nav.sfc");
    // A fatal check, since the tests go to positions up to 1581 and a shorter list would fail them
    // in less obvious ways.
    ASSERT_EQ(h.form1.Combo1.entries().size(), 1582u);
    h.form1.tools_goto.userChoose();
    // Checked before the pointer is kept, because the tests dereference dialog without looking; a
    // fatal failure in SetUp() keeps the test body from running.
    ASSERT_NE(h.program.form2(), nullptr);
    dialog = h.program.form2();
  }
  static TempDir* shared;
  EditorHarness h;
  Form2* dialog = nullptr;
};
TempDir* GoToTest::shared = nullptr;

TEST_F(GoToTest, TypedTextIsKeptInUpperCaseWithTheCaretAtTheEnd) {
  dialog->Text1.userType("f8b96");
  EXPECT_EQ(dialog->Text1.text(), "F8B96");
  EXPECT_EQ(dialog->Text1.selStart(), 5u);

  dialog->Text1.setText("");
  // One key at a time gives texts of length 1, 2, 3 and 4, so a caret left behind after a single
  // key is caught at that key.
  for (const char* key : {"f", "8", "b", "9"}) {
    dialog->Text1.userType(key);
    EXPECT_EQ(dialog->Text1.selStart(), characterCount(dialog->Text1.text())) << "after " << key;
  }
  EXPECT_EQ(dialog->Text1.text(), "F8B9");

  // The caret stands between 8 and B, so the letter makes F8AB9; plain insertion would leave the
  // caret at 3, just after the A.
  dialog->Text1.setSelStart(2);
  dialog->Text1.userType("a");
  EXPECT_EQ(dialog->Text1.text(), "F8AB9") << "typed in the middle";
  EXPECT_EQ(dialog->Text1.selStart(), 5u) << "the caret goes to the end";

  dialog->Text1.setText("ff493");
  EXPECT_EQ(dialog->Text1.text(), "FF493") << "text set in code is upper-cased too";
  EXPECT_EQ(dialog->Text1.selStart(), 5u);

  dialog->Text1.setText("");
  dialog->Text1.userType("f8b961");
  EXPECT_EQ(dialog->Text1.text(), "F8B96") << "at most five characters";
}

TEST_F(GoToTest, AnExactOffsetShowsItsRecordEmptiesTheTextAndHidesTheDialog) {
  const struct {
    const char* edge;
    std::string typed;
    int record;
  } cases[] = {
      {"first record", "F8B96", 0},
      {"typed in lower case", "f8b96", 0},
      {"last record", "FF493", 1581},
      {"a record in the middle", offsetTextOf(100), 100},
      {"second record, mixed case", "f8Ba7", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    // Starts from a record that no row expects, so a press that moves nothing cannot pass.
    h.show(7);
    // The press in the row before hid the dialog. It also emptied the text, so typing can start
    // without clearing it.
    h.form1.tools_goto.userChoose();
    ASSERT_TRUE(dialog->visible());
    dialog->Text1.userType(c.typed);
    dialog->Command1.userPress();
    EXPECT_TRUE(h.messages.shown.empty());
    EXPECT_EQ(h.form1.Combo1.position(), c.record);
    EXPECT_EQ(h.form1.Text6.text(), offsetTextOf(c.record)) << "the record is shown";
    // The expected number starts again after 900 records, so record 1581 shows 681.
    EXPECT_EQ(h.form1.Text1.text(), std::to_string(c.record % 900));
    EXPECT_EQ(dialog->Text1.text(), "");
    EXPECT_FALSE(dialog->visible());
    EXPECT_EQ(h.program.form2(), dialog) << "hidden, not closed";
  }
}

TEST_F(GoToTest, AnyOtherTextGivesCantFindThatOffsetAndKeepsTheDialog) {
  const struct {
    const char* edge;
    const char* text;
  } cases[] = {
      {"inside record 0", "F8B97"},
      {"empty", ""},
      {"leading zero", "0F8B96"},
      {"a prefix of an offset", "F8B9"},
      {"one record past the table", "FF4A4"},
      {"one record before the table", "F8B85"},
      {"leading blank", " F8B9"},
      {"not hex", "XYZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    h.show(7);
    // Set, not typed, because a refused text stays in the box and typing would add to what the row
    // before left there.
    dialog->Text1.setText(c.text);
    const std::string kept = dialog->Text1.text();
    h.messages.shown.clear();
    dialog->Command1.userPress();
    ASSERT_EQ(h.messages.texts(), std::vector<std::string>{"Can't find that Offset"});
    EXPECT_EQ(h.messages.shown[0].title, "");
    EXPECT_EQ(h.messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(h.messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(dialog->Text1.text(), kept);
    EXPECT_TRUE(dialog->visible());
    EXPECT_EQ(h.form1.Combo1.position(), 7);
    EXPECT_EQ(h.form1.Text6.text(), offsetTextOf(7));
  }
}

TEST(RandomRecord, TakesTheNearestWholeNumberToAMillionTimesTheDrawModuloTheRecordCount) {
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
  for (int i = 0; i <= 100000; ++i) {
    // The last quotient, 100000 / 100001, stays below 1, and neighbouring draws lie about ten
    // apart once scaled by a million.
    const int record = randomRecord(i / 100001.0);
    ASSERT_GE(record, 0);
    ASSERT_LT(record, 1582);
  }
}

TEST_F(GoToTest, RandomOffsetReseedsOnEveryPressAndShowsTheDrawnRecord) {
  h.random.queue = {0.0078125, 0.001581, 0.0, 0.9999995};
  const int expected[] = {1484, 1581, 0, 176};
  for (int press = 0; press < 4; ++press) {
    SCOPED_TRACE(press);
    h.form1.Command1.userPress();
    // Both counters must equal the presses so far, so one press may neither reuse a seed nor
    // consume a second draw from the queue.
    EXPECT_EQ(h.random.seeds, press + 1) << "seeded again before each draw";
    EXPECT_EQ(h.random.draws, press + 1);
    EXPECT_EQ(h.form1.Combo1.position(), expected[press]);
    EXPECT_EQ(h.form1.Text6.text(), offsetTextOf(expected[press]));
  }
  EXPECT_TRUE(h.messages.shown.empty());
}

TEST(ClockRandomSource, DrawsLieInZeroToOne) {
  ClockRandomSource random;
  for (int i = 0; i < 1000; ++i) {
    random.seedFromClock();
    const double r = random.draw();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

}  // namespace
}  // namespace quillmoor::testing
