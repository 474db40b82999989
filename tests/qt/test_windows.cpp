// The editor on real widgets: the main window's start state and menus, the quit question,
// typing limits, a whole session through the Open ROM dialog, the save and the GoTo dialog, the
// dialogs as top-level windows of their own, and names that are not plain text.
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/command_line.h"
#include "app/program_directory.h"
#include "fixtures.h"
#include "image/table_geometry.h"
#include "loading/open_rom_dialog.h"
#include "navigation/go_to_dialog.h"
#include "qt/drop_down_list.h"
#include "qt/icon.h"
#include "qt/qt_text.h"
#include "running_editor.h"
#include "window_test_support.h"

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

QAction* action(RunningEditor& editor, const char* name) {
  return editor.main().findChild<QAction*>(QString::fromLatin1(name));
}

// Opens the combo box's list and waits until it is shown; nullptr when it never came up.
QAbstractItemView* openList(QComboBox& combo) {
  combo.showPopup();
  QWidget* popup = combo.view()->window();
  if (!QTest::qWaitForWindowExposed(popup)) return nullptr;
  // A release too soon after the list opens is taken as the end of the click that opened it.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  return combo.view();
}

// The rows of the open list that lie wholly inside its viewport.
QList<int> rowsInView(const QAbstractItemView& view) {
  QList<int> rows;
  for (int row = 0; row < view.model()->rowCount(); ++row) {
    if (view.viewport()->rect().contains(view.visualRect(view.model()->index(row, 0)))) rows << row;
  }
  return rows;
}

}  // namespace

class WindowTests : public QObject {
  Q_OBJECT

 private slots:
  void startStateShowsGreyedFieldsAndMenus();
  void quitQuestionNoKeepsAndYesEnds();
  void closingTheMainWindowEndsAtOnce();
  void typingStopsAtTheMaximumLengthButProgramTextStaysWhole();
  void aCharacterOutsideTheBmpIsOneCharacterInTheModelAndTheWidget();
  void aChangeOnDiskShowsInTheWindowAgainAndAgain();
  void aFieldLeftAloneFollowsTheFileWhileAnotherIsEdited();
  void undoLastSaveTakesTheSaveBackFromTheKeyboardInABox();
  void wholeSessionThroughTheDialogs();
  void anImageNamedAtStartIsShownAndTheDialogStartsBesideIt();
  void listsDropBelowAFewEntriesTallAndAPickShowsTheRecordOnce();
  void dialogsHaveNoOwnerAndAreNotModal();
  void namesShowDistinctlyOnOneRowAndOpenByTheirBytes();
};

