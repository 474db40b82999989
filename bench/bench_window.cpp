// Speed and memory of the real window: the main window made and shown as at the start, and made,
// shown and loaded, each side by side with a bare Qt main window that holds one combo box with
// the same entries; a load into the shown window beside the same load in the core; the record
// selector's list opened beside a plain drop-down combo box of the same entries; switching
// records and saving in a loaded window; the Open ROM dialog made or shown again in an ordinary
// directory, and a directory of 100,000 entries opened in it.
//
// quillmoor_bench_window [--entries=N] [benchmark flags]   runs the benchmarks; N sizes the
//                                               big directory (100000 unless told)
// quillmoor_bench_window --peak-memory=editor   makes, shows and loads the main window once and
// quillmoor_bench_window --peak-memory=bare     (or shows the bare window once) and prints the
//                                               process's peak resident size in KiB
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "bench_support.h"
#include "editor/main_window.h"
#include "fixtures.h"
#include "image/table_geometry.h"
#include "listing_workspace.h"
#include "loading/image_loader.h"
#include "loading/open_rom_dialog.h"
#include "navigation/random_pick.h"
#include "platform/posix_file_system.h"
#include "qt/message_box.h"
#include "qt/program_style.h"
#include "qt/views.h"
#include "ratio_summary.h"
#include "running_editor.h"

