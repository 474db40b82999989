// The windows as a screen reader and a keyboard user meet them: each control's role, name,
// relations and state read through Qt's accessibility interfaces, the values a reader reads
// (whole texts, a selector's current entry, a list's current row) and the focus it is told of,
// the tree a screen reader walks, the events a record shown and the announcements send a reader,
// Enter on the buttons and in the text boxes, Esc in the windows, and the Tab order.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <vector>

// Qt's platform accessibility, turned on as a screen reader turns it on.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "app/program_directory.h"
#include "editor/main_window.h"
#include "fixtures.h"
#include "image/table_geometry.h"
#include "image/texts.h"
#include "loading/open_rom_dialog.h"
#include "navigation/go_to_dialog.h"
#include "qt/qt_text.h"
#include "running_editor.h"
#include "screen_reader_names.h"
#include "window_test_support.h"

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

constexpr int kPerson = 1;
constexpr int kItem = 2;

QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// The object names of what the interface's relations of one kind point to.
QStringList related(QAccessibleInterface* iface, QAccessible::Relation relation) {
  QStringList names;
  for (const auto& [other, kind] : iface->relations(relation)) names << other->object()->objectName();
  return names;
}

QStringList nonEmpty(const char* name) { return *name == '\0' ? QStringList{} : QStringList{QString::fromUtf8(name)}; }

// An editor with demo.sfc loaded from its working directory, record 0 shown: of the given
// type, with the safety lock on or off, and the records after it as given (`after`).
struct LoadedEditor {
  explicit LoadedEditor(int type = kItem, bool lockOn = true, std::span<const RecordBytes> after = {}) {
    std::vector<std::uint8_t> image = makeImage();
    setRecord(image, 0, makeRecord(type, 5, 4, 7, 0x10, 0x20, 0x30, 0x40, 0x50, 9, 1, 2, 3));
    for (std::size_t i = 0; i < after.size(); ++i) setRecord(image, static_cast<int>(i) + 1, after[i]);
    writeFile(dir / "demo.sfc", image);
    std::filesystem::create_directory(dir / "sub");
    writeFile(dir / "sub" / "inner.sfc", makeImage());
    editor.program.loadImage(dir.str(), "demo.sfc");
    if (!lockOn) editor.program.mainWindow.safetyLockItem.userChoose();
  }
  QWidget& main() { return editor.main(); }
  QWidget& goTo() {
    editor.program.showGoToDialog();
    return *editor.binding.dialogView(*editor.program.goToDialog());
  }
  QWidget& openRom() {
    editor.program.showOpenRomDialog();
    return *editor.binding.dialogView(*editor.program.openRomDialog());
  }

  TempDir dir;
  WorkingDirectory working{dir.path()};
  RunningEditor editor{runningProgramDirectory()};
};

// Records every message box that comes up while it lives, and closes it.
class MessageBoxWatch {
 public:
  MessageBoxWatch() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        box->reject();
      }
    });
    m_timer.start(10);
  }
  QStringList texts;

 private:
  QTimer m_timer;
};

// The control reads `expected` whole: as its value, and through its text interface, whose
// attribute runs each cover all of it (a reader that reads run by run reads every character).
void expectWholeText(QWidget* widget, const QString& expected) {
  const QString what = widget->objectName();
  QAccessibleInterface* iface = accessible(widget);
  QCOMPARE(what + ": " + iface->text(QAccessible::Value), what + ": " + expected);
  QAccessibleTextInterface* text = iface->textInterface();
  QVERIFY2(text != nullptr, qPrintable(what));
  QCOMPARE(text->characterCount(), expected.size());
  QCOMPARE(what + ": " + text->text(0, text->characterCount()), what + ": " + expected);
  for (int offset = 0; offset < std::max<int>(1, static_cast<int>(expected.size())); ++offset) {
    int start = -1;
    int end = -1;
    text->attributes(offset, &start, &end);
    QCOMPARE(QString("%1 run at %2: %3-%4").arg(what).arg(offset).arg(start).arg(end),
             QString("%1 run at %2: 0-%3").arg(what).arg(offset).arg(expected.size()));
  }
}

// The role a screen reader is told for a control of the model's kind.
QAccessible::Role roleOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::TextBox:
      return QAccessible::EditableText;
    case ControlKind::ListCombo:
    case ControlKind::DriveList:
      return QAccessible::ComboBox;
    case ControlKind::CommandButton:
      return QAccessible::Button;
    case ControlKind::Label:
      return QAccessible::StaticText;
    case ControlKind::DirList:
    case ControlKind::FileList:
      return QAccessible::List;
    default:
      return QAccessible::NoRole;
  }
}

// Each control of the view reads as its reading says (the same readings that the model's tests
// check the model against), in the role of its kind, shown, and enabled exactly when its
// control in the model is. A list with nothing selected is described by its reading for that.
void expectReadAs(QWidget& view, const Window& model, std::span<const ControlReading> readings) {
  for (const ControlReading& row : readings) {
    const QString name = QString::fromUtf8(row.control);
    auto* widget = view.findChild<QWidget*>(name);
    QVERIFY2(widget != nullptr, row.control);
    QAccessibleInterface* iface = accessible(widget);
    QVERIFY2(iface != nullptr && iface->isValid(), row.control);
    const Control* control = model.find(row.control);
    QVERIFY2(control != nullptr, row.control);
    const QString where = model.name().c_str() + QStringLiteral(".") + name;
    QCOMPARE(QString("%1 role %2").arg(where).arg(static_cast<int>(iface->role())),
             QString("%1 role %2").arg(where).arg(static_cast<int>(roleOf(control->kind()))));
    QCOMPARE(where + ": " + iface->text(QAccessible::Name), where + ": " + QString::fromUtf8(row.name));
    const auto* list = qobject_cast<const QListView*>(widget);
    const char* description =
        list != nullptr && !list->currentIndex().isValid() ? row.nothingSelected : row.description;
    QCOMPARE(where + ": " + iface->text(QAccessible::Description), where + ": " + description);
    QCOMPARE(related(iface, QAccessible::Label), nonEmpty(row.labelledBy));
    QCOMPARE(related(iface, QAccessible::Labelled), nonEmpty(row.labelFor));
    QVERIFY2(!iface->state().invisible, row.control);
    QCOMPARE(where + (iface->state().disabled ? " disabled" : " enabled"),
             where + (control->enabled() ? " enabled" : " disabled"));
  }
}

