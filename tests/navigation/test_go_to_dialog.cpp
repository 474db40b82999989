// The GoTo dialog: the offset kept in upper case, and the search.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_harness.h"
#include "navigation/go_to_dialog.h"
#include "text/utf8.h"
#include "typing.h"

namespace quillmoor::testing {
namespace {

// Drives the GoTo dialog as a user would, choosing the menu item, typing an offset and pressing
// the button, then checks the dialog, the main window and the recorded messages. The tests after
// this first one share a fixture that loads an image of 1582 records and opens the dialog before
// each of them. A search that succeeds empties and hides the dialog, so the loops over found
// records choose the menu item again each time round; one that finds nothing leaves the dialog
// open with its text.
TEST(GoToDialogScreenReader, IsADialogWhoseBoxIsNamedAndLabelledByItsCaption) {
  const GoToDialog dialog;
  EXPECT_TRUE(dialog.isDialog);
  expectModelReads(dialog, goToDialogReadings());  // the box's description says what the 0x beside it shows
}

// An editor with an image loaded and the GoTo dialog shown through its menu item.
class GoToTest : public ::testing::Test {
 protected:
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
    // A fatal failure here keeps the test body from running, so no test goes on with a wrong table
    // or a null dialog.
    ASSERT_EQ(h.window.recordSelector.entries().size(), 1582u);
    h.window.goToItem.userChoose();
    ASSERT_NE(h.program.goToDialog(), nullptr);
    dialog = h.program.goToDialog();
  }
  // One image file serves the whole suite, so a test that alters its file needs an image of its
  // own.
  static TempDir* shared;
  EditorHarness h;
  // Not owned: the program holds the dialog, and the pointer stays good across searches because a
  // found offset hides the dialog without destroying it.
  GoToDialog* dialog = nullptr;
};
TempDir* GoToTest::shared = nullptr;

TEST_F(GoToTest, TypedTextIsKeptInUpperCaseWithTheCaretAtTheEnd) {
  typeInto(dialog->offsetText, "f8b96");
  EXPECT_EQ(dialog->offsetText.text(), "F8B96");
  EXPECT_EQ(dialog->offsetText.selStart(), 5u);

  dialog->offsetText.setText("");
  // One key at a time, since upper-casing rewrites the text and a caret left behind would put the
  // next character in the wrong place.
  for (const char* key : {"f", "8", "b", "9"}) {
    typeInto(dialog->offsetText, key);
    EXPECT_EQ(dialog->offsetText.selStart(), characterCount(dialog->offsetText.text())) << "after " << key;
  }
  EXPECT_EQ(dialog->offsetText.text(), "F8B9");

  // Four characters leave room for a fifth: "a" at position 2 of F8B9 gives F8AB9.
  dialog->offsetText.setSelStart(2);
  typeInto(dialog->offsetText, "a");
  EXPECT_EQ(dialog->offsetText.text(), "F8AB9") << "typed in the middle";
  EXPECT_EQ(dialog->offsetText.selStart(), 5u) << "the caret goes to the end";

  dialog->offsetText.setText("ff493");
  EXPECT_EQ(dialog->offsetText.text(), "FF493") << "text set in code is upper-cased too";
  EXPECT_EQ(dialog->offsetText.selStart(), 5u);

  dialog->offsetText.setText("");
  typeInto(dialog->offsetText, "f8b961");
  EXPECT_EQ(dialog->offsetText.text(), "F8B96") << "at most five characters";
}

TEST_F(GoToTest, AnExactOffsetShowsItsRecordEmptiesTheTextAndHidesTheDialog) {
  // Records lie 0x11 bytes apart: record 1 is at F8B96 + 11 = F8BA7, and record 1581 at F8B96 +
  // 68FD = FF493.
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
    // Record 7 is no case's target, so a search that moved nothing would fail the position check.
    h.show(7);
    h.window.goToItem.userChoose();
    ASSERT_TRUE(dialog->visible());
    typeInto(dialog->offsetText, c.typed);
    dialog->goButton.userPress();
    EXPECT_TRUE(h.messages.shown.empty());
    EXPECT_EQ(h.window.recordSelector.position(), c.record);
    EXPECT_EQ(h.window.offsetBox.text(), offsetTextOf(c.record)) << "the record is shown";
    EXPECT_EQ(h.window.spriteNumber.text(), std::to_string(c.record % 900));
    EXPECT_EQ(dialog->offsetText.text(), "");
    EXPECT_FALSE(dialog->visible());
    EXPECT_EQ(h.program.goToDialog(), dialog) << "hidden, not closed";
  }
}

TEST_F(GoToTest, TheRecordReachedIsAnnouncedAndTheMainWindowComesToTheFront) {
  h.show(7);
  h.window.focusSeen(&h.window.recordSelector);
  for (const int record : {0, 100, 1581}) {
    SCOPED_TRACE(record);
    // Hidden first, so that being visible afterwards can come only from the search.
    h.window.hide();
    h.window.goToItem.userChoose();
    h.messages.announced.clear();
    typeInto(dialog->offsetText, offsetTextOf(record));
    dialog->goButton.userPress();
    EXPECT_EQ(h.messages.announced, std::vector<std::string>{"Went to the record at offset " + offsetTextOf(record) +
                                                             ": name" + std::to_string(record % 900 + 2) + "."});
    EXPECT_TRUE(h.window.visible());
    EXPECT_EQ(h.window.focused(), &h.window.recordSelector) << "the focus stays where it was";
  }

  // Not found: told in a box, nothing announced. A record that cannot be read: told, not
  // announced.
  h.window.goToItem.userChoose();
  h.messages.announced.clear();
  typeInto(dialog->offsetText, "F8B97");
  dialog->goButton.userPress();
  EXPECT_TRUE(h.messages.announced.empty());
  EditorHarness cut;
  cut.loadImage(makeImage());
  // The selector still lists record 1200 from the load, so its offset is found, but its bytes now
  // lie past the end of the file.
  std::filesystem::resize_file(cut.imagePath(), static_cast<std::uintmax_t>(recordOffset(1000)));  // by another program
  cut.window.goToItem.userChoose();
  cut.messages.announced.clear();
  typeInto(cut.program.goToDialog()->offsetText, offsetTextOf(1200));
  cut.program.goToDialog()->goButton.userPress();
  EXPECT_EQ(cut.messages.shown.size(), 1u);
  EXPECT_TRUE(cut.messages.announced.empty());
}

TEST_F(GoToTest, AnyOtherTextGivesCantFindThatOffsetAndKeepsTheDialog) {
  // The search takes exact record starts: F8B97 is one byte into record 0, while FF4A4 and F8B85
  // are 0x11 past the last record and 0x11 before the first.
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
    dialog->offsetText.setText(c.text);
    // Read back from the box, which may change what is set, so the later check compares with what
    // it really held before the press.
    const std::string kept = dialog->offsetText.text();
    h.messages.shown.clear();
    dialog->goButton.userPress();
    // Fatal, because the checks below index the first message.
    ASSERT_EQ(h.messages.texts(), std::vector<std::string>{"Can't find that Offset"});
    EXPECT_EQ(h.messages.shown[0].title, "");
    EXPECT_EQ(h.messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(h.messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(dialog->offsetText.text(), kept);
    EXPECT_TRUE(dialog->visible());
    EXPECT_EQ(h.window.recordSelector.position(), 7);
    EXPECT_EQ(h.window.offsetBox.text(), offsetTextOf(7));
  }
}

}  // namespace
}  // namespace quillmoor::testing