namespace quillmoor {
namespace {

using bench::kImageName;
using bench::require;
using bench::workspace;

using testing::ScriptedMessages;

// Lets the window system show the window and the window paint itself.
void settle(QWidget& window) {
  QWindow* handle = window.windowHandle();
  require(handle != nullptr, "the window has no window-system window");
  for (int round = 0; round < 1000 && !handle->isExposed(); ++round) QApplication::processEvents();
  require(handle->isExposed(), "the window was never shown");
  QApplication::processEvents();
}

// The editor as main() makes it, its main window shown, then loaded and on the screen.
void showAndLoad(testing::RunningEditor& editor) {
  editor.program.loadImage(workspace().romDir.string(), kImageName);
  settle(editor.binding.mainWindow());
}

void requireLoaded(testing::RunningEditor& editor) {
  require(editor.program.mainWindow.recordSelector.entries().size() == static_cast<std::size_t>(kRecordCount),
          "the load did not list 1582 records");
  require(editor.program.mainWindow.recordSelector.position() == 0, "the load did not show record 0");
  auto* combo = editor.binding.mainWindow().findChild<QComboBox*>(QStringLiteral("Combo1"));
  require(combo != nullptr && combo->count() == kRecordCount, "the window's record selector is not filled");
}

// The entries a load lists, read once through a load in the core.
const QStringList& loadedNames() {
  static const QStringList names = [] {
    ScriptedMessages messages;
    PosixFileSystem fileSystem;
    ClockRandomSource random;
    Program program(messages, fileSystem, random, workspace().programDir.string());
    program.loadImage(workspace().romDir.string(), kImageName);
    require(messages.shown.empty(), "the load showed a message box");
    require(program.mainWindow.recordSelector.entries().size() == static_cast<std::size_t>(kRecordCount),
            "the load did not list 1582 records");
    QStringList list;
    list.reserve(kRecordCount);
    for (const std::string& entry : program.mainWindow.recordSelector.entries())
      list.append(QString::fromStdString(entry));
    return list;
  }();
  return names;
}

// The baseline: a plain main window of the editor's client size with one combo box at the
// record selector's place, holding the same entries.
struct BareWindow {
  QMainWindow window;
  BareWindow() {
    auto* client = new QWidget(&window);
    static const QSize clientSize = [] {
      const MainWindow designed;
      return QSize(designed.clientWidth() / 15, designed.clientHeight() / 15);
    }();
    client->setFixedSize(clientSize);
    window.setCentralWidget(client);
    auto* combo = new QComboBox(client);
    combo->setGeometry(240 / 15, 480 / 15, 2295 / 15, 315 / 15);  // Combo1's place
    combo->addItems(loadedNames());
  }
  void show() {
    window.show();
    settle(window);
  }
};

// The main window made and shown as at the program's start, with no image loaded, until it is
// on the screen and painted; then taken down again.
void BM_MainWindowShown(benchmark::State& state) {
  workspace();
  for (auto _ : state) {
    {
      testing::RunningEditor editor(workspace().programDir.string());
      settle(editor.binding.mainWindow());
    }
    QApplication::processEvents();
  }
}
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The main window made, shown and loaded. Taking it down again is left out of the time: it
// closes the image watcher's inotify instance, which waits for the kernel (milliseconds on some
// machines) and which a session pays once, when the program ends.
void BM_MainWindowShownAndLoaded(benchmark::State& state) {
  workspace();
  {
    testing::RunningEditor editor(workspace().programDir.string());
    showAndLoad(editor);
    requireLoaded(editor);
  }
  QApplication::processEvents();
  for (auto _ : state) {
    auto editor = std::make_unique<testing::RunningEditor>(workspace().programDir.string());
    showAndLoad(*editor);
    state.PauseTiming();
    editor.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowShownAndLoaded)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareWindowBaseline(benchmark::State& state) {
  loadedNames();
  for (auto _ : state) {
    {
      BareWindow bare;
      bare.show();
    }
    QApplication::processEvents();
  }
}
BENCHMARK(BM_BareWindowBaseline)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Picking another record in a loaded window: the record display, the widgets following it and
// the repaint.
void BM_RecordSwitch(benchmark::State& state) {
  testing::RunningEditor editor(workspace().programDir.string());
  showAndLoad(editor);
  requireLoaded(editor);
  int record = 0;
  for (auto _ : state) {
    record = (record + 37) % kRecordCount;
    editor.program.mainWindow.recordSelector.setPosition(record);
    QApplication::processEvents();
  }
  auto* combo = editor.binding.mainWindow().findChild<QComboBox*>(QStringLiteral("Combo1"));
  require(combo->currentIndex() == record, "the window's record selector does not show the record last picked");
}
BENCHMARK(BM_RecordSwitch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A load into the shown, loaded window, again and again: the core's load with the binding
// mirroring it (the record selector refilled, every field's widget updated), until the call
// returns; the window repaints afterwards, at its next frame.
void BM_LoadInWindow(benchmark::State& state) {
  testing::RunningEditor editor(workspace().programDir.string());
  showAndLoad(editor);
  requireLoaded(editor);
  for (auto _ : state) {
    editor.program.loadImage(workspace().romDir.string(), kImageName);
  }
  requireLoaded(editor);
  QApplication::processEvents();
}
BENCHMARK(BM_LoadInWindow)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same, with the repaint that follows it: the load and its frame.
void BM_LoadInWindowPainted(benchmark::State& state) {
  testing::RunningEditor editor(workspace().programDir.string());
  showAndLoad(editor);
  requireLoaded(editor);
  for (auto _ : state) {
    editor.program.loadImage(workspace().romDir.string(), kImageName);
    QApplication::processEvents();
  }
  requireLoaded(editor);
}
BENCHMARK(BM_LoadInWindowPainted)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same load in the core, without any window, in this run.
void BM_CoreLoad(benchmark::State& state) { bench::timeCoreLoad(state); }
BENCHMARK(BM_CoreLoad)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Counts the paint events of the widget it watches.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* watched) { watched->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// Opens the combo box's list, lets it come up and paint its entries, and closes it again.
void openAndCloseList(QComboBox& combo, const PaintCount& painted) {
  const int paintsBefore = painted.paints;
  combo.showPopup();
  QWidget* list = combo.view()->window();
  for (int round = 0; round < 1000 && (painted.paints == paintsBefore || !list->isVisible()); ++round) {
    QApplication::processEvents();
  }
  require(list->isVisible() && painted.paints > paintsBefore, "the list did not come up and paint");
  combo.hidePopup();
  QApplication::processEvents();
  require(!list->isVisible(), "the list did not close");
}

// Opens and closes the list of a shown combo box again and again; its first opening, which
// makes the list's window, is not timed.
void timeListOpening(benchmark::State& state, QComboBox& combo) {
  require(combo.count() == kRecordCount, "the combo box does not hold 1582 entries");
  const PaintCount painted(combo.view()->viewport());
  openAndCloseList(combo, painted);
  for (auto _ : state) {
    openAndCloseList(combo, painted);
  }
}

// Opening the record selector's list in a loaded window.
void BM_RecordListOpens(benchmark::State& state) {
  testing::RunningEditor editor(workspace().programDir.string());
  showAndLoad(editor);
  requireLoaded(editor);
  editor.program.mainWindow.recordSelector.setPosition(700);
  QApplication::processEvents();
  timeListOpening(state, *editor.mainChild<QComboBox>("Combo1"));
}
BENCHMARK(BM_RecordListOpens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the list is measured against: a plain combo box of the same entries at the record
// selector's place, with entries of one size, whose list drops below it (the style's popup
// that covers the combo box turned off) and shows a few entries at a time.
class NoPopupStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

void BM_DropDownPrototypeOpens(benchmark::State& state) {
  NoPopupStyle style;
  QWidget window;
  window.setFixedSize(MainWindow().clientWidth() / 15, MainWindow().clientHeight() / 15);
  auto* combo = new QComboBox(&window);
  combo->setStyle(&style);
  combo->setGeometry(240 / 15, 480 / 15, 2295 / 15, 315 / 15);  // Combo1's place
  static_cast<QListView*>(combo->view())->setUniformItemSizes(true);
  combo->addItems(loadedNames());
  combo->setCurrentIndex(700);
  window.show();
  settle(window);
  timeListOpening(state, *combo);
}
BENCHMARK(BM_DropDownPrototypeOpens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The Open ROM dialog's view, once the program has made it.
QWidget& openRomView(testing::RunningEditor& editor) {
  QWidget* view = editor.binding.dialogView(*editor.program.openRomDialog());
  require(view != nullptr, "the Open ROM dialog has no view");
  return *view;
}

void requireOrdinaryListed(testing::RunningEditor& editor) {
  auto* files = openRomView(editor).findChild<QListWidget*>(QStringLiteral("File1"));
  require(files != nullptr && files->count() == bench::kOrdinaryImages, "the dialog does not list the images");
}

// File, Load with no dialog yet: the dialog made in an ordinary directory, shown and painted;
// then closed with its close box, which destroys it.
void BM_OpenRomDialogShown(benchmark::State& state) {
  testing::RunningEditor editor(workspace().programDir.string());
  settle(editor.binding.mainWindow());
  editor.program.setOpenRomStartDirectory(bench::listingWorkspace().ordinary.string());
  for (auto _ : state) {
    editor.program.showOpenRomDialog();
    settle(openRomView(editor));
    state.PauseTiming();
    requireOrdinaryListed(editor);
    editor.program.closeOpenRomDialog();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenRomDialogShown)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// File, Load with the dialog hidden after use: shown again in its ordinary directory, painted.
void BM_OpenRomDialogShownAgain(benchmark::State& state) {
  testing::RunningEditor editor(workspace().programDir.string());
  settle(editor.binding.mainWindow());
  editor.program.setOpenRomStartDirectory(bench::listingWorkspace().ordinary.string());
  editor.program.showOpenRomDialog();
  settle(openRomView(editor));
  for (auto _ : state) {
    state.PauseTiming();
    editor.program.openRomDialog()->hide();
    QApplication::processEvents();
    state.ResumeTiming();
    editor.program.showOpenRomDialog();
    settle(openRomView(editor));
  }
  requireOrdinaryListed(editor);
}
BENCHMARK(BM_OpenRomDialogShownAgain)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The big directory opened in the shown dialog, from its parent, and painted; going back up
// is not timed.
void BM_BigDirectoryInWindow(benchmark::State& state) {
  const bench::ListingWorkspace& work = bench::listingWorkspace();
  testing::RunningEditor editor(workspace().programDir.string());
  editor.program.setOpenRomStartDirectory(work.parent.string());
  editor.program.showOpenRomDialog();
  QWidget& view = openRomView(editor);
  settle(view);
  DirList& directories = editor.program.openRomDialog()->directoryList;
  for (auto _ : state) {
    state.PauseTiming();
    directories.setPath(work.parent.string());
    QApplication::processEvents();
    state.ResumeTiming();
    directories.setPath(work.big.string());
    QApplication::processEvents();
  }
  auto* files = view.findChild<QListWidget*>(QStringLiteral("File1"));
  require(files != nullptr && files->count() == static_cast<int>(work.bigImages), "the window lacks images");
}
BENCHMARK(BM_BigDirectoryInWindow)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Closes any message box that comes up while it is armed, and remembers that one did.
class MessageBoxWatch {
 public:
  MessageBoxWatch() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        m_seen = true;
        box->reject();
      }
    });
    m_timer.start();
  }
  bool seen() const { return m_seen; }

 private:
  QTimer m_timer;
  bool m_seen = false;
};

// "Save it!" pressed in a loaded window with the lock off: a whole save of 14 bytes.
void BM_SaveInWindow(benchmark::State& state) {
  testing::RunningEditor editor(workspace().programDir.string());
  showAndLoad(editor);
  requireLoaded(editor);
  MainWindow& window = editor.program.mainWindow;
  window.safetyLockItem.userChoose();
  require(!window.safetyLockItem.checked(), "the safety lock did not go off");
  window.recordSelector.setPosition(3);
  require(bytesToWrite(false, window.typeSelector.position()).size() == 14, "the save would not write 14 bytes");
  {
    MessageBoxWatch watch;
    window.saveButton.userPress();
    QApplication::processEvents();
    require(!watch.seen(), "the save showed a message box");
  }
  for (auto _ : state) {
    window.saveButton.userPress();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_SaveInWindow)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Another program writes a new move number into the shown record, and the follower's settling
// wait ends: its look at the file (the path watched again, the file opened, the record read and
// shown) and the repaint, so the new value shows within that one turn of the event loop.
void BM_ChangeOnDiskShown(benchmark::State& state) {
  testing::RunningEditor editor(workspace().programDir.string());
  showAndLoad(editor);
  requireLoaded(editor);
  const auto imagePath = workspace().imagePath(kImageName);
  const int fd = ::open(imagePath.c_str(), O_WRONLY | O_CLOEXEC);
  require(fd >= 0, "the image cannot be opened to change it");
  const auto move = static_cast<off_t>(byteOffset(recordOffset(0), 5));
  std::uint8_t value = 0;
  for (auto _ : state) {
    ++value;
    require(::pwrite(fd, &value, 1, move) == 1, "the other program's write failed");
    editor.program.follower.look();
    QApplication::processEvents();
  }
  ::close(fd);
  auto* text5 = editor.binding.mainWindow().findChild<QLineEdit*>(QStringLiteral("Text5"));
  require(text5->text() == QString::number(value), "the window does not show the move number written last");
}
BENCHMARK(BM_ChangeOnDiskShown)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The offscreen platform says, for each window, that it cannot raise it or pass size hints on;
// that says nothing about the program and would bury the figures.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One window made and shown (and for the editor, loaded), then the peak resident size.
int peakMemory(std::string_view mode) {
  if (mode == "editor") {
    testing::RunningEditor editor(workspace().programDir.string());
    showAndLoad(editor);
    requireLoaded(editor);
    std::printf("peak memory (editor): %ld KiB\n", peakResidentKiB());
    return 0;
  }
  if (mode == "bare") {
    BareWindow bare;
    bare.show();
    std::printf("peak memory (bare): %ld KiB\n", peakResidentKiB());
    return 0;
  }
  std::fprintf(stderr, "quillmoor_bench_window: --peak-memory takes editor or bare\n");
  return 2;
}

constexpr bench::Ratio kRatios[] = {
    {"main window made and shown / bare window", "BM_MainWindowShown", "BM_BareWindowBaseline", 1.5},
    {"main window shown and loaded / bare window", "BM_MainWindowShownAndLoaded", "BM_BareWindowBaseline"},
    {"load in the window / the load in the core", "BM_LoadInWindow", "BM_CoreLoad", 1.5},
    {"load in the window, painted / the core load", "BM_LoadInWindowPainted", "BM_CoreLoad"},
    {"record list opens / drop-down prototype", "BM_RecordListOpens", "BM_DropDownPrototypeOpens", 0, 3000},
    {"change on disk shown / record switch", "BM_ChangeOnDiskShown", "BM_RecordSwitch", 2},
};

}  // namespace
}  // namespace quillmoor

int main(int argc, char* argv[]) {
  std::optional<std::string> peakMode;
  constexpr std::string_view kPeakFlag = "--peak-memory=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.substr(0, kPeakFlag.size()) == kPeakFlag) peakMode = std::string(argument.substr(kPeakFlag.size()));
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  // The image is written before the toolkit starts, so that its buffer is gone long before
  // the windows reach their peak.
  quillmoor::workspace();
  qInstallMessageHandler(quillmoor::quietPlatformNotes);
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  // The program's style for every window here, the bare ones too, as the editor sets it.
  quillmoor::useProgramStyle();
  if (peakMode) return quillmoor::peakMemory(*peakMode);

  std::vector<char*> arguments = quillmoor::bench::takeEntriesFlag(argc, argv);
  return quillmoor::bench::runWithRatios(static_cast<int>(arguments.size()), arguments.data(), quillmoor::kRatios,
                                         quillmoor::bench::whereTheImageLies());
}