// What a screen reader meets under iface that is shown and has neither a name nor a label nor
// a description, as "role objectName"; the client areas, the menu bar and separators need none.
void collectUnread(QAccessibleInterface* iface, QStringList& unread, int& seen) {
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* child = iface->child(i);
    if (child == nullptr || child->state().invisible) continue;
    ++seen;
    const QAccessible::Role role = child->role();
    const bool container =
        role == QAccessible::Client || role == QAccessible::MenuBar || role == QAccessible::Separator;
    if (!container && child->text(QAccessible::Name).isEmpty() && child->relations(QAccessible::Label).isEmpty() &&
        child->text(QAccessible::Description).isEmpty()) {
      unread << QString("%1 %2").arg(static_cast<int>(role)).arg(child->object() ? child->object()->objectName() : "");
    }
    collectUnread(child, unread, seen);
  }
}

// Presses Tab from the first control of `order` and gives the object names the focus visits,
// ending where it comes back round to the first.
QStringList tabRound(QWidget& window, const QStringList& order) {
  auto* first = window.findChild<QWidget*>(order.front());
  first->setFocus(Qt::TabFocusReason);
  QStringList visited{window.focusWidget() ? window.focusWidget()->objectName() : QString()};
  for (qsizetype i = 0; i < order.size() && window.focusWidget() != nullptr; ++i) {
    QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
    visited << (window.focusWidget() ? window.focusWidget()->objectName() : QString());
  }
  return visited;
}

// While it lives, Qt's accessibility is on, as it is while a screen reader listens, and every
// event the windows send a reader is heard here instead of by a reader, as "Text3 TextUpdated"
// (an entry of a drop-down list as "Combo1 entry <its name>").
class ReaderEvents {
 public:
  ReaderEvents() {
    heard().clear();
    platform()->setActive(true);
    m_previous = QAccessible::installUpdateHandler(&hear);
  }
  ~ReaderEvents() {
    QAccessible::installUpdateHandler(m_previous);
    platform()->setActive(false);
  }
  ReaderEvents(const ReaderEvents&) = delete;
  ReaderEvents& operator=(const ReaderEvents&) = delete;

  static QStringList& heard() {
    static QStringList events;
    return events;
  }
  // The events heard of the widget or its parts (its entries, for a drop-down list).
  static QStringList of(const QString& widget) {
    QStringList events;
    for (const QString& event : heard()) {
      if (event.startsWith(widget + " ")) events << event.mid(widget.size() + 1);
    }
    return events;
  }

 private:
  static QPlatformAccessibility* platform() { return QGuiApplicationPrivate::platformIntegration()->accessibility(); }

  static void hear(QAccessibleEvent* event) {
    static const std::map<QAccessible::Event, const char*> names = {
        {QAccessible::Focus, "Focus"},
        {QAccessible::ObjectShow, "ObjectShow"},
        {QAccessible::NameChanged, "NameChanged"},
        {QAccessible::ValueChanged, "ValueChanged"},
        {QAccessible::StateChanged, "StateChanged"},
        {QAccessible::TextCaretMoved, "TextCaretMoved"},
        {QAccessible::TextInserted, "TextInserted"},
        {QAccessible::TextRemoved, "TextRemoved"},
        {QAccessible::TextUpdated, "TextUpdated"},
        {QAccessible::TextSelectionChanged, "TextSelectionChanged"},
        {QAccessible::Selection, "Selection"},
    };
    const auto name = names.find(event->type());
    const QString type = name != names.end() ? QString(name->second) : QString("0x%1").arg(event->type(), 0, 16);
    QString who;
    if (QObject* object = event->object()) {
      who = object->objectName().isEmpty() ? QString(object->metaObject()->className()) : object->objectName();
    } else if (QAccessibleInterface* iface = event->accessibleInterface()) {
      QAccessibleInterface* owner = iface->parent();
      while (owner != nullptr && owner->object() == nullptr) owner = owner->parent();
      who = (owner != nullptr ? owner->object()->objectName() : QString("?")) + " entry " +
            iface->text(QAccessible::Name);
    }
    // What a notification says as it is shown.
    const QString said = event->type() == QAccessible::ObjectShow && event->accessibleInterface() != nullptr
                             ? ": " + event->accessibleInterface()->text(QAccessible::Name)
                             : QString();
    heard() << who + " " + type + said;
  }

  QAccessible::UpdateHandler m_previous = nullptr;
};

// The keys that a user presses as Enter: the main keyboard's and the keypad's.
struct EnterKey {
  const char* what;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};
const EnterKey kEnterKeys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                               {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};

}  // namespace

class AccessibilityTests : public QObject {
  Q_OBJECT

 private slots:
  void eachControlReadsWithItsRoleNameRelationsAndState();
  void textBoxesAndSelectorsReadTheirValuesWhole();
  void theOpenRomListsReadTheSelectedRowOrThatNoneIs();
  void aSelectorsEntriesAreItsOneChildTheCurrentFocused();
  void aRecordShownTellsAReaderOnlyWhatChanged();
  void aTextBoxTakingTheFocusIsToldBeforeItsSelection();
  void aSaveAPickALoadTheLockAndAGoToAreAnnouncedWithNothingShown();
  void theLockThatDisablesTheFocusedBoxMovesTheFocusAndSaysWhere();
  void aLoadFromTheOpenRomDialogLeavesTheMainWindowActiveOnItsFirstControl();
  void theDirectoryListsEntriesSayWhereTheyStand();
  void aReaderLookingForTheFocusMeetsEveryControlBeforeTheListsEntries();
  void everyControlAScreenReaderMeetsIsNamedLabelledOrDescribed();
  void menusReadTheirShownItemsAndTheLocksCheckMark();
  void tabVisitsTheDesignedOrderSkippingDisabledControls();
  void returnPressesTheFocusedButton();
  void keypadEnterPressesNoButton();
  void enterInATextBoxOrAListAndEscInTheMainWindowPressNothing();
  void escClosesEitherDialogAsItsCloseBoxDoes();
  void enterInTheDirectoryListOpensTheDirectory();
  void keypadEnterAnswersNoMessageBoxReturnDoes();
  void aMessageBoxGivesTheKeyboardBackToTheWindowThatHadIt();
};

