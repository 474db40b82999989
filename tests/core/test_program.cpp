// The running program: the quit question, the end of the program and the two dialogs.
#include <gtest/gtest.h>

#include "app/program.h"
#include "loading/form3.h"
#include "navigation/form2.h"
#include "test_support.h"

namespace quillmoor::testing {
namespace {

TEST(QuitQuestion, AsksAreYouSureWithYesAndNo) {
  EditorHarness h;
  // The answer is queued before the choice because the question is asked inside userChoose, which
  // needs a reply at that moment.
  h.messages.answers = {MessageAnswer::No};
  h.form1.file_quit.userChoose();
  // The assertion ends the test here if no question was asked, since the next line indexes
  // shown[0].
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
  // The snapshot is taken with an image loaded and record 3 displayed, so the comparison covers a
  // program in use and not just its start state.
  const EditorState before = captureState(h.program);
  h.messages.answers = {MessageAnswer::No};
  h.form1.file_quit.userChoose();
  EXPECT_FALSE(h.program.ended());
  expectSameState(before, captureState(h.program));
  // Moving on to a different record shows that the handlers still run; a stopped program would
  // leave the offset of record 3 in Text6.
  h.show(4);
  EXPECT_EQ(h.form1.Text6.text(), offsetTextOf(4)) << "the program goes on handling";
}

TEST(QuitQuestion, YesEndsTheProgramClosesEveryFileAndRunsNoFurtherHandling) {
  EditorHarness h;
  h.loadImage(makeImage());
  h.show(3);
  // The GoTo dialog is opened before the end so that its handlers can be driven afterwards.
  // form2() is still dereferenced after the program has ended, so ending must not destroy the
  // dialog.
  h.form1.tools_goto.userChoose();
  ASSERT_NE(h.program.form2(), nullptr);
  // A file must be open at this point, or the check that quitting closes every file would hold
  // without proving anything.
  ASSERT_FALSE(openFileNumbers(h.module1.files).empty());
  int endings = 0;
  // The counter is read again at the end of the test, after a second Quit, to show that the end is
  // announced once.
  h.program.endObserver = [&] { ++endings; };

  h.messages.answers = {MessageAnswer::Yes};
  h.form1.file_quit.userChoose();
  EXPECT_TRUE(h.program.ended());
  EXPECT_EQ(endings, 1);
  EXPECT_TRUE(openFileNumbers(h.module1.files).empty()) << "every file is closed";

  // Nothing runs afterwards: not the main window's handling, not a dialog's.
  const std::vector<std::uint8_t> image = readImage(h.imagePath());
  // This baseline already counts the quit question, so the comparison near the end detects any
  // message raised after the program ended.
  const std::size_t messages = h.messages.shown.size();
  const std::string text1 = h.form1.Text1.text();
  h.form1.Command1.userPress();
  EXPECT_EQ(h.random.seeds, 0) << "no random pick";
  // Setting a position runs Click inside the call, so a live handler would have altered Text1
  // before the next line reads it.
  h.form1.Combo1.setPosition(5);
  EXPECT_EQ(h.form1.Text1.text(), text1) << "no record display";
  // The field gets a new value so that pressing Command2 would have something to save; the byte
  // comparison of the image below would then differ.
  h.form1.Text5.setText("99");
  h.form1.Command2.userPress();
  h.form1.file_quit.userChoose();
  h.form1.tools_saftey.userChoose();
  EXPECT_TRUE(h.form1.tools_saftey.checked()) << "no lock toggle";
  // Lower-case input makes a running change handler visible, because a live dialog turns it into
  // capitals.
  h.program.form2()->Text1.setText("ff493");
  EXPECT_EQ(h.program.form2()->Text1.text(), "ff493") << "no upper-casing";
  h.program.form2()->Command1.userPress();
  h.form1.file_load.userChoose();
  EXPECT_EQ(h.program.form3(), nullptr) << "no dialog made";
  h.open();
  EXPECT_EQ(h.messages.shown.size(), messages);
  EXPECT_TRUE(sameBytes(image, readImage(h.imagePath())));
  EXPECT_TRUE(openFileNumbers(h.module1.files).empty());
  EXPECT_EQ(endings, 1);
}

TEST(ClosingTheMainWindow, EndsAtOnceWithoutAQuestion) {
  EditorHarness h;
  h.loadImage(makeImage());
  // No answer is queued, as closing the window ends the program without going through the Quit
  // question.
  h.program.closeForm1();
  EXPECT_TRUE(h.program.ended());
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_TRUE(openFileNumbers(h.module1.files).empty());
}

TEST(BeforeALoad, GoToLockAndTheButtonsDoNothing) {
  EditorHarness h;
  const EditorState before = captureState(h.program);
  // Both menu items start disabled, and a disabled item ignores being chosen, so no dialog appears
  // and the lock keeps its check mark.
  h.form1.tools_goto.userChoose();    // Ctrl+G
  h.form1.tools_saftey.userChoose();  // Ctrl+L
  h.form1.Command1.userPress();
  h.form1.Command2.userPress();
  // Combo1 is disabled and has no entries yet, so index 0 is refused on both counts.
  h.form1.Combo1.userPick(0);
  EXPECT_EQ(h.program.form2(), nullptr);
  EXPECT_EQ(h.random.seeds, 0);
  EXPECT_TRUE(h.messages.shown.empty());
  expectSameState(before, captureState(h.program));

  h.loadImage(makeImage());
  EXPECT_TRUE(h.form1.tools_saftey.checked()) << "the lock is still on after the load";
}

TEST(Dialogs, TheGoToDialogIsMadeOnFirstNeedAndKeptWhileHidden) {
  EditorHarness h;
  h.loadImage(makeImage());
  EXPECT_EQ(h.program.form2(), nullptr) << "no dialog exists before it is needed";
  h.form1.tools_goto.userChoose();
  // The pointer is kept to compare identity later: a second dialog object would have a different
  // address while this one still exists.
  Form2* first = h.program.form2();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->visible());
  EXPECT_EQ(first->caption(), "GoTo");
  // Typing in lower case serves two checks: the final "F8B" shows that the dialog's handler ran
  // and that the text survived hiding.
  first->Text1.userType("f8b");
  h.form1.tools_goto.userChoose();
  EXPECT_EQ(h.program.form2(), first) << "showing it again brings the same dialog to the front";
  // Hiding leaves the object alive, so first may still be used; closeForm2 would destroy it.
  first->hide();
  h.form1.tools_goto.userChoose();
  EXPECT_EQ(h.program.form2(), first);
  EXPECT_TRUE(first->visible());
  EXPECT_EQ(first->Text1.text(), "F8B") << "a hidden dialog keeps its state";
}

TEST(Dialogs, TheGoToDialogClosedByItsCloseBoxIsMadeAfreshInItsStartState) {
  EditorHarness h;
  h.loadImage(makeImage());
  h.form1.tools_goto.userChoose();
  h.program.form2()->Text1.userType("ff4");
  // Closing destroys the dialog, so the test asks the program for it again instead of holding a
  // pointer across this call.
  h.program.closeForm2();
  EXPECT_EQ(h.program.form2(), nullptr);
  h.form1.tools_goto.userChoose();
  ASSERT_NE(h.program.form2(), nullptr);
  EXPECT_TRUE(h.program.form2()->visible());
  EXPECT_EQ(h.program.form2()->Text1.text(), "");
  h.program.form2()->Text1.userType("f8b96");
  EXPECT_EQ(h.program.form2()->Text1.text(), "F8B96") << "the new dialog is wired too";
}

TEST(Dialogs, TheOpenRomDialogIsMadeOnFirstNeedKeptWhileHiddenAndMadeAfreshAfterItsCloseBox) {
  EditorHarness h;
  // No image is loaded in this test: the Load item works from the start, whereas GoTo stays
  // disabled until a load.
  EXPECT_EQ(h.program.form3(), nullptr);
  h.form1.file_load.userChoose();
  Form3* first = h.program.form3();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->visible());
  EXPECT_EQ(first->caption(), "Open ROM");
  first->hide();
  h.form1.file_load.userChoose();
  EXPECT_EQ(h.program.form3(), first);
  EXPECT_TRUE(first->visible());
  h.program.closeForm3();
  EXPECT_EQ(h.program.form3(), nullptr);
  h.form1.file_load.userChoose();
  // The new dialog is not compared with first, which now dangles; a fresh object may even reuse
  // the same address.
  ASSERT_NE(h.program.form3(), nullptr);
  EXPECT_TRUE(h.program.form3()->visible());
}

TEST(Dialogs, TheBindingIsToldWhenADialogIsMadeAndDestroyed) {
  EditorHarness h;
  std::vector<std::string> told;
  // The observer reads the window's name for both events, so the window must still be usable when
  // its destruction is announced.
  h.program.dialogObserver = [&](Window& window, bool made) { told.push_back(window.name() + (made ? "+" : "-")); };
  h.program.showForm2();
  // Showing a dialog that already exists reports nothing, which is why five calls yield four
  // entries.
  h.program.showForm2();
  h.program.closeForm2();
  h.program.showForm3();
  h.program.closeForm3();
  EXPECT_EQ(told, (std::vector<std::string>{"Form2+", "Form2-", "Form3+", "Form3-"}));
}

}  // namespace
}  // namespace quillmoor::testing