void WindowTests::startStateShowsGreyedFieldsAndMenus() {
  RunningEditor editor(runningProgramDirectory());
  QVERIFY(QTest::qWaitForWindowExposed(&editor.main()));
  QCOMPARE(editor.main().windowTitle(), QStringLiteral("Quillmoor"));
  QCOMPARE(editor.main().minimumSize(), editor.main().maximumSize());
  QVERIFY(!(editor.main().windowFlags() & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(editor.main().windowFlags() & Qt::WindowMaximizeButtonHint));

  for (const char* name : {"Combo1", "Text1", "Text2", "Text3", "Text4", "Text5", "Combo3", "Combo2", "Text11",
                           "Text12", "Text13", "Text14", "Text16", "Text18", "Text6", "Command2", "Command1"}) {
    QWidget* widget = editor.main().findChild<QWidget*>(QString::fromLatin1(name));
    QVERIFY2(widget != nullptr, name);
    QVERIFY2(!widget->isEnabled(), name);
  }
  QCOMPARE(editor.mainChild<QLineEdit>("Text1")->geometry(), QRect(176, 32, 33, 19));
  QCOMPARE(editor.mainChild<QPushButton>("Command1")->toolTip(), QStringLiteral("Picks a random offset."));
  QCOMPARE(editor.mainChild<QLabel>("Label8")->text(), QStringLiteral("Other Item Data?"));

  QMenuBar* bar = static_cast<QMainWindow&>(editor.main()).menuBar();
  QStringList menus;
  for (QAction* menu : bar->actions()) menus << menu->text();
  QCOMPARE(menus, (QStringList{"File", "Tools"}));
  QVERIFY(action(editor, "file_load")->isEnabled());
  QVERIFY(!action(editor, "file_load2")->isVisible());
  QCOMPARE(action(editor, "file_quit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  QCOMPARE(action(editor, "tools_goto")->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
  QVERIFY(!action(editor, "tools_goto")->isEnabled());
  QVERIFY(action(editor, "tools_saftey")->isChecked());
  QVERIFY(!action(editor, "tools_saftey")->isEnabled());

  // Ctrl+G and Ctrl+L do nothing before a load.
  QVERIFY(activate(editor.main()));
  QTest::keyClick(&editor.main(), Qt::Key_G, Qt::ControlModifier);
  QTest::keyClick(&editor.main(), Qt::Key_L, Qt::ControlModifier);
  QVERIFY(editor.program.goToDialog() == nullptr);
  QVERIFY(editor.program.mainWindow.safetyLockItem.checked());
  QVERIFY(action(editor, "tools_saftey")->isChecked());
  screenshot(editor.main(), "main-window-start");
}

void WindowTests::quitQuestionNoKeepsAndYesEnds() {
  RunningEditor editor(runningProgramDirectory());
  QVERIFY(QTest::qWaitForWindowExposed(&editor.main()));
  QStringList texts;
  answerNextMessageBox(QMessageBox::No, &texts);
  action(editor, "file_quit")->trigger();
  QCOMPARE(texts, QStringList{"Are you sure?"});
  QVERIFY(!editor.program.ended());
  QVERIFY(editor.main().isVisible());

  answerNextMessageBox(QMessageBox::Yes, &texts);
  QVERIFY(activate(editor.main()));
  QTest::keyClick(&editor.main(), Qt::Key_Q, Qt::ControlModifier);
  QCOMPARE(texts.size(), 2);
  QVERIFY(editor.program.ended());
  QVERIFY(!editor.main().isVisible());
}

void WindowTests::closingTheMainWindowEndsAtOnce() {
  RunningEditor editor(runningProgramDirectory());
  QVERIFY(QTest::qWaitForWindowExposed(&editor.main()));
  action(editor, "file_load")->trigger();
  QVERIFY(editor.program.openRomDialog() != nullptr);
  QWidget* dialog = editor.binding.dialogView(*editor.program.openRomDialog());
  QVERIFY(dialog != nullptr && dialog->isVisible());
  editor.main().close();
  QVERIFY(editor.program.ended());
  QVERIFY(!dialog->isVisible());
}

void WindowTests::typingStopsAtTheMaximumLengthButProgramTextStaysWhole() {
  TempDir dir;
  writeFile(dir / "game.sfc", makeImage());
  RunningEditor editor(runningProgramDirectory());
  editor.program.loadImage(dir.str(), "game.sfc");
  auto* text1 = editor.mainChild<QLineEdit>("Text1");
  QVERIFY(text1->isEnabled());
  text1->selectAll();
  QTest::keyClicks(text1, "12345");
  QCOMPARE(text1->text(), QStringLiteral("123"));
  QCOMPARE(editor.program.mainWindow.spriteNumber.text(), std::string("123"));

  editor.program.mainWindow.spriteNumber.setText("98765");
  QCOMPARE(text1->text(), QStringLiteral("98765"));
  text1->end(false);
  QTest::keyClick(text1, Qt::Key_4);
  QCOMPARE(text1->text(), QStringLiteral("98765"));
  QTest::keyClick(text1, Qt::Key_Backspace);
  QCOMPARE(editor.program.mainWindow.spriteNumber.text(), std::string("9876"));
}

// A character outside the Basic Multilingual Plane is one character to the model and two UTF-16
// units to the widget: typed, pasted or selected, both stand at the same place in the text.
void WindowTests::aCharacterOutsideTheBmpIsOneCharacterInTheModelAndTheWidget() {
  TempDir dir;
  writeFile(dir / "game.sfc", makeImage());
  RunningEditor editor(runningProgramDirectory());
  editor.program.loadImage(dir.str(), "game.sfc");
  auto* text1 = editor.mainChild<QLineEdit>("Text1");
  TextBox& box = editor.program.mainWindow.spriteNumber;
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two UTF-16 units
  const std::string faceUtf8 = "\xF0\x9F\x98\x80";
  const auto agree = [&](qsizetype widgetCaret, std::size_t modelCaret) {
    QCOMPARE(toQString(box.text()), text1->text());
    QCOMPARE(text1->cursorPosition(), widgetCaret);
    QCOMPARE(box.selStart(), modelCaret);
  };

  text1->selectAll();
  QApplication::clipboard()->setText(face);
  text1->paste();
  QTest::keyClick(text1, Qt::Key_1);
  agree(3, 2);
  text1->setCursorPosition(2);  // between the face and the 1
  QTest::keyClick(text1, Qt::Key_X);
  QCOMPARE(box.text(), faceUtf8 + "x1");
  agree(3, 2);

  text1->selectAll();
  QTest::keyClick(text1, Qt::Key_1);
  QApplication::clipboard()->setText(face + face + face);
  text1->paste();  // three characters would pass the limit of 3: two are kept
  QCOMPARE(box.text(), "1" + faceUtf8 + faceUtf8);
  agree(5, 3);
  text1->setCursorPosition(3);  // after the first face
  QTest::keyClick(text1, Qt::Key_Backspace);
  QCOMPARE(box.text(), "1" + faceUtf8);
  agree(1, 1);
  QApplication::clipboard()->setText(QStringLiteral("x") + face);
  text1->paste();  // fills the box: the face that would pass the limit is cut where it was pasted
  QCOMPARE(box.text(), "1x" + faceUtf8);
  agree(2, 2);

  box.setSelStart(2);  // the program selects the face
  box.setSelLength(1);
  QCOMPARE(text1->selectionStart(), 2);
  QCOMPARE(text1->selectedText(), face);
  box.setSelStart(3);
  QCOMPARE(text1->cursorPosition(), 4);  // the end: after both units of the face
}

namespace {

// Another program rewrites the file while the event loop runs: opened with truncation, then
// `chunk` bytes a write, the loop's events handled after each call.
void rewriteInChunks(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::size_t chunk) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  QVERIFY(fd >= 0);
  for (std::size_t offset = 0; offset < bytes.size(); offset += chunk) {
    QTest::qWait(1);
    const std::size_t size = std::min(chunk, bytes.size() - offset);
    QCOMPARE(::pwrite(fd, bytes.data() + offset, size, static_cast<off_t>(offset)), static_cast<ssize_t>(size));
  }
  ::close(fd);
}

// The watches that the process's inotify instances hold.
int kernelWatches() {
  int watches = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error).string() != "anon_inode:inotify") continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    for (std::string line; std::getline(info, line);) watches += line.rfind("inotify wd:", 0) == 0 ? 1 : 0;
  }
  return watches;
}

}  // namespace