void AccessibilityTests::eachControlReadsWithItsRoleNameRelationsAndState() {
  {
    RunningEditor editor(runningProgramDirectory());
    QVERIFY(QTest::qWaitForWindowExposed(&editor.main()));
    expectReadAs(editor.main(), editor.program.mainWindow, mainWindowReadings());  // before a load: greyed
  }
  LoadedEditor loaded;
  expectReadAs(loaded.main(), loaded.editor.program.mainWindow, mainWindowReadings());
  QCOMPARE(static_cast<QComboBox*>(loaded.main().findChild<QWidget*>("Combo2"))->currentText(), QString("Item"));
  QWidget& goTo = loaded.goTo();
  expectReadAs(goTo, *loaded.editor.program.goToDialog(), goToDialogReadings());
  QWidget& openRom = loaded.openRom();
  expectReadAs(openRom, *loaded.editor.program.openRomDialog(), openRomDialogReadings());

  const struct {
    QWidget* view;
    QAccessible::Role role;
    const char* name;
  } windows[] = {{&loaded.main(), QAccessible::Window, "Quillmoor"},
                 {&goTo, QAccessible::Dialog, "GoTo"},
                 {&openRom, QAccessible::Dialog, "Open ROM"}};
  for (const auto& window : windows) {
    QAccessibleInterface* iface = accessible(window.view);
    QCOMPARE(iface->text(QAccessible::Name), QString(window.name));
    QCOMPARE(QString("%1 role %2").arg(window.name).arg(static_cast<int>(iface->role())),
             QString("%1 role %2").arg(window.name).arg(static_cast<int>(window.role)));
  }
}

void AccessibilityTests::textBoxesAndSelectorsReadTheirValuesWhole() {
  LoadedEditor loaded;
  MainWindow& window = loaded.editor.program.mainWindow;
  window.spriteNumber.setText("266");  // three characters, all of them read
  QWidget& goTo = loaded.goTo();
  QTest::keyClicks(goTo.findChild<QLineEdit*>("Text1"), "ff493");
  QWidget& openRom = loaded.openRom();
  int boxes = 0;
  for (QWidget* view : {&loaded.main(), &goTo}) {
    for (QLineEdit* box : view->findChildren<QLineEdit*>()) {
      expectWholeText(box, box->text());
      ++boxes;
    }
  }
  QCOMPARE(boxes, 13);  // the main window's twelve shown boxes, empty ones too, and GoTo's
  expectWholeText(loaded.main().findChild<QLineEdit*>("Text1"), "266");
  expectWholeText(goTo.findChild<QLineEdit*>("Text1"), "FF493");

  // A selector's value is its current entry, also after the program moves it (a GoTo, a pick).
  const OpenRomDialog& dialog = *loaded.editor.program.openRomDialog();
  const struct {
    QWidget* view;
    const char* name;
    QString entry;
  } selectors[] = {{&loaded.main(), "Combo1", toQString(window.recordSelector.entries()[0])},
                   {&loaded.main(), "Combo2", "Item"},
                   {&loaded.main(), "Combo3", "Down"},  // direction code 4
                   {&openRom, "Drive1", toQString(dialog.driveList.drive())}};
  for (const auto& selector : selectors) {
    expectWholeText(selector.view->findChild<QWidget*>(selector.name), selector.entry);
  }
  window.recordSelector.setPosition(1581);
  expectWholeText(loaded.main().findChild<QWidget*>("Combo1"), toQString(window.recordSelector.entries()[1581]));
  window.typeSelector.setPosition(-1);
  expectWholeText(loaded.main().findChild<QWidget*>("Combo2"), "");
  QCOMPARE(accessible(loaded.main().findChild<QWidget*>("Combo2"))->text(QAccessible::Name), QString("Type"));
}

void AccessibilityTests::theOpenRomListsReadTheSelectedRowOrThatNoneIs() {
  LoadedEditor loaded;
  QWidget& openRom = loaded.openRom();
  OpenRomDialog& dialog = *loaded.editor.program.openRomDialog();
  auto* dirs = openRom.findChild<QListView*>("Dir1");
  auto* files = openRom.findChild<QListView*>("File1");
  const auto reads = [](QListView* list) {
    const QString row = list->currentIndex().isValid() ? currentRowText(*list) : QString("(none)");
    return QString("%1: %2, %3").arg(list->objectName(), row, accessible(list)->text(QAccessible::Description));
  };
  const QString directory = toQString(dialog.directoryList.entries()[dialog.directoryList.currentIndex()].name);
  QCOMPARE(reads(dirs), "Dir1: " + directory + ", ");
  QCOMPARE(reads(files), QString("File1: (none), No file selected"));

  // Taking the focus, a list keeps its current row, and the file list makes none current.
  QVERIFY(activate(openRom));
  for (QListView* list : {files, dirs}) {
    list->setFocus(Qt::TabFocusReason);
    QVERIFY(list->hasFocus());
  }
  QCOMPARE(reads(files), QString("File1: (none), No file selected"));
  QCOMPARE(reads(dirs), "Dir1: " + directory + ", ");

  dialog.fileList.userSelect(0);
  QCOMPARE(reads(files), QString("File1: demo.sfc, "));
  dialog.fileList.setSelected(-1);
  QCOMPARE(reads(files), QString("File1: (none), No file selected"));
}

