// The running program: the quit question, the end of the program and the two dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/program.h"
#include "editor_harness.h"
#include "loading/open_rom_dialog.h"
#include "navigation/go_to_dialog.h"
#include "typing.h"

namespace quillmoor::testing {
namespace {

// Drives the whole program through an EditorHarness that plays the user's part. A test queues the
// answers to coming questions in h.messages.answers, acts on a menu item, button or dialog, and
// then compares the requests shown, the count of open files, the controls and the image bytes.
// Each test builds its own harness, so none depends on what another left behind. The dialog tests
// rest on object identity: a hidden dialog stays the same object, while a closed one is gone and
// its accessor returns null until the dialog is shown again.
TEST(QuitQuestion, AsksAreYouSureWithYesAndNo) {
  EditorHarness h;
  // Queued before the menu item is chosen, because the question is asked and answered inside
  // userChoose(): the request is already recorded when that call returns.
  h.messages.answers = {MessageAnswer::No};
  h.window.quitItem.userChoose();
  // An ASSERT and not an EXPECT, since shown[0] below may only be read if the question was really
  // asked.
  ASSERT_EQ(h.messages.shown.size(), 1u);
  const MessageRequest& request = h.messages.shown[0];
  EXPECT_EQ(request.text, "Are you sure?");
  EXPECT_EQ(request.title, "Quit?");
  EXPECT_EQ(request.buttons, MessageButtons::YesNo);
  EXPECT_EQ(request.defaultButton, MessageAnswer::Yes);
  EXPECT_EQ(request.icon, MessageIcon::Question);
}

TEST(QuitQuestion, NoKeepsTheProgramAsItWas) {
  EditorHarness h;
  h.loadImage(makeImage());
  h.show(3);
  // Taken after the load and show(3), so the comparison covers a displayed record and not just the
  // start state.
  const EditorState before = captureState(h.program);
  h.messages.answers = {MessageAnswer::No};
  h.window.quitItem.userChoose();
  EXPECT_FALSE(h.program.ended());
  expectSameState(before, captureState(h.program));
  h.show(4);
  EXPECT_EQ(h.window.offsetBox.text(), offsetTextOf(4)) << "the program goes on handling";
}

// Sets up an open image, a displayed record and a GoTo dialog before quitting, then works the
// controls once more. After the end a control may still take the text or position given to it, but
// no handler may react to it.
TEST(QuitQuestion, YesEndsTheProgramClosesEveryFileAndRunsNoFurtherHandling) {
  EditorHarness h;
  h.loadImage(makeImage());
  h.show(3);
  // Opened before the quit because the dialog's own handling is tried afterwards, and no new
  // dialog is made once the program has ended.
  h.window.goToItem.userChoose();
  ASSERT_NE(h.program.goToDialog(), nullptr);
  ASSERT_EQ(h.filesOpen(), 1u);
  int endings = 0;
  h.program.endObserver = [&] { ++endings; };

  h.messages.answers = {MessageAnswer::Yes};
  h.window.quitItem.userChoose();
  EXPECT_TRUE(h.program.ended());
  EXPECT_EQ(endings, 1);
  EXPECT_EQ(h.filesOpen(), 0u) << "every file is closed";

  // Nothing runs afterwards: not the main window's handling, not a dialog's.
  const std::vector<std::uint8_t> image = readImage(h.imagePath());
  // Counted after the quit question was shown, so an equal count at the end means that no message
  // followed it, not even a second quit question.
  const std::size_t messages = h.messages.shown.size();
  const std::string text1 = h.window.spriteNumber.text();
  h.window.randomOffsetButton.userPress();
  EXPECT_EQ(h.random.seeds, 0) << "no random pick";
  h.window.recordSelector.setPosition(5);
  EXPECT_EQ(h.window.spriteNumber.text(), text1) << "no record display";
  // Gives the save an edit to write. If saving still ran, the comparison with the image bytes read
  // above is there to catch it.
  h.window.moveNumber.setText("99");
  h.window.saveButton.userPress();
  h.window.quitItem.userChoose();
  h.window.safetyLockItem.userChoose();
  EXPECT_TRUE(h.window.safetyLockItem.checked()) << "no lock toggle";
  // Lower case on purpose: a live dialog turns typed letters into capitals, as "f8b" becomes "F8B"
  // in the dialog tests, so unchanged text shows that the handler stayed silent.
  h.program.goToDialog()->offsetText.setText("ff493");
  EXPECT_EQ(h.program.goToDialog()->offsetText.text(), "ff493") << "no upper-casing";
  h.program.goToDialog()->goButton.userPress();
  h.window.loadItem.userChoose();
  EXPECT_EQ(h.program.openRomDialog(), nullptr) << "no dialog made";
  h.open();
  EXPECT_EQ(h.messages.shown.size(), messages);
  EXPECT_TRUE(sameBytes(image, readImage(h.imagePath())));
  EXPECT_EQ(h.filesOpen(), 0u);
  // Still one although Quit was chosen again after the end: the observer is told of the end a
  // single time.
  EXPECT_EQ(endings, 1);
}

// This way out skips the question that the Quit item asks, so no answer is queued, yet it closes
// the image file just as a Yes does.
TEST(ClosingTheMainWindow, EndsAtOnceWithoutAQuestion) {
  EditorHarness h;
  h.loadImage(makeImage());
  h.program.closeMainWindow();
  EXPECT_TRUE(h.program.ended());
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_EQ(h.filesOpen(), 0u);
}

TEST(BeforeALoad, GoToLockAndTheButtonsDoNothing) {
  EditorHarness h;
  // The start state, with no image loaded. The actions below must leave it untouched, and must
  // neither make a dialog, seed the random pick nor show a message.
  const EditorState before = captureState(h.program);
  h.window.goToItem.userChoose();        // Ctrl+G
  h.window.safetyLockItem.userChoose();  // Ctrl+L
  h.window.randomOffsetButton.userPress();
  h.window.saveButton.userPress();
  h.window.recordSelector.userPick(0);
  EXPECT_EQ(h.program.goToDialog(), nullptr);
  EXPECT_EQ(h.random.seeds, 0);
  EXPECT_TRUE(h.messages.shown.empty());
  expectSameState(before, captureState(h.program));

  // The load comes after the ignored Ctrl+L to show that the choice was dropped and not held back
  // to switch the lock off later.
  h.loadImage(makeImage());
  EXPECT_TRUE(h.window.safetyLockItem.checked()) << "the lock is still on after the load";
}

TEST(Dialogs, TheGoToDialogIsMadeOnFirstNeedAndKeptWhileHidden) {
  EditorHarness h;
  h.loadImage(makeImage());
  EXPECT_EQ(h.program.goToDialog(), nullptr) << "no dialog exists before it is needed";
  h.window.goToItem.userChoose();
  // Kept to compare addresses later. It stays valid through hide() and repeated showing, because
  // neither destroys the dialog.
  GoToDialog* first = h.program.goToDialog();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->visible());
  EXPECT_EQ(first->caption(), "GoTo");
  typeInto(first->offsetText, "f8b");
  h.window.goToItem.userChoose();
  EXPECT_EQ(h.program.goToDialog(), first) << "showing it again brings the same dialog to the front";
  first->hide();
  h.window.goToItem.userChoose();
  EXPECT_EQ(h.program.goToDialog(), first);
  EXPECT_TRUE(first->visible());
  EXPECT_EQ(first->offsetText.text(), "F8B") << "a hidden dialog keeps its state";
}

// The counterpart of hiding: closing destroys the dialog, so the text typed into it is lost and
// the next showing starts empty. The dialog is fetched from the program each time, as a pointer
// kept from before the close would dangle.
TEST(Dialogs, TheGoToDialogClosedByItsCloseBoxIsMadeAfreshInItsStartState) {
  EditorHarness h;
  h.loadImage(makeImage());
  h.window.goToItem.userChoose();
  typeInto(h.program.goToDialog()->offsetText, "ff4");
  h.program.closeGoToDialog();
  EXPECT_EQ(h.program.goToDialog(), nullptr);
  h.window.goToItem.userChoose();
  ASSERT_NE(h.program.goToDialog(), nullptr);
  EXPECT_TRUE(h.program.goToDialog()->visible());
  EXPECT_EQ(h.program.goToDialog()->offsetText.text(), "");
  // Handlers belong to one dialog object and must be connected again for its successor. The
  // capitals in "F8B96" prove that this happened.
  typeInto(h.program.goToDialog()->offsetText, "f8b96");
  EXPECT_EQ(h.program.goToDialog()->offsetText.text(), "F8B96") << "the new dialog is wired too";
}

// No image is loaded here: unlike the GoTo item, the load item must work from the start state.
TEST(Dialogs, TheOpenRomDialogIsMadeOnFirstNeedKeptWhileHiddenAndMadeAfreshAfterItsCloseBox) {
  EditorHarness h;
  EXPECT_EQ(h.program.openRomDialog(), nullptr);
  h.window.loadItem.userChoose();
  OpenRomDialog* first = h.program.openRomDialog();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->visible());
  EXPECT_EQ(first->caption(), "Open ROM");
  first->hide();
  h.window.loadItem.userChoose();
  EXPECT_EQ(h.program.openRomDialog(), first);
  EXPECT_TRUE(first->visible());
  h.program.closeOpenRomDialog();
  EXPECT_EQ(h.program.openRomDialog(), nullptr);
  h.window.loadItem.userChoose();
  // Checked for existence only. Comparing with the old pointer would prove nothing, since a new
  // dialog may be given the same address.
  ASSERT_NE(h.program.openRomDialog(), nullptr);
  EXPECT_TRUE(h.program.openRomDialog()->visible());
}