// The real watcher: a rewrite in 64 KiB chunks after a truncation, and a file renamed over the
// image, three times in a row, each show in the window without a pick and without a box; the
// image's path and directory stay watched, once each.
void WindowTests::aChangeOnDiskShowsInTheWindowAgainAndAgain() {
  TempDir dir;
  const std::filesystem::path path = dir / "game.sfc";
  std::vector<std::uint8_t> image = makeImage();
  writeFile(path, image);
  RunningEditor editor(runningProgramDirectory());
  editor.program.loadImage(dir.str(), "game.sfc");
  auto* text5 = editor.mainChild<QLineEdit>("Text5");
  const auto move = static_cast<std::size_t>(recordOffset(0) + 4);
  const MessageBoxCounter boxes;

  image[move] = 77;
  rewriteInChunks(path, image, 65536);
  QTRY_COMPARE(text5->text(), QStringLiteral("77"));
  for (int replacement = 1; replacement <= 3; ++replacement) {
    image[move] = static_cast<std::uint8_t>(replacement);
    replaceFile(path, image);
    QTRY_COMPARE(text5->text(), QString::number(replacement));
  }
  // Past any wait that a false alarm would take.
  QTest::qWait(static_cast<int>((ImageFollower::kSettle + ImageFollower::kTroubleGrace).count()) + 100);
  QCOMPARE(boxes.texts(), QStringList());
  QCOMPARE(editor.binding.imageWatch().watched(), (QStringList{toQString(path.string()), toQString(dir.str())}));
  QCOMPARE(kernelWatches(), 2);
  QVERIFY(!editor.program.follower.polling());

  QVERIFY(editor.program.mainWindow.saveButton.enabled());
  text5->selectAll();
  QTest::keyClicks(text5, "99");
  QTest::mouseClick(editor.mainChild<QPushButton>("Command2"), Qt::LeftButton);
  image[move] = 99;
  QVERIFY(readFile(path) == image);  // the save went to the file renamed in last, with no question
  QTest::qWait(static_cast<int>(ImageFollower::kSettle.count()) + 100);
  QCOMPARE(boxes.texts(), QStringList());  // nor does its own write set the follower off
  QCOMPARE(text5->text(), QStringLiteral("99"));
}