void AccessibilityTests::aSelectorsEntriesAreItsOneChildTheCurrentFocused() {
  LoadedEditor loaded;  // record 0 is an Item
  auto* type = loaded.main().findChild<QComboBox*>("Combo2");
  QVERIFY(activate(loaded.main()));
  type->setFocus(Qt::TabFocusReason);
  QAccessibleInterface* selector = accessible(type);
  QCOMPARE(selector->childCount(), 1);
  QAccessibleInterface* entries = selector->child(0);
  QCOMPARE(entries->parent(), selector);
  QCOMPARE(selector->indexOfChild(entries), 0);
  const auto read = [&] {
    QStringList items;
    for (int row = 0; row < entries->childCount(); ++row) {
      QAccessibleInterface* entry = entries->child(row);
      if (entry->parent() != entries || entries->indexOfChild(entry) != row) items << "(out of place)";
      // What a reader keeps of an entry (all but its focus) is the same for every entry.
      const QAccessible::State state = entry->state();
      if (!state.focusable || !state.invisible || state.selected || state.selectable) items << "(state)";
      items << QString("%1 %2%3")
                   .arg(static_cast<int>(entry->role()))
                   .arg(entry->text(QAccessible::Name), state.focused ? " focused" : "");
    }
    return items;
  };
  const auto item = [](const char* text) {
    return QString("%1 %2").arg(static_cast<int>(QAccessible::MenuItem)).arg(text);
  };
  QCOMPARE(read(), (QStringList{item("Person"), item("Item focused"), item("Object")}));
  QTest::keyClick(type, Qt::Key_Down);  // the entry a reader is told of as focused
  QCOMPARE(read(), (QStringList{item("Person"), item("Item"), item("Object focused")}));
  QCOMPARE(loaded.editor.program.mainWindow.typeSelector.position(), 2);
  loaded.main().findChild<QWidget*>("Command1")->setFocus(Qt::TabFocusReason);
  QCOMPARE(read(), (QStringList{item("Person"), item("Item"), item("Object")}));
  QCOMPARE(entries->child(3), nullptr);

  // The record selector filled again by a second load: its entries are other entries.
  QAccessibleInterface* records = accessible(loaded.main().findChild<QComboBox*>("Combo1"))->child(0);
  const QAccessible::Id first = QAccessible::uniqueId(records->child(0));
  loaded.editor.program.loadImage(loaded.dir.str(), "demo.sfc");
  QVERIFY(QAccessible::uniqueId(records->child(0)) != first);
  QCOMPARE(records->indexOfChild(records->child(1581)), 1581);
}

void AccessibilityTests::aRecordShownTellsAReaderOnlyWhatChanged() {
  // Record 1 differs from record 0 in every field; record 2 is record 1 again.
  constexpr int kObject = 3;
  const RecordBytes other = makeRecord(kObject, 6, 2, 8, 0x11, 0x21, 0x31, 0x41, 0x51, 10, 11, 12, 13);
  const RecordBytes after[] = {other, other};
  LoadedEditor loaded(kItem, true, after);
  const std::vector<std::string>& names = loaded.editor.program.mainWindow.recordSelector.entries();
  auto* records = loaded.main().findChild<QComboBox*>("Combo1");
  const QList<QLineEdit*> boxes = loaded.main().findChildren<QLineEdit*>();
  QVERIFY(activate(loaded.main()));
  ReaderEvents reader;
  records->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();

  // Down in the record selector, as a user moves through the records.
  const auto down = [&](int to) {
    std::map<QLineEdit*, QString> before;
    for (QLineEdit* box : boxes) before[box] = box->text();
    ReaderEvents::heard().clear();
    QTest::keyClick(records, Qt::Key_Down);
    QApplication::processEvents();
    QCOMPARE(records->currentIndex(), to);
    QStringList wrong;
    for (QLineEdit* box : boxes) {
      const QStringList events = ReaderEvents::of(box->objectName());
      const auto count = [&](const char* type) { return static_cast<int>(events.count(type)); };
      // One change of its text: an update, or a removal and an insertion.
      const int textChanges = count("TextUpdated") + std::max(count("TextRemoved"), count("TextInserted"));
      if (textChanges > (box->text() != before[box] ? 1 : 0) || count("TextCaretMoved") > 0) {
        wrong << box->objectName() + ": " + events.join(", ");
      }
    }
    QCOMPARE(wrong, QStringList());
    // The record shown is the one entry a reader is told of.
    const QString entry = "entry " + toQString(names[static_cast<std::size_t>(to)]) + " Focus";
    QCOMPARE(ReaderEvents::of("Combo1").filter(" Focus"), QStringList{entry});
    // The other drop-down lists, whose entries change with the record, are read when the user
    // comes to them.
    QCOMPARE(ReaderEvents::of("Combo2") + ReaderEvents::of("Combo3"), QStringList());
  };
  down(1);
  if (QTest::currentTestFailed()) return;
  down(2);  // nothing but the selector changes: no text is told at all
  QCOMPARE(ReaderEvents::heard().filter(QRegularExpression(" Text[A-Za-z]+$")), QStringList());
}

void AccessibilityTests::aTextBoxTakingTheFocusIsToldBeforeItsSelection() {
  // A reader told of the selection first reads the text as selected, then again with the box.
  LoadedEditor loaded;
  QVERIFY(activate(loaded.main()));
  auto* box = loaded.main().findChild<QLineEdit*>("Text2");
  const struct {
    const char* key;
    const char* from;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{"Tab", "Text1", Qt::NoModifier}, {"Shift+Tab", "Text3", Qt::ShiftModifier}};
  for (const auto& key : keys) {
    auto* from = loaded.main().findChild<QWidget*>(key.from);
    from->setFocus(Qt::OtherFocusReason);
    ReaderEvents reader;
    QTest::keyClick(from, Qt::Key_Tab, key.modifiers);
    QApplication::processEvents();
    QVERIFY2(box->hasFocus(), key.key);
    QCOMPARE(QString(key.key) + ": " + ReaderEvents::of("Text2").join(", "),
             QString(key.key) + ": Focus, TextSelectionChanged");
    QCOMPARE(box->selectedText(), box->text());  // selected whole, as the keyboard selects it
  }
}