TEST(Dialogs, AfterTheOpenRomDialogTheMainWindowIsInFrontWithTheFocusOnItsFirstControlThatTakesIt) {
  EditorHarness h;
  h.loadImage(makeImage());
  h.program.setOpenRomStartDirectory(h.romDir.string());
  writeText(h.romDir / "short.sfc", "x");  // refused by the load
  h.window.focusSeen(&h.window.saveButton);
  const struct {
    const char* edge;
    const char* file;  // nullptr: none selected
    bool byDoubleClick;
    Control* focused;
  } cases[] = {
      {"OPEN on a good image", "game.sfc", false, &h.window.spriteNumber},
      {"a double click on a good image", "game.sfc", true, &h.window.spriteNumber},
      {"OPEN on an image the load refuses: the image before stays", "short.sfc", false, &h.window.spriteNumber},
      {"OPEN with no file selected", nullptr, false, &h.window.spriteNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    // Puts the focus elsewhere before each case, so that finding it on spriteNumber cannot be a
    // leftover of the case before. Hiding the window next does the same for the visibility check.
    h.window.focusSeen(&h.window.saveButton);
    h.window.hide();
    h.window.loadItem.userChoose();
    OpenRomDialog& dialog = *h.program.openRomDialog();
    // Read after the load item was chosen, because showing the dialog is what fills the list from
    // the directory.
    const std::vector<std::string>& files = dialog.fileList.files();
    const auto at = c.file == nullptr ? files.end() : std::find(files.begin(), files.end(), c.file);
    // The list takes an index, with -1 for no selection. In a list of game.sfc and short.sfc,
    // "short.sfc" gives 1; a null name, or one not in the list, gives -1.
    dialog.fileList.setSelected(at == files.end() ? -1 : static_cast<int>(at - files.begin()));
    h.messages.shown.clear();
    if (c.byDoubleClick) {
      dialog.fileList.userDoubleClick(dialog.fileList.selected());
    } else {
      dialog.openButton.userPress();
    }
    EXPECT_FALSE(dialog.visible());
    EXPECT_TRUE(h.window.visible());
    EXPECT_EQ(h.window.focused(), c.focused);
  }

  // Before any image is loaded no control takes the focus: the window comes to the front alone.
  EditorHarness empty;
  empty.window.loadItem.userChoose();
  empty.program.openRomDialog()->openButton.userPress();
  EXPECT_TRUE(empty.window.visible());
  EXPECT_EQ(empty.window.focused(), nullptr);
}

TEST(Dialogs, TheOpenRomDialogShownAgainListsWhatIsThereNow) {
  EditorHarness h;
  writeText(h.romDir / "first.sfc", "x");
  h.program.setOpenRomStartDirectory(h.romDir.string());
  h.window.loadItem.userChoose();
  OpenRomDialog& dialog = *h.program.openRomDialog();
  ASSERT_EQ(dialog.fileList.files(), std::vector<std::string>{"first.sfc"});
  // Selected so that the later check can tell that reading the directory again keeps the chosen
  // file while the list grows around it.
  dialog.fileList.userSelect(0);
  dialog.hide();
  writeText(h.romDir / "second.smc", "x");
  h.window.loadItem.userChoose();
  EXPECT_TRUE(dialog.visible());
  EXPECT_EQ(dialog.fileList.files(), (std::vector<std::string>{"first.sfc", "second.smc"}));
  EXPECT_EQ(dialog.fileList.fileName(), "first.sfc");
  writeText(h.romDir / "third.fig", "x");
  h.window.loadItem.userChoose();  // while it is shown: brought to the front, read again
  EXPECT_EQ(dialog.fileList.files().size(), 3u);
  EXPECT_TRUE(h.messages.shown.empty());
}

TEST(Dialogs, TheBindingIsToldWhenADialogIsMadeAndDestroyed) {
  EditorHarness h;
  std::vector<std::string> told;
  // Logs the window's name with "+" when it is made and "-" when it is destroyed.
  h.program.dialogObserver = [&](Window& window, bool made) { told.push_back(window.name() + (made ? "+" : "-")); };
  // Works without an image, although the GoTo menu item does nothing before a load: that condition
  // is not part of showGoToDialog(). The second call finds the dialog already there and adds no
  // entry to the log.
  h.program.showGoToDialog();
  h.program.showGoToDialog();
  h.program.closeGoToDialog();
  h.program.showOpenRomDialog();
  h.program.closeOpenRomDialog();
  EXPECT_EQ(told, (std::vector<std::string>{"Form2+", "Form2-", "Form3+", "Form3-"}));
}

// The main window and both dialogs, each shown once so that it exists.
std::vector<const Window*> allThreeWindows(EditorHarness& h) {
  h.program.showOpenRomDialog();
  h.program.showGoToDialog();
  // The dialogs stay the program's own, so these pointers hold only while the harness lives and
  // neither dialog is closed.
  return {&h.window, h.program.goToDialog(), h.program.openRomDialog()};
}

// Everything that finds a control by its name (the binding's object names, the window tests)
// relies on each name standing for one control of its window.
TEST(Windows, EveryControlNameIsUniqueWithinItsWindow) {
  EditorHarness h;
  for (const Window* window : allThreeWindows(h)) {
    ASSERT_NE(window, nullptr);
    SCOPED_TRACE(window->name());
    // One set for controls, menus and menu items together, so a menu item may not share a
    // control's name either. insert().second is false for a name already there.
    std::set<std::string> names;
    for (const Control* control : window->controls())
      EXPECT_TRUE(names.insert(control->name()).second) << control->name();
    for (const MenuItem* menu : window->menuBar()) {
      EXPECT_TRUE(names.insert(menu->name()).second) << menu->name();
      for (const MenuItem* item : menu->items) EXPECT_TRUE(names.insert(item->name()).second) << item->name();
    }
    for (const std::string& name : names) EXPECT_NE(window->find(name), nullptr) << name;
  }
}

// A screen reader has something to read for every control a user sees: a name, a label or a
// description; a label titles at most one control of its own window, which reads it.
TEST(Windows, EveryControlThatIsSeenIsNamedLabelledOrDescribed) {
  EditorHarness h;
  for (const Window* window : allThreeWindows(h)) {
    ASSERT_NE(window, nullptr);
    SCOPED_TRACE(window->name());
    EXPECT_FALSE(window->caption().empty()) << "a window is named by its caption";
    std::set<const Label*> labels;
    for (const Control* control : window->controls()) {
      // Rectangles are exempt from the rule and need no name, label or description.
      if (control->kind() == ControlKind::Rectangle) continue;
      SCOPED_TRACE(control->name());
      EXPECT_TRUE(!control->accessibleName().empty() || control->labelledBy() != nullptr ||
                  !control->accessibleDescription().empty());
      if (const Label* label = control->labelledBy()) {
        EXPECT_TRUE(labels.insert(label).second) << label->name() << " titles one control only";
        // Compares addresses, so a label of another window fails even if this window has one of
        // the same name.
        EXPECT_EQ(window->find(label->name()), label) << "the label is of the same window";
      }
    }
  }
}

}  // namespace
}  // namespace quillmoor::testing
