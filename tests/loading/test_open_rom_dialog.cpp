// The Open ROM dialog: its start, the three lists kept in step and the chosen file handed on,
// on real temporary directories; a scripted file system stands in where a drive or a
// directory has to fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "editor_harness.h"
#include "fixtures.h"
#include "list_fixtures.h"
#include "loading/open_rom_dialog.h"
#include "text/utf8.h"

namespace quillmoor::testing {
namespace {

namespace fs = std::filesystem;

// The dialog with its handlers attached as the program attaches them, in its start state.
void startWired(OpenRomDialog& dialog, const std::string& startDirectory = {}) {
  // The wrapper hands each handler back unchanged, so an exception thrown in a handler reaches the
  // test that caused it.
  wireOpenRomDialog(dialog, [](Handler handler) { return handler; });
  dialog.start(startDirectory);
}

// One call of the dialog's open callback. The default comparison covers both strings, so a test
// can compare the whole list of calls at once and catch a missing or a doubled call too.
struct OpenCall {
  std::string directory;
  std::string fileName;
  bool operator==(const OpenCall&) const = default;
};

// GoogleTest prints a failed comparison through this operator. The quotes keep an empty directory
// or file name visible.
std::ostream& operator<<(std::ostream& out, const OpenCall& call) {
  return out << "(\"" << call.directory << "\", \"" << call.fileName << "\")";
}

// A working directory with three images, one other file and two subdirectories, one of them
// holding an image of its own.
class OpenRomDialogTest : public ::testing::Test {
 protected:
  // The names mix upper and lower case to try the order and the pattern, and notes.txt is there to
  // be left out. The scripted working directory is the temporary one, so a dialog started without
  // a directory begins there.
  void SetUp() override {
    makeFiles(tmp.path(), {"game.smc", "GAME2.SFC", "demo.fig", "notes.txt"});
    fs::create_directories(tmp / "sub");
    fs::create_directories(tmp / "locked");
    makeFiles(tmp / "sub", {"inner.sfc"});
    fileSystem.cwd = tmp.str();
  }

  // The dialog is built, wired, started and shown at the first call, and later calls return the
  // same one. A test that needs other drives, failures or another working directory at the start
  // must set them in fileSystem before that first call.
  OpenRomDialog& dialog() {
    if (!m_dialog) {
      m_dialog = std::make_unique<OpenRomDialog>(fileSystem, messages,
                                                 [this](const std::string& directory, const std::string& fileName) {
                                                   calls.push_back({directory, fileName});
                                                 });
      startWired(*m_dialog);
      m_dialog->show();
    }
    return *m_dialog;
  }

  // Checks that the directory list and the file list stand in the same place, with exactly these
  // files in this order. An empty directory with no files stands for lists that show nothing.
  void expectListsIn(const std::string& directory, const std::vector<std::string>& files) {
    EXPECT_EQ(dialog().directoryList.path(), directory);
    EXPECT_EQ(dialog().fileList.directory(), directory);
    EXPECT_EQ(dialog().fileList.files(), files);
  }

  // Sorted without regard to case: "game.smc" comes before "GAME2.SFC" because '.' sorts before
  // '2'. notes.txt does not match the pattern.
  const std::vector<std::string> topFiles{"demo.fig", "game.smc", "GAME2.SFC"};
  TempDir tmp;
  ScriptedFileSystem fileSystem;
  ScriptedMessages messages;
  std::vector<OpenCall> calls;