void AccessibilityTests::aSaveAPickALoadTheLockAndAGoToAreAnnouncedWithNothingShown() {
  LoadedEditor loaded;
  MainWindow& window = loaded.editor.program.mainWindow;
  QVERIFY(activate(loaded.main()));
  MessageBoxWatch boxes;
  ReaderEvents reader;
  const auto announced = [] { return ReaderEvents::of("Announcement").filter("ObjectShow"); };
  const auto say = [](const std::string& text) { return "ObjectShow: " + toQString(text); };
  const auto offsetOf = [](int record) { return hexText(static_cast<std::uint32_t>(recordOffset(record))); };

  // Save it!, a field changed: what is shown stays as it is, pixel for pixel.
  auto* move = loaded.main().findChild<QLineEdit*>("Text5");
  move->selectAll();
  QTest::keyClicks(move, "200");
  QApplication::processEvents();
  const QImage before = loaded.main().grab().toImage();
  ReaderEvents::heard().clear();
  loaded.main().findChild<QPushButton*>("Command2")->click();
  QApplication::processEvents();
  QCOMPARE(announced(), QStringList{say("Saved the record at offset " + offsetOf(0) + ".")});
  QCOMPARE(loaded.main().grab().toImage(), before);
  QCOMPARE(readFile(loaded.dir / "demo.sfc").at(static_cast<std::size_t>(recordOffset(0) + 4)), std::uint8_t{200});

  // Random Offset: the record picked, by its offset and name.
  ReaderEvents::heard().clear();
  loaded.main().findChild<QPushButton*>("Command1")->click();
  QApplication::processEvents();
  const int picked = window.recordSelector.position();
  const std::string& name = window.recordSelector.entries()[static_cast<std::size_t>(picked)];
  QCOMPARE(announced(), QStringList{say("Picked the record at offset " + offsetOf(picked) +
                                        (name.empty() ? "" : ": " + name) + ".")});

  // A load: the file loaded.
  ReaderEvents::heard().clear();
  loaded.editor.program.loadImage(loaded.dir.str(), "demo.sfc");
  QApplication::processEvents();
  QCOMPARE(announced(), QStringList{say("Loaded demo.sfc.")});

  // The lock toggled, each way (record 0 is an Item, so no box with the focus is disabled).
  for (const char* state : {"off", "on"}) {
    ReaderEvents::heard().clear();
    QTest::keyClick(&loaded.main(), Qt::Key_L, Qt::ControlModifier);
    QApplication::processEvents();
    QCOMPARE(announced(), QStringList{say(std::string("Safety lock ") + state + ".")});
  }

  // A GoTo: the record reached, by its offset and name.
  QWidget& goTo = loaded.goTo();
  QTest::keyClicks(goTo.findChild<QLineEdit*>("Text1"), toQString(offsetOf(1581)));
  ReaderEvents::heard().clear();
  goTo.findChild<QPushButton*>("Command1")->click();
  QApplication::processEvents();
  const std::string& last = window.recordSelector.entries()[1581];
  QCOMPARE(announced(), QStringList{say("Went to the record at offset " + offsetOf(1581) +
                                        (last.empty() ? "" : ": " + last) + ".")});

  // Heard, never shown: no box came up, and the announcement takes no room on the screen.
  QCOMPARE(boxes.texts, QStringList());
  QVERIFY(loaded.main().findChild<QWidget*>("Announcement")->geometry().isEmpty());
}

void AccessibilityTests::theLockThatDisablesTheFocusedBoxMovesTheFocusAndSaysWhere() {
  LoadedEditor loaded(kPerson, false);  // the lock off: Item # takes the focus
  QVERIFY(activate(loaded.main()));
  auto* itemNumber = loaded.main().findChild<QLineEdit*>("Text11");
  itemNumber->setFocus(Qt::TabFocusReason);
  QVERIFY(itemNumber->hasFocus());
  ReaderEvents reader;
  QTest::keyClick(itemNumber, Qt::Key_L, Qt::ControlModifier);
  QApplication::processEvents();
  QVERIFY(loaded.editor.program.mainWindow.safetyLockItem.checked());
  QCOMPARE(ReaderEvents::of("Announcement").filter("ObjectShow"),
           QStringList{"ObjectShow: Safety lock on. The focus moved to Type."});
  QCOMPARE(loaded.main().focusWidget()->objectName(), QString("Combo2"));
  QCOMPARE(loaded.editor.program.mainWindow.focused(), &loaded.editor.program.mainWindow.typeSelector);
}

void AccessibilityTests::aLoadFromTheOpenRomDialogLeavesTheMainWindowActiveOnItsFirstControl() {
  // As a load from the command line leaves it: the main window active, Sprite # focused,
  // though the focus was on Save it! before (a double click is a load alike; the program's
  // tests hold it).
  LoadedEditor loaded;
  auto* save = loaded.main().findChild<QPushButton*>("Command2");
  QVERIFY(activate(loaded.main()));
  save->setFocus(Qt::TabFocusReason);
  QWidget& openRom = loaded.openRom();
  QVERIFY(activate(openRom));
  auto* files = openRom.findChild<QListView*>("File1");
  files->setFocus(Qt::TabFocusReason);
  QTest::keyClick(files, Qt::Key_Down);  // demo.sfc
  QCOMPARE(currentRowText(*files), QString("demo.sfc"));
  for (int tab = 0; tab < 3; ++tab) QTest::keyClick(openRom.focusWidget(), Qt::Key_Tab);
  QCOMPARE(openRom.focusWidget()->objectName(), QString("Command1"));
  QTest::keyClick(openRom.focusWidget(), Qt::Key_Space);
  QVERIFY(!openRom.isVisible());
  QTRY_COMPARE(QApplication::activeWindow(), &loaded.main());
  QVERIFY(loaded.main().focusWidget() != nullptr);
  QCOMPARE(loaded.main().focusWidget()->objectName(), QString("Text1"));
  QVERIFY(loaded.main().focusWidget()->hasFocus());
}

void AccessibilityTests::theDirectoryListsEntriesSayWhereTheyStand() {
  LoadedEditor loaded;  // the working directory holds one subdirectory, "sub"
  QWidget& openRom = loaded.openRom();
  auto* dirs = openRom.findChild<QListView*>("Dir1");
  const DirList& list = loaded.editor.program.openRomDialog()->directoryList;
  QAccessibleInterface* iface = accessible(dirs);
  QCOMPARE(iface->childCount(), static_cast<int>(list.entries().size()));
  QStringList read;
  for (int row = 0; row < iface->childCount(); ++row) {
    QAccessibleInterface* entry = iface->child(row);
    read << entry->text(QAccessible::Name) + ": " + entry->text(QAccessible::Description);
  }
  QCOMPARE(read.front(), QString("/: Root directory"));
  const int current = list.currentIndex();
  QCOMPARE(read[current], toQString(list.entries()[static_cast<std::size_t>(current)].name) + ": Current directory");
  QCOMPARE(read[current - 1].section(": ", 1), QString("Directory above the current one"));
  QCOMPARE(read.back(), QString("sub: Subdirectory"));
  QCOMPARE(rowTexts(*dirs).back(), QString("sub"));  // the name shown is the name
}

