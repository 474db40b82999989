// Speed of the core without any window: the whole load of a full-size image, showing a record,
// and a save of the shown record into the real file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "bench_support.h"
#include "editor/main_window.h"
#include "fixtures.h"
#include "image/table_geometry.h"
#include "loading/image_loader.h"
#include "navigation/random_pick.h"
#include "window_model/posix_file_system.h"

namespace quillmoor {
namespace {

using bench::kImageName;
using bench::require;
using bench::workspace;

using testing::ScriptedMessages;

// The program as main() makes it, with scripted message boxes instead of real ones.
struct Editor {
  ScriptedMessages messages;
  PosixFileSystem fileSystem;
  ClockRandomSource random;
  Program program{messages, fileSystem, random, workspace().programDir.string()};

  void load() { program.loadImage(workspace().romDir.string(), kImageName); }
  void requireLoaded() {
    require(messages.shown.empty(), "the load showed a message box");
    require(program.mainWindow.recordSelector.entries().size() == static_cast<std::size_t>(kRecordCount),
            "the load did not list 1582 records");
    require(program.mainWindow.recordSelector.position() == 0, "the load did not show record 0");
  }
};

// The whole load, again and again through one program: each load replaces the one before,
// closing its image and refilling the record selector.
void BM_OpenRom(benchmark::State& state) {
  Editor editor;
  editor.load();
  editor.requireLoaded();
  for (auto _ : state) {
    editor.load();
  }
  editor.requireLoaded();
}
BENCHMARK(BM_OpenRom)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Showing a record: the Click of the record selector, a different record each time.
void BM_RecordDisplay(benchmark::State& state) {
  Editor editor;
  editor.load();
  editor.requireLoaded();
  int record = 0;
  for (auto _ : state) {
    record = (record + 37) % kRecordCount;
    editor.program.mainWindow.recordSelector.setPosition(record);
  }
  require(editor.messages.shown.empty(), "showing a record showed a message box");
  require(editor.program.mainWindow.offsetBox.text() == offsetText(record),
          "the Offset box does not show the record last picked");
}
BENCHMARK(BM_RecordDisplay)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole save of the shown record into the image file. Before timing, one save of a changed
// move number is checked in the file; the timed saves write the record's own values back.
void saveBenchmark(benchmark::State& state, bool lockOn, int record, std::size_t bytesWritten) {
  Editor editor;
  editor.load();
  editor.requireLoaded();
  MainWindow& window = editor.program.mainWindow;
  if (window.safetyLockItem.checked() != lockOn) window.safetyLockItem.userChoose();
  require(window.safetyLockItem.checked() == lockOn, "the safety lock could not be set");
  window.recordSelector.setPosition(record);
  require(bytesToWrite(lockOn, window.typeSelector.position()).size() == bytesWritten,
          "the record does not make a save of the intended size");

  const auto imagePath = workspace().imagePath(kImageName);
  const auto movePosition = static_cast<std::size_t>(recordOffset(record) + 5 - 1 /* byte +5, the move number */);
  const std::uint8_t oldMove = testing::readFile(imagePath).at(movePosition);
  const std::uint8_t newMove = static_cast<std::uint8_t>(oldMove ^ 0x5A);
  window.moveNumber.setText(std::to_string(newMove));
  window.saveButton.userPress();
  require(editor.messages.shown.empty(), "the save showed a message box");
  require(testing::readFile(imagePath).at(movePosition) == newMove, "the save did not write the move number");
  window.moveNumber.setText(std::to_string(oldMove));
  window.saveButton.userPress();
  require(testing::readFile(imagePath).at(movePosition) == oldMove, "the save did not write the move number back");

  for (auto _ : state) {
    window.saveButton.userPress();
  }
  require(editor.messages.shown.empty(), "a timed save showed a message box");
}

// Lock off: 14 bytes, each opened, written and closed on its own.
void BM_SaveRecord14Bytes(benchmark::State& state) { saveBenchmark(state, false, 3, 14); }
BENCHMARK(BM_SaveRecord14Bytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Lock on, a Person record: 8 bytes.
void BM_SaveRecord8Bytes(benchmark::State& state) { saveBenchmark(state, true, 3, 8); }
BENCHMARK(BM_SaveRecord8Bytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quillmoor