// A Person shown, Move # edited; another program sets Event Flag +7 from 21 to 99. The box of
// the event flag, which the user left alone, shows 99 before and after a save with the lock on,
// and a later save with the lock off keeps 99 in the file.
void WindowTests::aFieldLeftAloneFollowsTheFileWhileAnotherIsEdited() {
  TempDir dir;
  const std::filesystem::path path = dir / "game.sfc";
  std::vector<std::uint8_t> image = makeImage();
  setRecord(image, 3, makeRecord(1, 100, 0, 10, 0x21, 0x22, 0x31, 0x32, 0x33, 40, 0x51, 0x52, 0x53));
  writeFile(path, image);
  RunningEditor editor(runningProgramDirectory());
  editor.program.loadImage(dir.str(), "game.sfc");
  editor.program.mainWindow.recordSelector.userPick(3);
  auto* text5 = editor.mainChild<QLineEdit>("Text5");
  auto* text16 = editor.mainChild<QLineEdit>("Text16");
  auto* save = editor.mainChild<QPushButton>("Command2");
  const MessageBoxCounter boxes;
  const auto at = [](int k) { return static_cast<std::size_t>(recordOffset(3) + k - 1); };

  text5->selectAll();
  QTest::keyClicks(text5, "50");
  writeInPlace(path, at(7), {0x99});
  QTRY_COMPARE(text16->text(), QStringLiteral("99"));
  QCOMPARE(text5->text(), QStringLiteral("50"));
  QTest::mouseClick(save, Qt::LeftButton);
  QCOMPARE(text16->text(), QStringLiteral("99"));
  QTest::qWait(static_cast<int>(ImageFollower::kSettle.count()) + 100);
  QCOMPARE(text16->text(), QStringLiteral("99"));

  action(editor, "tools_saftey")->trigger();
  QVERIFY(!editor.program.mainWindow.safetyLockItem.checked());
  text5->selectAll();
  QTest::keyClicks(text5, "51");
  QTest::mouseClick(save, Qt::LeftButton);
  image[at(5)] = 51;
  image[at(7)] = 0x99;
  QVERIFY(readFile(path) == image);
  QCOMPARE(boxes.texts(), QStringList());
}