// The objects a reader asks after, in order, when it looks for the focused one under `root` as
// Orca does when a key comes before it has heard where the focus is: the root, then each child
// in turn, depth first, until one says it is focused. Gives how many it asked after, and the
// focused one.
std::pair<int, QAccessibleInterface*> searchForTheFocus(QAccessibleInterface* root) {
  int asked = 1;
  if (root->state().focused) return {asked, root};
  for (int i = 0; i < root->childCount(); ++i) {
    QAccessibleInterface* child = root->child(i);
    if (child == nullptr) continue;
    const auto [more, found] = searchForTheFocus(child);
    asked += more;
    if (found != nullptr) return {asked, found};
  }
  return {asked, nullptr};
}

void AccessibilityTests::aReaderLookingForTheFocusMeetsEveryControlBeforeTheListsEntries() {
  LoadedEditor loaded(kItem, false);  // the lock off: every control but Offset takes the focus
  QVERIFY(activate(loaded.main()));
  QAccessibleInterface* window = accessible(&loaded.main());
  for (Control* control : loaded.editor.program.mainWindow.focusOrder()) {
    auto* widget = loaded.main().findChild<QWidget*>(toQString(control->name()));
    if (!widget->isEnabled()) continue;
    widget->setFocus(Qt::TabFocusReason);
    const auto [asked, found] = searchForTheFocus(window);
    QVERIFY2(found != nullptr && found->object() == widget, qPrintable(widget->objectName()));
    // The window, its menu bar and menus, its client area and some thirty controls; none of
    // the record selector's 1582 entries.
    QVERIFY2(asked < 100, qPrintable(QString("%1: %2 asked").arg(widget->objectName()).arg(asked)));
  }
  // The client area's children in the order it gives them, each where it says it is.
  QAccessibleInterface* client = accessible(loaded.main().findChild<QWidget*>("Form1Client"));
  QStringList order;
  for (int i = 0; i < client->childCount(); ++i) {
    QAccessibleInterface* child = client->child(i);
    QCOMPARE(client->indexOfChild(child), i);
    QCOMPARE(child->parent(), client);
    order << child->object()->objectName();
  }
  QCOMPARE(order.size(), static_cast<int>(loaded.main().findChild<QWidget*>("Form1Client")->findChildren<QWidget*>(
                                              QString(), Qt::FindDirectChildrenOnly)
                                              .size()));
  QCOMPARE(order.mid(order.size() - 3), (QStringList{"Combo2", "Combo3", "Combo1"}));  // fewest entries first
}

void AccessibilityTests::everyControlAScreenReaderMeetsIsNamedLabelledOrDescribed() {
  LoadedEditor loaded;
  loaded.editor.program.mainWindow.typeSelector.setPosition(-1);  // still named by its caption
  for (QWidget* view : {&loaded.main(), &loaded.goTo(), &loaded.openRom()}) {
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QStringList unread;
    int seen = 0;
    collectUnread(accessible(view), unread, seen);
    QVERIFY2(seen > 3, qPrintable(view->objectName()));
    QCOMPARE(unread, QStringList());
  }
  // The outlines are paint, not widgets.
  for (const char* hidden : {"Shape1", "Shape2", "Shape3", "Shape4"}) {
    QVERIFY2(loaded.main().findChild<QObject*>(hidden) == nullptr, hidden);
  }
}

void AccessibilityTests::menusReadTheirShownItemsAndTheLocksCheckMark() {
  RunningEditor editor(runningProgramDirectory());
  QVERIFY(QTest::qWaitForWindowExposed(&editor.main()));
  const auto items = [&](const char* menu) {
    QStringList read;
    QAccessibleInterface* iface = accessible(editor.main().findChild<QMenu*>(menu));
    for (int i = 0; i < iface->childCount(); ++i) {
      QAccessibleInterface* item = iface->child(i);
      if (item->role() == QAccessible::Separator) {
        read << "-";
        continue;
      }
      // An item with a check mark is read as a check box: checked or not checked.
      const QAccessible::State state = item->state();
      const QString check = item->role() != QAccessible::CheckBox || !state.checkable ? ""
                            : state.checked                                           ? " (checked)"
                                                                                      : " (not checked)";
      read << QString("%1%2%3").arg(item->text(QAccessible::Name), state.disabled ? " (greyed)" : "", check);
    }
    return read;
  };
  // The second Load item is hidden: not in the menu a screen reader reads.
  QCOMPARE(items("file"), (QStringList{"Load", "-", "Quit"}));
  QCOMPARE(items("tools"), (QStringList{"GoTo (greyed)", "-", "Safety Lock? (greyed) (checked)", "Undo Last Save (greyed)"}));

  TempDir dir;
  writeFile(dir / "demo.sfc", makeImage());
  editor.program.loadImage(dir.str(), "demo.sfc");
  QCOMPARE(items("tools"), (QStringList{"GoTo", "-", "Safety Lock? (checked)", "Undo Last Save (greyed)"}));
  QVERIFY(activate(editor.main()));
  QTest::keyClick(&editor.main(), Qt::Key_L, Qt::ControlModifier);
  QCOMPARE(items("tools"), (QStringList{"GoTo", "-", "Safety Lock? (not checked)", "Undo Last Save (greyed)"}));
  QTest::keyClick(&editor.main(), Qt::Key_L, Qt::ControlModifier);
  QCOMPARE(items("tools"), (QStringList{"GoTo", "-", "Safety Lock? (checked)", "Undo Last Save (greyed)"}));
}