 private:
  // Declared after the file system, the messages and the calls, so it is destroyed before them and
  // the dialog never outlives what it was built with.
  std::unique_ptr<OpenRomDialog> m_dialog;
};

// Places are in twips and add up across the window: File1 starts at 2640 and is 2055 wide, which
// ends at 4695 and leaves 120 to the client width of 4815, the same margin as on the left.
TEST_F(OpenRomDialogTest, WindowAndControlsAreLaidOutAsDesigned) {
  OpenRomDialog& form = dialog();
  EXPECT_EQ(form.name(), "Form3");
  EXPECT_EQ(form.caption(), "Open ROM");
  EXPECT_EQ(form.clientWidth(), 4815);
  EXPECT_EQ(form.clientHeight(), 3615);
  EXPECT_EQ(form.border, Window::Border::Sizable);
  EXPECT_TRUE(form.minMaxButtons);
  EXPECT_TRUE(form.inTaskBar);

  struct Row {
    const char* name;
    ControlKind kind;
    Twips place;
  };
  const Row rows[] = {
      {"Dir1", ControlKind::DirList, {120, 120, 2415, 3015}},
      {"File1", ControlKind::FileList, {2640, 120, 2055, 3015}},
      {"Drive1", ControlKind::DriveList, {120, 3240, 2415, 315}},
      {"Command1", ControlKind::CommandButton, {2640, 3240, 2055, 255}},
  };
  // The loop below indexes the controls by row, so a wrong count has to stop the test here.
  ASSERT_EQ(form.controls().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    const Control& control = *form.controls()[i];
    EXPECT_EQ(control.name(), rows[i].name);
    EXPECT_EQ(control.kind(), rows[i].kind);
    EXPECT_EQ(control.place().left, rows[i].place.left);
    EXPECT_EQ(control.place().top, rows[i].place.top);
    EXPECT_EQ(control.place().width, rows[i].place.width);
    EXPECT_EQ(control.place().height, rows[i].place.height);
  }
  // The focus order is not the order of the controls above: the file list comes first, ahead of
  // the directory list.
  EXPECT_EQ(form.focusOrder(),
            (std::vector<Control*>{&form.fileList, &form.directoryList, &form.driveList, &form.openButton}));
  EXPECT_EQ(form.openButton.caption(), "OPEN");
  EXPECT_EQ(form.fileList.pattern(), "*.smc;*.fig;*.sfc");
}

// The lists have no captions: each is named, and the directory and file lists say what a
// screen reader reads while nothing is selected in them.
TEST_F(OpenRomDialogTest, IsADialogWithNamedLists) {
  const OpenRomDialog& form = dialog();
  EXPECT_TRUE(form.isDialog);
  expectModelReads(form, openRomDialogReadings());
}

TEST_F(OpenRomDialogTest, StartsInTheWorkingDirectoryOnItsDriveWithNoFileSelected) {
  // Both drives hold the working directory, since "/" holds everything. The one expected is the
  // deeper, the temporary directory.
  fileSystem.driveList = {"/", tmp.str()};
  fileSystem.cwd = (tmp / "sub").string();
  OpenRomDialog& form = dialog();
  expectListsIn((tmp / "sub").string(), {"inner.sfc"});
  EXPECT_EQ(form.fileList.selected(), -1);
  EXPECT_EQ(form.fileList.fileName(), "");
  EXPECT_EQ(form.driveList.entries(), fileSystem.driveList);
  EXPECT_EQ(form.driveList.drive(), tmp.str());
  EXPECT_TRUE(messages.shown.empty());
}

// A start that has to fall back shows no message, unlike a failure after the dialog is up. The
// root is made up, so the result does not depend on the machine's own.
TEST_F(OpenRomDialogTest, StartsInTheRootWhenTheWorkingDirectoryCannotBeListed) {
  fileSystem.failures[tmp.str()] = errorOf(std::errc::permission_denied);
  fileSystem.madeUp["/"] = {{"home"}, {"boot.smc"}};
  OpenRomDialog& form = dialog();
  expectListsIn("/", {"boot.smc"});
  EXPECT_EQ(form.driveList.drive(), "/");
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OpenRomDialogTest, StartsEmptyWithoutThrowingWhenNothingCanBeListed) {
  fileSystem.failures[tmp.str()] = errorOf(std::errc::permission_denied);
  fileSystem.failures["/"] = errorOf(std::errc::io_error);
  OpenRomDialog& form = dialog();
  // With the root refused as well there is no directory left to show. The lists stay empty, yet
  // the drive list still stands on "/", and OPEN still makes its call with two empty strings.
  expectListsIn("", {});
  EXPECT_EQ(form.driveList.drive(), "/");
  form.openButton.userPress();
  EXPECT_EQ(calls, (std::vector<OpenCall>{{"", ""}}));
}

// The subdirectory is also a drive, so the drive expected shows whether the drive list followed
// the directory used. An unusable start directory leads to the working directory on drive "/",
// without a message.
TEST_F(OpenRomDialogTest, StartsInTheGivenDirectoryOrWhereItWouldWhenThatCannotBeListed) {
  fileSystem.driveList = {"/", (tmp / "sub").string()};
  fileSystem.failures[(tmp / "locked").string()] = errorOf(std::errc::permission_denied);
  struct Row {
    const char* edge;
    std::string start;
    std::string directory;
    std::vector<std::string> files;
    std::string drive;
  };
  const Row rows[] = {
      {"a directory that lists", (tmp / "sub").string(), (tmp / "sub").string(), {"inner.sfc"}, (tmp / "sub").string()},
      {"none given", "", tmp.str(), topFiles, "/"},
      {"one that cannot be listed", (tmp / "locked").string(), tmp.str(), topFiles, "/"},
      {"one that is not there", (tmp / "gone").string(), tmp.str(), topFiles, "/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    // Each row gets a dialog of its own, because the start state is what is tested and the
    // fixture's dialog is started just once.
    OpenRomDialog form(fileSystem, messages, [](const std::string&, const std::string&) {});
    startWired(form, row.start);
    EXPECT_EQ(form.directoryList.path(), row.directory);
    EXPECT_EQ(form.fileList.files(), row.files);
    EXPECT_EQ(form.fileList.selected(), -1);
    EXPECT_EQ(form.driveList.drive(), row.drive);
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OpenRomDialogTest, StartsInTheRealWorkingDirectoryAndNeverChangesIt) {
  const WorkingDirectory inTmp(tmp.path());
  // The path is read back from the system, since it can be spelled differently from the one
  // entered when a link lies on the way.
  const fs::path inside = fs::current_path();
  PosixFileSystem real;
  OpenRomDialog form(real, messages, [](const std::string&, const std::string&) {});
  startWired(form);
  EXPECT_EQ(form.directoryList.path(), inside.string());
  EXPECT_EQ(form.fileList.directory(), inside.string());
  EXPECT_EQ(form.fileList.files(), topFiles);
  EXPECT_EQ(form.fileList.selected(), -1);
  EXPECT_EQ(form.driveList.drive(), driveOfPath(real.drives(), inside.string()));

  // A step down, a drive picked and a file double-clicked all act on the dialog's own path. The
  // working directory belongs to the whole process, and moving it would change what relative paths
  // mean elsewhere.
  form.openDirectory(entryIndex(form.directoryList, "sub"));
  form.driveList.userPick(0);
  form.fileList.userDoubleClick(0);
  EXPECT_EQ(fs::current_path(), inside);
}

TEST_F(OpenRomDialogTest, OpenWithNoFileSelectedPassesAnEmptyNameAndHides) {
  OpenRomDialog& form = dialog();
  form.openButton.userPress();
  // No selection does not stop the call. The receiver gets the directory with an empty name and
  // has to deal with that itself.
  EXPECT_EQ(calls, (std::vector<OpenCall>{{tmp.str(), ""}}));
  EXPECT_FALSE(form.visible());
}

// Both rounds use the same dialog, as dialog() builds it once. The first round leaves it hidden
// and in the subdirectory, so each round shows it again and ends by going back up.
TEST_F(OpenRomDialogTest, OpenAndADoubleClickBothPassTheChosenFileAndHide) {
  for (const bool byDoubleClick : {false, true}) {
    SCOPED_TRACE(byDoubleClick ? "double click" : "OPEN");
    calls.clear();
    OpenRomDialog& form = dialog();
    form.show();
    form.openDirectory(entryIndex(form.directoryList, "sub"));
    const int file = fileIndex(form.fileList, "inner.sfc");
    if (byDoubleClick) {
      form.fileList.userDoubleClick(file);
    } else {
      form.fileList.userSelect(file);
      form.openButton.userPress();
    }
    EXPECT_EQ(calls, (std::vector<OpenCall>{{(tmp / "sub").string(), "inner.sfc"}}));
    EXPECT_FALSE(form.visible());
    // Hidden, not reset: the next showing finds the same directory and selection.
    EXPECT_EQ(form.directoryList.path(), (tmp / "sub").string());
    EXPECT_EQ(form.fileList.fileName(), "inner.sfc");
    // The entries run from the root down to the current directory, followed by its subdirectories.
    // The entry before the current one is therefore its parent, here the temporary directory.
    form.openDirectory(form.directoryList.currentIndex() - 1);
  }
}

// The root is passed as "/" and not as an empty string, so a receiver that joins directory and
// name must not assume that a separator is missing.
TEST_F(OpenRomDialogTest, AFileInTheRootIsPassedWithTheRootsSlash) {
  fileSystem.cwd = "/";
  fileSystem.madeUp["/"] = {{"home"}, {"root.smc"}};
  OpenRomDialog& form = dialog();
  form.fileList.userDoubleClick(0);
  EXPECT_EQ(calls, (std::vector<OpenCall>{{"/", "root.smc"}}));
}

TEST_F(OpenRomDialogTest, TheDialogHidesEvenWhenTheOpeningThrows) {
  // This dialog replaces the fixture's, whose callback only records and cannot throw.
  OpenRomDialog form(fileSystem, messages,
                     [](const std::string&, const std::string&) { throw std::runtime_error("load"); });
  startWired(form);
  form.show();
  // The exception passes through the button's handler to the caller, and the dialog must be hidden
  // by then. A failed load would otherwise leave it standing open.
  EXPECT_THROW(form.openButton.userPress(), std::runtime_error);
  EXPECT_FALSE(form.visible());
}

TEST_F(OpenRomDialogTest, ASingleClickOnADirectoryChangesNothingInTheFileList) {
  OpenRomDialog& form = dialog();
  form.fileList.userSelect(fileIndex(form.fileList, "game.smc"));
  bool fileListTold = false;
  // The observer is set after the file is selected, so that selection is not taken for a change
  // caused by the highlight. It notes a change of any property, which also catches a list refilled
  // with the same files.
  form.fileList.setObserver([&fileListTold](Property) { fileListTold = true; });
  form.directoryList.userHighlight(entryIndex(form.directoryList, "sub"));
  EXPECT_FALSE(fileListTold);
  expectListsIn(tmp.str(), topFiles);
  EXPECT_EQ(form.fileList.fileName(), "game.smc");
}

// Moving to another directory drops the selection instead of keeping its index: game.smc was at
// index 1, and the new list has a single file.
TEST_F(OpenRomDialogTest, ADoubleClickOnADirectoryMovesBothListsAndSelectsNoFile) {
  OpenRomDialog& form = dialog();
  form.fileList.userSelect(fileIndex(form.fileList, "game.smc"));
  form.openDirectory(entryIndex(form.directoryList, "sub"));
  expectListsIn((tmp / "sub").string(), {"inner.sfc"});
  EXPECT_EQ(form.fileList.selected(), -1);
  EXPECT_TRUE(messages.shown.empty());

  form.openDirectory(form.directoryList.currentIndex() - 1);  // back up the chain
  expectListsIn(tmp.str(), topFiles);
}

// A refused directory leaves path, files and selection as they were, so the new directory has to
// be read before the old lists are given up. The message names the directory and carries the
// system's reason, and the refused directory stays listed among the others.
TEST_F(OpenRomDialogTest, ADirectoryThatCannotBeListedLeavesTheListsAndTellsOnce) {
  const std::string locked = (tmp / "locked").string();
  fileSystem.failures[locked] = errorOf(std::errc::permission_denied);
  OpenRomDialog& form = dialog();
  form.fileList.userSelect(fileIndex(form.fileList, "demo.fig"));
  form.openDirectory(entryIndex(form.directoryList, "locked"));

  // The checks below read the first message, so there has to be one.
  ASSERT_EQ(messages.shown.size(), 1u);
  const std::string& text = messages.shown[0].text;
  EXPECT_NE(text.find(locked), std::string::npos) << text;
  EXPECT_NE(text.find(errorOf(std::errc::permission_denied).message()), std::string::npos) << text;
  EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
  expectListsIn(tmp.str(), topFiles);
  EXPECT_EQ(form.fileList.fileName(), "demo.fig");
  EXPECT_EQ(subdirectoryNames(form.directoryList), (std::vector<std::string>{"locked", "sub"}));
}

// The file system records each directory it lists. One reading has to serve both lists: two
// readings could differ if the disk changed in between, besides costing twice the time on a slow
// drive.
TEST_F(OpenRomDialogTest, EachChangeOfDirectoryReadsItOnceForBothLists) {
  const std::string drive = (tmp / "sub").string();
  fileSystem.driveList = {"/", drive};
  OpenRomDialog& form = dialog();
  EXPECT_EQ(fileSystem.listed, std::vector<std::string>{tmp.str()}) << "the start";

  // The record is cleared before each step, so the comparison shows the readings of that step
  // alone.
  fileSystem.listed.clear();
  form.openDirectory(entryIndex(form.directoryList, "sub"));
  EXPECT_EQ(fileSystem.listed, std::vector<std::string>{drive}) << "a double click";
  expectListsIn(drive, {"inner.sfc"});

  fileSystem.listed.clear();
  form.driveList.userPick(0);
  EXPECT_EQ(fileSystem.listed, std::vector<std::string>{"/"}) << "a drive picked";

  fileSystem.listed.clear();
  form.refresh();
  EXPECT_EQ(fileSystem.listed, std::vector<std::string>{"/"}) << "a showing again";
}

TEST_F(OpenRomDialogTest, ShowingAgainListsWhatIsThereNowAndKeepsTheSelectionIfItIsStillThere) {
  OpenRomDialog& form = dialog();
  form.fileList.userSelect(fileIndex(form.fileList, "game.smc"));
  form.hide();
  makeFiles(tmp.path(), {"new.sfc"});
  fs::remove(tmp / "demo.fig");
  fs::create_directory(tmp / "added");
  fs::remove(tmp / "locked");

  // The selection is kept by name and not by position: game.smc was at index 1 and is at index 0
  // once demo.fig is gone.
  form.refresh();
  expectListsIn(tmp.str(), {"game.smc", "GAME2.SFC", "new.sfc"});
  EXPECT_EQ(form.fileList.fileName(), "game.smc");
  EXPECT_EQ(subdirectoryNames(form.directoryList), (std::vector<std::string>{"added", "sub"}));
  EXPECT_TRUE(messages.shown.empty());

  fs::remove(tmp / "game.smc");  // the selected file is gone: none is selected
  form.refresh();
  expectListsIn(tmp.str(), {"GAME2.SFC", "new.sfc"});
  EXPECT_EQ(form.fileList.selected(), -1);
  EXPECT_TRUE(messages.shown.empty());
}

// Opening the entry of the current directory works as a refresh. GAME2.SFC stays selected although
// it moves from index 2 to index 1.
TEST_F(OpenRomDialogTest, OpeningTheCurrentDirectoryAgainReadsIt) {
  OpenRomDialog& form = dialog();
  form.fileList.userSelect(fileIndex(form.fileList, "GAME2.SFC"));
  makeFiles(tmp.path(), {"new.sfc"});
  fs::remove(tmp / "game.smc");
  fs::create_directory(tmp / "added");
  form.openDirectory(form.directoryList.currentIndex());
  expectListsIn(tmp.str(), {"demo.fig", "GAME2.SFC", "new.sfc"});
  EXPECT_EQ(form.fileList.fileName(), "GAME2.SFC");
  EXPECT_EQ(subdirectoryNames(form.directoryList), (std::vector<std::string>{"added", "locked", "sub"}));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OpenRomDialogTest, AShownDirectoryThatIsGoneGivesWayToTheNearestOneAboveIt) {
  fs::create_directories(tmp / "a" / "b" / "c");
  makeFiles(tmp / "a", {"up.smc"});
  const std::string c = (tmp / "a" / "b" / "c").string();
  // The deepest directory is a drive too, so the drive list has to change once the lists leave it.
  fileSystem.driveList = {"/", c};
  fileSystem.cwd = c;
  OpenRomDialog& form = dialog();
  ASSERT_EQ(form.driveList.drive(), c);

  struct Row {
    const char* edge;
    std::function<void()> trigger;
  };
  const Row rows[] = {
      {"shown again", [&form] { form.refresh(); }},
      {"its own entry opened", [&form] { form.openDirectory(form.directoryList.currentIndex()); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    messages.shown.clear();
    // The round before ended higher up, in "a", so the path is set back to the directory that is
    // about to vanish.
    form.directoryList.setPath(c);
    // The climb finds "c" and "b" gone and stops at "a", which still holds up.smc. It tells once
    // for the whole climb, not once for each directory missing.
    fs::remove_all(tmp / "a" / "b");  // the directory and the one above it
    row.trigger();
    expectListsIn((tmp / "a").string(), {"up.smc"});
    EXPECT_EQ(form.driveList.drive(), "/") << "the drive that holds the directory now";
    ASSERT_EQ(messages.texts().size(), 1u);
    const std::string text = messages.texts()[0];
    EXPECT_NE(text.find("\"" + c + "\" cannot be opened: " + errorOf(std::errc::no_such_file_or_directory).message()),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("The lists now show \"" + (tmp / "a").string() + "\" instead."), std::string::npos) << text;
    // Put back for the next round, whose setPath needs the directory to be there.
    fs::create_directories(c);
  }
}

TEST_F(OpenRomDialogTest, WhenNothingAboveAGoneDirectoryCanBeListedTheListsEmpty) {
  fileSystem.cwd = "/far/away";
  fileSystem.madeUp["/far/away"] = {{}, {"x.smc"}};
  OpenRomDialog& form = dialog();
  expectListsIn("/far/away", {"x.smc"});
  form.fileList.userSelect(0);
  fileSystem.madeUp.clear();
  // Each directory on the way up is made to fail, the root included, so the climb ends without a
  // place to stop.
  for (const char* path : {"/far/away", "/far", "/"}) fileSystem.failures[path] = errorOf(std::errc::io_error);

  form.refresh();
  expectListsIn("", {});
  EXPECT_TRUE(form.directoryList.entries().empty());
  EXPECT_EQ(form.fileList.fileName(), "");
  EXPECT_EQ(form.driveList.drive(), "/");
  ASSERT_EQ(messages.texts().size(), 1u);
  EXPECT_NE(messages.texts()[0].find("\"/far/away\" cannot be opened"), std::string::npos);
  EXPECT_NE(messages.texts()[0].find("No directory above it can be opened either."), std::string::npos);

  // Shown again once the working directory can be listed, it starts there.
  fileSystem.cwd = tmp.str();
  // With no directory shown there is nothing to read again, so this showing chooses a directory as
  // a first start does. The message count stays at 1 because that is not a failure.
  form.refresh();
  expectListsIn(tmp.str(), topFiles);
  EXPECT_EQ(messages.texts().size(), 1u);
}

TEST_F(OpenRomDialogTest, TheDriveListShowsTheDriveThatHoldsTheDirectoryAfterEveryChange) {
  const std::string sub = (tmp / "sub").string();
  fs::create_directory(tmp / "sub" / "deeper");
  // The drives lie inside one another: "/" holds the temporary directory, which holds the
  // subdirectory. The drive shown must be the deepest one that holds the current directory.
  fileSystem.driveList = {"/", tmp.str(), sub};
  OpenRomDialog& form = dialog();
  ASSERT_EQ(form.driveList.drive(), tmp.str());
  // The observer collects what the drive list reports, to show below that its selection moves
  // without its entries being filled again.
  std::vector<Property> driveTold;
  form.driveList.setObserver([&driveTold](Property property) { driveTold.push_back(property); });

  form.driveList.userPick(2);
  expectListsIn(sub, {"inner.sfc"});
  form.openDirectory(entryIndex(form.directoryList, "deeper"));
  EXPECT_EQ(form.driveList.drive(), sub) << "below a drive";
  // Entry 0 is the root, the top of the chain.
  form.openDirectory(0);
  EXPECT_EQ(form.directoryList.path(), "/");
  EXPECT_EQ(form.driveList.drive(), "/") << "up to the root";
  // Back down the chain, one directory at a time, to where the sub drive is mounted.
  std::string path;
  // relative_path drops the leading slash, so the loop meets names alone and builds the path up
  // from them. The drive is "/" until the temporary directory is reached, then that directory, and
  // at the last step the subdirectory.
  for (const auto& part : fs::path(sub).relative_path()) {
    path += "/" + part.string();
    form.openDirectory(entryIndex(form.directoryList, part.string()));
    ASSERT_EQ(form.directoryList.path(), path);
    EXPECT_EQ(form.driveList.drive(), driveOfPath(fileSystem.driveList, path)) << path;
  }
  EXPECT_EQ(form.driveList.drive(), sub);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(std::count(driveTold.begin(), driveTold.end(), Property::Entries), 0);

  // Picking the drive shown goes there too: from a directory below it, and reading it again
  // when the lists are in it already.
  form.openDirectory(entryIndex(form.directoryList, "deeper"));
  form.driveList.userPick(2);
  expectListsIn(sub, {"inner.sfc"});
  makeFiles(tmp / "sub", {"later.smc"});
  form.driveList.userPick(2);
  expectListsIn(sub, {"inner.sfc", "later.smc"});
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OpenRomDialogTest, NamesThatAreNotUtf8AreListedAndOpenedByTheirOwnBytes) {
  // The first name is not valid UTF-8, and decoding it with a replacement character for each bad
  // byte gives exactly the second name. The two files may look alike in the list, so the call must
  // carry the bytes of the one chosen and not its displayed text.
  const std::string undecodable = "\xFF\xFE.sfc";
  const std::string replacements = "\xEF\xBF\xBD\xEF\xBF\xBD.sfc";
  const std::string twoLines = "two\nlines.smc";
  fs::create_directory(tmp / "odd");
  makeFiles(tmp / "odd", {undecodable, replacements, twoLines});
  fs::create_directory(tmp / "odd" / "dir\xE9");
  OpenRomDialog& form = dialog();
  form.openDirectory(entryIndex(form.directoryList, "odd"));
  ASSERT_EQ(form.fileList.files().size(), 3u);
  EXPECT_EQ(subdirectoryNames(form.directoryList), std::vector<std::string>{"dir\xE9"});
  // The loop also covers a name with a line break in it, which must reach the callback unchanged.
  for (const std::string& name : {undecodable, replacements, twoLines}) {
    SCOPED_TRACE(escapedName(name));
    calls.clear();
    form.fileList.userDoubleClick(fileIndex(form.fileList, name));
    EXPECT_EQ(calls, (std::vector<OpenCall>{{(tmp / "odd").string(), name}}));
  }
  form.openDirectory(entryIndex(form.directoryList, "dir\xE9"));
  EXPECT_EQ(form.directoryList.path(), (tmp / "odd").string() + "/dir\xE9");
}

TEST_F(OpenRomDialogTest, AnUnreadableDriveTellsOnceAndKeepsTheListsWithTheDrivePicked) {
  const std::string gone = "/media/nodisc";
  fileSystem.driveList = {"/", gone, tmp.str()};
  fileSystem.failures[gone] = errorOf(std::errc::no_such_device);
  OpenRomDialog& form = dialog();
  form.fileList.userSelect(fileIndex(form.fileList, "game.smc"));
  // A copy, to be compared after the failed pick. The list itself could have changed by then.
  const std::vector<DirEntry> dirEntries = form.directoryList.entries();

  // The drive list keeps the drive picked while the other two lists stay where they were, so here
  // the drive shown does not hold the directory shown.
  form.driveList.userPick(1);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Drive unavailable!"});
  EXPECT_EQ(messages.shown[0].title, "");
  EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(messages.shown[0].icon, MessageIcon::None);
  EXPECT_EQ(form.driveList.drive(), gone);
  expectListsIn(tmp.str(), topFiles);
  EXPECT_EQ(form.directoryList.entries().size(), dirEntries.size());
  EXPECT_EQ(form.fileList.fileName(), "game.smc");
  // The pick is acted on although the selection does not change, so a disc put in meanwhile can be
  // reached by picking its drive again.
  form.driveList.userPick(1);  // the drive shown, picked again, is tried again
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Drive unavailable!", "Drive unavailable!"}));
  EXPECT_EQ(form.driveList.drive(), gone);
}

TEST_F(OpenRomDialogTest, PickingAReadableDriveMovesBothListsToItsRoot) {
  const std::string drive = (tmp / "sub").string();
  fileSystem.driveList = {"/", drive};
  // boot.txt is there to show that the pattern still filters after a change of drive.
  fileSystem.madeUp["/"] = {{"home"}, {"boot.smc", "boot.txt"}};
  OpenRomDialog& form = dialog();
  ASSERT_EQ(form.driveList.drive(), "/");

  form.driveList.userPick(1);
  expectListsIn(drive, {"inner.sfc"});
  EXPECT_EQ(form.fileList.selected(), -1);
  // Going back to "/" lists its root and not the directory the dialog started in: a drive does not
  // remember where the lists were.
  form.driveList.userPick(0);
  expectListsIn("/", {"boot.smc"});
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace quillmoor::testing