// A save taken back with Ctrl+T while the focus is in a text box, which leaves the key to the
// menu item: the image as before the save, the record shown again.
void WindowTests::undoLastSaveTakesTheSaveBackFromTheKeyboardInABox() {
  TempDir dir;
  const std::filesystem::path path = dir / "game.sfc";
  const std::vector<std::uint8_t> image = makeImage();
  writeFile(path, image);
  RunningEditor editor(runningProgramDirectory());
  editor.program.loadImage(dir.str(), "game.sfc");
  QVERIFY(!action(editor, "tools_undo")->isEnabled());
  QCOMPARE(action(editor, "tools_undo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
  auto* text5 = editor.mainChild<QLineEdit>("Text5");
  const QString before = text5->text();
  QVERIFY(activate(editor.main()));
  text5->setFocus();
  text5->selectAll();
  QTest::keyClicks(text5, "42");
  QTest::mouseClick(editor.mainChild<QPushButton>("Command2"), Qt::LeftButton);
  QVERIFY(readFile(path) != image);
  QVERIFY(action(editor, "tools_undo")->isEnabled());
  text5->setFocus();
  QTest::keyClick(text5, Qt::Key_T, Qt::ControlModifier);
  QVERIFY(readFile(path) == image);
  QCOMPARE(text5->text(), before);
  QVERIFY(!action(editor, "tools_undo")->isEnabled());
}

void WindowTests::wholeSessionThroughTheDialogs() {
  TempDir dir;
  std::vector<std::uint8_t> image = makeImage();
  setRecord(image, 0, makeRecord(2, 5, 4, 7, 0x10, 0x20, 0x30, 0x40, 0x50, 9, 1, 2, 3));
  writeFile(dir / "demo.sfc", image);
  writeText(dir / "notes.txt", "not an image");
  const WorkingDirectory working(dir.path());

  RunningEditor editor(runningProgramDirectory());
  QVERIFY(QTest::qWaitForWindowExposed(&editor.main()));

  // File, Load: the dialog starts in the working directory with no file selected.
  action(editor, "file_load")->trigger();
  OpenRomDialog* form3 = editor.program.openRomDialog();
  QVERIFY(form3 != nullptr);
  QWidget* dialog = editor.binding.dialogView(*form3);
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Open ROM"));
  QCOMPARE(QApplication::focusWidget(), dialog->findChild<QListView*>("File1"));
  auto* files = dialog->findChild<QListView*>("File1");
  QCOMPARE(rowTexts(*files), QStringList{"demo.sfc"});
  QVERIFY(files->selectionModel()->selectedIndexes().isEmpty());
  QCOMPARE(form3->fileList.fileName(), std::string());
  screenshot(*dialog, "open-rom-dialog");

  // Pick the file and press OPEN: record 0 is shown and the dialog hides.
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, rowCenter(*files, 0));
  QCOMPARE(form3->fileList.fileName(), std::string("demo.sfc"));
  QTest::mouseClick(dialog->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  QVERIFY(!dialog->isVisible());
  auto* combo1 = editor.mainChild<QComboBox>("Combo1");
  QCOMPARE(combo1->count(), 1582);
  QCOMPARE(combo1->currentIndex(), 0);
  QCOMPARE(editor.mainChild<QLineEdit>("Text6")->text(), QStringLiteral("F8B96"));
  QCOMPARE(editor.mainChild<QLineEdit>("Text1")->text(), QStringLiteral("5"));
  QCOMPARE(editor.mainChild<QComboBox>("Combo2")->currentText(), QStringLiteral("Item"));
  QCOMPARE(editor.mainChild<QComboBox>("Combo3")->currentText(), QStringLiteral("Down"));
  QVERIFY(editor.mainChild<QLineEdit>("Text11")->isEnabled());
  QVERIFY(!editor.mainChild<QLineEdit>("Text12")->isEnabled());
  screenshot(editor.main(), "main-window-record");

  // Edit the move number and save: byte +5 of record 0 holds it, nothing else of the file moved.
  auto* text5 = editor.mainChild<QLineEdit>("Text5");
  text5->selectAll();
  QTest::keyClicks(text5, "200");
  QTest::mouseClick(editor.mainChild<QPushButton>("Command2"), Qt::LeftButton);
  std::vector<std::uint8_t> expected = image;
  expected[static_cast<std::size_t>(recordOffset(0) + 4)] = 200;
  QVERIFY(readFile(dir / "demo.sfc") == expected);

  // Under the lock, picking Person greys the item number and event flag; Item un-greys them.
  auto* combo2 = editor.mainChild<QComboBox>("Combo2");
  QTest::keyClick(combo2, Qt::Key_Up);
  QCOMPARE(combo2->currentText(), QStringLiteral("Person"));
  QVERIFY(!editor.mainChild<QLineEdit>("Text11")->isEnabled());
  QVERIFY(!editor.mainChild<QLineEdit>("Text16")->isEnabled());
  QTest::keyClick(combo2, Qt::Key_Down);
  QVERIFY(editor.mainChild<QLineEdit>("Text18")->isEnabled());
  QVERIFY(!editor.mainChild<QLineEdit>("Text14")->isEnabled());

  // The lock off un-greys the item data boxes.
  QVERIFY(activate(editor.main()));
  QTest::keyClick(&editor.main(), Qt::Key_L, Qt::ControlModifier);
  QVERIFY(!action(editor, "tools_saftey")->isChecked());
  QVERIFY(editor.mainChild<QLineEdit>("Text12")->isEnabled());

  // A pick with the keyboard shows that record.
  combo1->setFocus();
  QTest::keyClick(combo1, Qt::Key_Down);
  QCOMPARE(editor.program.mainWindow.recordSelector.position(), 1);
  QCOMPARE(editor.mainChild<QLineEdit>("Text6")->text(), QStringLiteral("F8BA7"));

  // GoTo: typed lower case shows in upper case; the search shows the last record.
  QVERIFY(activate(editor.main()));
  QTest::keyClick(&editor.main(), Qt::Key_G, Qt::ControlModifier);
  GoToDialog* form2 = editor.program.goToDialog();
  QVERIFY(form2 != nullptr);
  QWidget* goTo = editor.binding.dialogView(*form2);
  QVERIFY(QTest::qWaitForWindowExposed(goTo));
  QCOMPARE(goTo->windowTitle(), QStringLiteral("GoTo"));
  auto* offset = goTo->findChild<QLineEdit*>("Text1");
  QTest::keyClicks(offset, "ff493");
  QCOMPARE(offset->text(), QStringLiteral("FF493"));
  QCOMPARE(offset->cursorPosition(), 5);
  screenshot(*goTo, "goto-dialog");
  QTest::mouseClick(goTo->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  QCOMPARE(combo1->currentIndex(), 1581);
  QCOMPARE(editor.mainChild<QLineEdit>("Text6")->text(), QStringLiteral("FF493"));
  QVERIFY(!goTo->isVisible());
  QCOMPARE(offset->text(), QString());

  // An offset inside a record is not found; the dialog keeps its text.
  QVERIFY(activate(editor.main()));
  QTest::keyClick(&editor.main(), Qt::Key_G, Qt::ControlModifier);
  QTest::keyClicks(offset, "F8B97");
  QStringList texts;
  answerNextMessageBox(QMessageBox::Ok, &texts);
  QTest::mouseClick(goTo->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  QCOMPARE(texts, QStringList{"Can't find that Offset"});
  QVERIFY(goTo->isVisible());
  QCOMPARE(offset->text(), QStringLiteral("F8B97"));

  // Random Offset lands on a record and shows it.
  QTest::mouseClick(editor.mainChild<QPushButton>("Command1"), Qt::LeftButton);
  const int picked = combo1->currentIndex();
  QVERIFY(picked >= 0 && picked < 1582);
  QCOMPARE(editor.mainChild<QLineEdit>("Text6")->text(), QString::fromStdString(offsetText(picked)));

  // File, Load again shows the same dialog, still in the directory the image came from.
  action(editor, "file_load")->trigger();
  QCOMPARE(editor.program.openRomDialog(), form3);
  QVERIFY(dialog->isVisible());
  QCOMPARE(form3->directoryList.path(), dir.path().string());
  screenshot(editor.main(), "main-window-after-session");
}

void WindowTests::anImageNamedAtStartIsShownAndTheDialogStartsBesideIt() {
  TempDir dir;
  std::filesystem::create_directories(dir / "roms");
  std::vector<std::uint8_t> image = makeImage();
  setRecord(image, 0, makeRecord(1, 7, 6, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  writeFile(dir / "roms" / "start.smc", image);
  const WorkingDirectory working(dir.path());

  // As main() does it: the window shown, then the image argument opened.
  RunningEditor editor(runningProgramDirectory());
  openImageArgument(editor.program, editor.fileSystem, "roms/start.smc");
  QVERIFY(QTest::qWaitForWindowExposed(&editor.main()));
  QCOMPARE(editor.mainChild<QComboBox>("Combo1")->count(), 1582);
  QCOMPARE(editor.mainChild<QLineEdit>("Text6")->text(), QStringLiteral("F8B96"));
  QCOMPARE(editor.mainChild<QLineEdit>("Text1")->text(), QStringLiteral("7"));
  QCOMPARE(editor.mainChild<QComboBox>("Combo3")->currentText(), QStringLiteral("Left"));

  action(editor, "file_load")->trigger();
  QWidget* dialog = editor.binding.dialogView(*editor.program.openRomDialog());
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  auto* files = dialog->findChild<QListView*>("File1");
  QCOMPARE(rowTexts(*files), QStringList{"start.smc"});
  QCOMPARE(editor.program.openRomDialog()->directoryList.path(), std::filesystem::canonical(dir / "roms").string());

  // The window shows the program's own picture, 32 x 32, in colours of the 16 standard ones.
  const QImage drawing = programIconImage().convertToFormat(QImage::Format_ARGB32);
  QCOMPARE(drawing.size(), QSize(32, 32));
  const QList<QRgb> standard = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
  QSet<QRgb> used;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) used.insert(drawing.pixel(x, y));
  }
  for (const QRgb colour : used) QVERIFY2(standard.contains(colour), qPrintable(QColor(colour).name()));
  QVERIFY(used.size() > 4);
  QCOMPARE(editor.main().windowIcon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32), drawing);
}

void WindowTests::listsDropBelowAFewEntriesTallAndAPickShowsTheRecordOnce() {
  TempDir dir;
  writeFile(dir / "game.sfc", makeImage());
  RunningEditor editor(runningProgramDirectory());
  QVERIFY(QTest::qWaitForWindowExposed(&editor.main()));
  MainWindow& window = editor.program.mainWindow;
  editor.program.loadImage(dir.str(), "game.sfc");

  // A list's window is made when it first opens; closed again, its combo box looks as before.
  auto* combo3 = editor.mainChild<QComboBox>("Combo3");
  const QImage closedBefore = combo3->grab().toImage();
  QVERIFY(openList(*combo3) != nullptr);
  QVERIFY(static_cast<QListView*>(combo3->view())->uniformItemSizes());
  combo3->hidePopup();
  QTRY_VERIFY(!combo3->view()->window()->isVisible());
  QCOMPARE(combo3->grab().toImage(), closedBefore);

  // Every drop-down list of both windows drops below its combo box, a few entries tall.
  action(editor, "file_load")->trigger();
  QWidget* dialog = editor.binding.dialogView(*editor.program.openRomDialog());
  QList<QComboBox*> combos = editor.main().findChildren<QComboBox*>();
  combos << dialog->findChildren<QComboBox*>();
  QCOMPARE(combos.size(), 4);
  for (QComboBox* combo : combos) {
    QVERIFY2(combo->style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, combo) == 0,
             qPrintable(combo->objectName()));
    QCOMPARE(combo->maxVisibleItems(), kVisibleListEntries);
  }
  dialog->hide();

  // The record selector lists the records' entries, in order.
  auto* combo1 = editor.mainChild<QComboBox>("Combo1");
  const std::vector<std::string>& entries = window.recordSelector.entries();
  QCOMPARE(combo1->count(), 1582);
  for (int row = 0; row < combo1->count(); ++row) {
    QCOMPARE(combo1->itemText(row), QString::fromStdString(entries[static_cast<std::size_t>(row)]));
  }

  int displays = 0;
  const Handler display = window.recordSelector.onClick;
  window.recordSelector.onClick = [&displays, display] {
    ++displays;
    display();
  };
  window.recordSelector.setPosition(700);
  QCOMPARE(displays, 1);

  // Opened, the list lies below the combo box, shows the current record among a few rows and
  // scrolls.
  QAbstractItemView* list = openList(*combo1);
  QVERIFY(list != nullptr);
  QVERIFY(list->window()->geometry().top() >= combo1->mapToGlobal(QPoint(0, combo1->height())).y() - 1);
  const QList<int> shown = rowsInView(*list);
  QVERIFY2(!shown.isEmpty() && shown.size() <= kVisibleListEntries, qPrintable(QString::number(shown.size())));
  QVERIFY(shown.contains(700));
  QVERIFY(list->verticalScrollBar()->isVisible());
  screenshot(*list->window(), "record-list-open");

  // A click on a row picks that record: one display.
  const int clicked = shown.last() == 700 ? shown.first() : shown.last();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(clicked, 0)).center());
  QTRY_VERIFY(!list->window()->isVisible());
  QCOMPARE(displays, 2);
  QCOMPARE(window.recordSelector.position(), clicked);
  QCOMPARE(editor.mainChild<QLineEdit>("Text6")->text(), QString::fromStdString(offsetText(clicked)));

  // Down and Enter in the open list pick the next record: one display.
  list = openList(*combo1);
  QVERIFY(list != nullptr);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  QTRY_VERIFY(!list->window()->isVisible());
  QCOMPARE(displays, 3);
  QCOMPARE(window.recordSelector.position(), clicked + 1);
  QCOMPARE(combo1->currentIndex(), clicked + 1);
  QCOMPARE(editor.mainChild<QLineEdit>("Text6")->text(), QString::fromStdString(offsetText(clicked + 1)));
}