void AccessibilityTests::tabVisitsTheDesignedOrderSkippingDisabledControls() {
  // The design's order: Text1, Text2, Text3, Text4, Text5, Command2, Combo1, Text6, Text11,
  // Combo2, Text13, Text14, Text16, Text18, Combo3, Command1, Text12; Text6 is never enabled.
  const struct {
    const char* state;
    int type;
    bool lockOn;
    QStringList order;
  } cases[] = {
      {"an Item under the lock",
       kItem,
       true,
       {"Text1", "Text2", "Text3", "Text4", "Text5", "Command2", "Combo1", "Text11", "Combo2", "Text16", "Text18",
        "Combo3", "Command1"}},
      {"a Person under the lock",
       kPerson,
       true,
       {"Text1", "Text2", "Text3", "Text4", "Text5", "Command2", "Combo1", "Combo2", "Combo3", "Command1"}},
      {"the lock off",
       kPerson,
       false,
       {"Text1", "Text2", "Text3", "Text4", "Text5", "Command2", "Combo1", "Text11", "Combo2", "Text13", "Text14",
        "Text16", "Text18", "Combo3", "Command1", "Text12"}},
  };
  for (const auto& c : cases) {
    LoadedEditor loaded(c.type, c.lockOn);
    QVERIFY2(activate(loaded.main()), c.state);
    QCOMPARE(tabRound(loaded.main(), c.order), c.order + QStringList{c.order.front()});
  }

  LoadedEditor loaded;
  QVERIFY(activate(loaded.goTo()));
  const QStringList goTo{"Text1", "Command1"};
  QCOMPARE(tabRound(loaded.goTo(), goTo), goTo + QStringList{"Text1"});
  QVERIFY(activate(loaded.openRom()));
  const QStringList openRom{"File1", "Dir1", "Drive1", "Command1"};
  QCOMPARE(tabRound(loaded.openRom(), openRom), openRom + QStringList{"File1"});
}

void AccessibilityTests::returnPressesTheFocusedButton() {
  LoadedEditor loaded;
  MessageBoxWatch boxes;
  const auto press = [&](QWidget& window, const char* button) {
    auto* push = window.findChild<QPushButton*>(button);
    QVERIFY(activate(window));
    push->setFocus(Qt::TabFocusReason);
    QVERIFY2(push->hasFocus(), button);
    QTest::keyClick(push, Qt::Key_Return);
  };

  // Save it!: the move number typed reaches the file.
  auto* move = loaded.main().findChild<QLineEdit*>("Text5");
  move->selectAll();
  QTest::keyClicks(move, "200");
  press(loaded.main(), "Command2");
  QCOMPARE(readFile(loaded.dir / "demo.sfc").at(static_cast<std::size_t>(recordOffset(0) + 4)), std::uint8_t{200});

  // Random Offset: pressed once for one press of the key.
  QSignalSpy randomPresses(loaded.main().findChild<QPushButton*>("Command1"), &QPushButton::clicked);
  press(loaded.main(), "Command1");
  QCOMPARE(randomPresses.count(), 1);

  // GO TO IT!: the record of the offset is shown and the dialog hides.
  QWidget& goTo = loaded.goTo();
  QTest::keyClicks(goTo.findChild<QLineEdit*>("Text1"), "FF493");
  press(goTo, "Command1");
  QCOMPARE(loaded.editor.program.mainWindow.recordSelector.position(), 1581);
  QVERIFY(!goTo.isVisible());

  // OPEN: the chosen image is loaded (record 0 shown again) and the dialog hides.
  QWidget& openRom = loaded.openRom();
  auto* files = openRom.findChild<QListView*>("File1");
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, rowCenter(*files, 0));
  press(openRom, "Command1");
  QCOMPARE(loaded.editor.program.mainWindow.recordSelector.position(), 0);
  QVERIFY(!openRom.isVisible());
  QCOMPARE(boxes.texts, QStringList());
}

void AccessibilityTests::keypadEnterPressesNoButton() {
  // The key as Qt hands it on when a screen reader lets its Where Am I through.
  LoadedEditor loaded;
  QWidget& goTo = loaded.goTo();
  QTest::keyClicks(goTo.findChild<QLineEdit*>("Text1"), "FF493");  // GO TO IT! would find it
  QWidget& openRom = loaded.openRom();
  auto* files = openRom.findChild<QListView*>("File1");
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, rowCenter(*files, 0));  // OPEN would load it
  auto* move = loaded.main().findChild<QLineEdit*>("Text5");
  move->selectAll();
  QTest::keyClicks(move, "200");  // an edit pending: Save it! would write it
  const std::vector<std::uint8_t> image = readFile(loaded.dir / "demo.sfc");

  MessageBoxWatch boxes;
  const struct {
    QWidget* window;
    const char* button;
  } buttons[] = {{&loaded.main(), "Command2"}, {&loaded.main(), "Command1"}, {&goTo, "Command1"},
                 {&openRom, "Command1"}};
  for (const auto& button : buttons) {
    auto* push = button.window->findChild<QPushButton*>(button.button);
    QSignalSpy presses(push, &QPushButton::clicked);
    QVERIFY(activate(*button.window));
    push->setFocus(Qt::TabFocusReason);
    QVERIFY2(push->hasFocus(), button.button);
    QTest::keyClick(push, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(button.window->objectName() + "." + button.button + QString(" presses %1").arg(presses.count()),
             button.window->objectName() + "." + button.button + " presses 0");
  }
  QVERIFY(readFile(loaded.dir / "demo.sfc") == image);
  QCOMPARE(loaded.editor.program.mainWindow.recordSelector.position(), 0);
  QVERIFY(goTo.isVisible());
  QVERIFY(openRom.isVisible());
  QCOMPARE(boxes.texts, QStringList());
  // The edit is still pending, and Return saves it.
  QTest::keyClick(loaded.main().findChild<QPushButton*>("Command2"), Qt::Key_Return);
  QCOMPARE(readFile(loaded.dir / "demo.sfc").at(static_cast<std::size_t>(recordOffset(0) + 4)), std::uint8_t{200});
}

void AccessibilityTests::enterInATextBoxOrAListAndEscInTheMainWindowPressNothing() {
  LoadedEditor loaded(kItem, false);  // the lock off: every box but Offset takes the focus
  QWidget& goTo = loaded.goTo();
  QTest::keyClicks(goTo.findChild<QLineEdit*>("Text1"), "FF493");  // GO TO IT! would find it
  QWidget& openRom = loaded.openRom();
  auto* files = openRom.findChild<QListView*>("File1");
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, rowCenter(*files, 0));
  loaded.editor.program.mainWindow.recordSelector.setPosition(7);
  const std::vector<std::uint8_t> image = readFile(loaded.dir / "demo.sfc");

  MessageBoxWatch boxes;
  std::vector<std::unique_ptr<QSignalSpy>> presses;
  for (QWidget* window : {&loaded.main(), &goTo, &openRom}) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
      presses.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
    }
  }
  // Esc goes to the main window's controls only: in a dialog it closes the dialog.
  const auto keysOn = [&](QWidget& window, QWidget* widget, bool enter) {
    QVERIFY(activate(window));
    widget->setFocus(Qt::TabFocusReason);
    QVERIFY2(widget->hasFocus(), qPrintable(widget->objectName()));
    if (enter) {
      for (const EnterKey& key : kEnterKeys) QTest::keyClick(widget, key.key, key.modifiers);
    }
    if (&window == &loaded.main()) QTest::keyClick(widget, Qt::Key_Escape);
  };
  int boxesTried = 0;
  for (QWidget* window : {&loaded.main(), &goTo}) {
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
      if (!box->isEnabled()) continue;
      keysOn(*window, box, true);
      ++boxesTried;
    }
  }
  QCOMPARE(boxesTried, 12);  // all of the main window's but Offset, and the GoTo dialog's
  keysOn(openRom, files, true);
  keysOn(openRom, openRom.findChild<QWidget*>("Drive1"), true);
  for (QWidget* window : {&loaded.main(), &goTo, &openRom}) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) keysOn(*window, button, false);
  }

  for (const auto& spy : presses) QCOMPARE(spy->count(), 0);
  QCOMPARE(boxes.texts, QStringList());
  QVERIFY(goTo.isVisible());
  QVERIFY(openRom.isVisible());
  QVERIFY(!loaded.editor.program.ended());
  QCOMPARE(loaded.editor.program.mainWindow.recordSelector.position(), 7);
  QCOMPARE(loaded.editor.program.goToDialog()->offsetText.text(), std::string("FF493"));
  QVERIFY(readFile(loaded.dir / "demo.sfc") == image);
}

void AccessibilityTests::escClosesEitherDialogAsItsCloseBoxDoes() {
  LoadedEditor loaded;
  Program& program = loaded.editor.program;
  // From each control that takes the focus, Esc destroys the dialog, as its close box does;
  // the next showing makes it afresh, in its start state.
  const auto escapeFrom = [](QWidget& view, const char* control) {
    QVERIFY(activate(view));
    auto* widget = view.findChild<QWidget*>(control);
    widget->setFocus(Qt::TabFocusReason);
    QVERIFY2(widget->hasFocus(), control);
    QTest::keyClick(widget, Qt::Key_Escape);
  };
  for (const char* control : {"Text1", "Command1"}) {
    QPointer<QWidget> goTo = &loaded.goTo();
    QTest::keyClicks(goTo->findChild<QLineEdit*>("Text1"), "F8B");
    escapeFrom(*goTo, control);
    QVERIFY2(program.goToDialog() == nullptr && (goTo.isNull() || !goTo->isVisible()), control);
    QCOMPARE(loaded.goTo().findChild<QLineEdit*>("Text1")->text(), QString());
  }
  for (const char* control : {"File1", "Dir1", "Drive1", "Command1"}) {
    QPointer<QWidget> openRom = &loaded.openRom();
    program.openRomDialog()->directoryList.setPath((loaded.dir / "sub").string());
    program.openRomDialog()->fileList.userSelect(0);
    escapeFrom(*openRom, control);
    QVERIFY2(program.openRomDialog() == nullptr && (openRom.isNull() || !openRom->isVisible()), control);
    loaded.openRom();
    QCOMPARE(program.openRomDialog()->directoryList.path(), loaded.dir.str());
    QCOMPARE(program.openRomDialog()->fileList.selected(), -1);
  }
  QVERIFY(!program.ended());
  QVERIFY(loaded.main().isVisible());
}

void AccessibilityTests::enterInTheDirectoryListOpensTheDirectory() {
  for (const EnterKey& enter : kEnterKeys) {
    LoadedEditor loaded;
    QWidget& openRom = loaded.openRom();
    QSignalSpy openPresses(openRom.findChild<QPushButton*>("Command1"), &QPushButton::clicked);
    auto* dirs = openRom.findChild<QListView*>("Dir1");
    QVERIFY(activate(openRom));
    dirs->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dirs, Qt::Key_Down);  // from the working directory to its one subdirectory
    QCOMPARE(currentRowText(*dirs), QString("sub"));
    QTest::keyClick(dirs, enter.key, enter.modifiers);
    const OpenRomDialog& dialog = *loaded.editor.program.openRomDialog();
    QCOMPARE(dialog.directoryList.path(), (loaded.dir / "sub").string());
    QCOMPARE(dialog.fileList.files(), std::vector<std::string>{"inner.sfc"});
    QVERIFY(openRom.isVisible());
    QCOMPARE(openPresses.count(), 0);
  }
}

void AccessibilityTests::keypadEnterAnswersNoMessageBoxReturnDoes() {
  // The quit question with Yes focused and default, and a message with OK: the keypad's Enter
  // leaves each up, Return then answers with the focused button.
  RunningEditor editor(runningProgramDirectory());
  QVERIFY(QTest::qWaitForWindowExposed(&editor.main()));
  QString title;
  bool yesIsDefault = false;
  bool upAfterKeypadEnter = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    answer.stop();
    title = box->windowTitle();
    yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
    QWidget* focused = box->focusWidget() != nullptr ? box->focusWidget() : box;
    QTest::keyClick(focused, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    upAfterKeypadEnter = box->isVisible() && QApplication::activeModalWidget() == box;
    QTest::keyClick(focused, Qt::Key_Return);
  });

  answer.start(10);
  editor.program.messages().tell("Direction is screwed!");
  QVERIFY(upAfterKeypadEnter);
  QCOMPARE(title, QString("Quillmoor"));

  upAfterKeypadEnter = false;
  answer.start(10);
  editor.main().findChild<QAction*>("file_quit")->trigger();
  QCOMPARE(title, QString("Quit?"));
  QVERIFY(yesIsDefault);
  QVERIFY(upAfterKeypadEnter);
  QVERIFY(editor.program.ended());
}

void AccessibilityTests::aMessageBoxGivesTheKeyboardBackToTheWindowThatHadIt() {
  // As a window manager gives it back; without one the keys would reach no window.
  LoadedEditor loaded;
  QWidget& goTo = loaded.goTo();
  for (QWidget* window : {&loaded.main(), &goTo}) {
    QVERIFY(activate(*window));
    answerNextMessageBox(QMessageBox::Ok);
    loaded.editor.program.messages().tell("Can't find that Offset");
    QTRY_COMPARE(QApplication::activeWindow(), window);
  }
}

QTEST_MAIN(AccessibilityTests)
#include "test_accessibility.moc"