void WindowTests::dialogsHaveNoOwnerAndAreNotModal() {
  TempDir dir;
  RunningEditor editor(runningProgramDirectory());
  const auto [goTo, openRom] = loadAndShowBothDialogs(editor, dir.path());
  for (QWidget* view : {goTo, openRom}) {
    QVERIFY(QTest::qWaitForWindowExposed(view));
    const QString name = view->objectName();
    // A plain top-level window: Qt gives a tool window or a dialog an owner on X11.
    QCOMPARE(name + " " + QString::number(view->windowType()), name + " " + QString::number(Qt::Window));
    QVERIFY2(view->parentWidget() == nullptr, qPrintable(name));
    QVERIFY2(view->windowHandle()->transientParent() == nullptr, qPrintable(name));
    QVERIFY2(!view->isModal(), qPrintable(name));
  }
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  // GoTo: a close box only, a fixed size; Open ROM: sizable, with minimise and maximise.
  QVERIFY(goTo->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!goTo->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  QCOMPARE(goTo->minimumSize(), goTo->maximumSize());
  QVERIFY(openRom->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint) ||
          !openRom->windowFlags().testFlag(Qt::CustomizeWindowHint));
  // The main window stays usable beside them.
  QTest::mouseClick(editor.mainChild<QPushButton>("Command1"), Qt::LeftButton);
  QVERIFY(goTo->isVisible() && openRom->isVisible());
}

void WindowTests::namesShowDistinctlyOnOneRowAndOpenByTheirBytes() {
  TempDir dir;
  const std::string undecodable = "\xFF\xFE.sfc";
  const std::string replacements = "\xEF\xBF\xBD\xEF\xBF\xBD.sfc";
  const std::string withBackslash = "\\xFF\\xFE.sfc";
  const std::string twoLines = "two\nlines.smc";
  for (const std::string& name : {undecodable, replacements, withBackslash, twoLines, std::string("plain.fig")}) {
    writeText(dir.path() / name, "x");
  }
  std::filesystem::create_directory(dir.path() / "caf\xE9");
  const WorkingDirectory working(dir.path());
  RunningEditor editor(runningProgramDirectory());
  editor.program.showOpenRomDialog();
  QWidget* dialog = editor.binding.dialogView(*editor.program.openRomDialog());
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  auto* files = dialog->findChild<QListView*>("File1");
  const QStringList shown = rowTexts(*files);
  const QString replacement(QChar::ReplacementCharacter);
  QCOMPARE(shown, (QStringList{replacement + replacement + ".sfc", "\\xFF\\xFE.sfc", "\\\\xFF\\\\xFE.sfc", "plain.fig",
                               "two\\nlines.smc"}));
  const int rowHeight = files->visualRect(files->model()->index(0, 0)).height();
  for (int row = 0; row < shown.size(); ++row)
    QCOMPARE(files->visualRect(files->model()->index(row, 0)).height(), rowHeight);
  auto* dirs = dialog->findChild<QListView*>("Dir1");
  QVERIFY(rowTexts(*dirs).contains("caf\\xE9"));
  screenshot(*dialog, "open-rom-dialog-odd-names");

  // A click selects the file by its own bytes.
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, rowCenter(*files, 1));
  QCOMPARE(editor.program.openRomDialog()->fileList.fileName(), undecodable);
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, rowCenter(*files, 0));
  QCOMPARE(editor.program.openRomDialog()->fileList.fileName(), replacements);
}

QTEST_MAIN(WindowTests)
#include "test_windows.moc"
