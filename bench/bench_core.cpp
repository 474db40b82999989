// Speed of the core without any window: the whole load of a full-size image, showing a record,
// and a save of the shown record into the real file; each beside its floor, the raw system
// calls that the least such work needs on the same image, in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "editor/main_window.h"
#include "fixtures.h"
#include "image/table_geometry.h"
#include "loading/image_loader.h"
#include "loading/names_file.h"
#include "ratio_summary.h"

namespace quillmoor {
namespace {

using bench::CoreEditor;
using bench::kImageName;
using bench::require;
using bench::workspace;

// The whole load, again and again through one program.
void BM_OpenRom(benchmark::State& state) { bench::timeCoreLoad(state); }
BENCHMARK(BM_OpenRom)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The load's floor: the image opened and its table read in one read, the names file opened and
// read in one read, its lines split; each file closed.
void BM_LoadFloor(benchmark::State& state) {
  const std::string image = workspace().imagePath(kImageName).string();
  const std::string names = workspace().namesPath().string();
  std::string table(static_cast<std::size_t>(kTableBytes), '\0');
  std::string text(kNamesFileMaxBytes + 1, '\0');
  std::size_t lines = 0;
  for (auto _ : state) {
    const int imageFd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t tableRead = ::pread(imageFd, table.data(), table.size(), kTableOffset);
    ::close(imageFd);
    const int namesFd = ::open(names.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t namesRead = ::pread(namesFd, text.data(), text.size(), 0);
    ::close(namesFd);
    require(tableRead == kTableBytes && namesRead > 0, "the floor's reads failed");
    lines = splitLines(std::string_view(text.data(), static_cast<std::size_t>(namesRead))).size();
    benchmark::DoNotOptimize(lines);
  }
  require(lines == static_cast<std::size_t>(kSpriteNameLines), "the floor did not split 928 lines");
}
BENCHMARK(BM_LoadFloor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Showing a record: the Click of the record selector, a different record each time.
void BM_RecordDisplay(benchmark::State& state) {
  CoreEditor editor;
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

// The record display's floor: one read of a record's 17 bytes from the open image, the same
// records in the same order.
void BM_RecordReadFloor(benchmark::State& state) {
  const int fd = ::open(workspace().imagePath(kImageName).c_str(), O_RDONLY | O_CLOEXEC);
  require(fd >= 0, "the image cannot be opened");
  std::array<std::uint8_t, kRecordSize> bytes{};
  int record = 0;
  for (auto _ : state) {
    record = (record + 37) % kRecordCount;
    require(::pread(fd, bytes.data(), bytes.size(), recordOffset(record)) == kRecordSize, "the floor's read failed");
    benchmark::DoNotOptimize(bytes);
  }
  ::close(fd);
}
BENCHMARK(BM_RecordReadFloor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

constexpr int kSavedRecord = 3;

// A whole save of the shown record into the image file. Before timing, one save of a changed
// move number is checked in the file; the timed saves write the record's own values back.
void saveBenchmark(benchmark::State& state, bool lockOn, int record, std::size_t bytesWritten) {
  CoreEditor editor;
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
  const std::vector<std::uint8_t> before = testing::readFile(imagePath);
  const std::uint8_t oldMove = before.at(movePosition);
  const std::uint8_t newMove = static_cast<std::uint8_t>(oldMove ^ 0x5A);
  const auto type = [&window](const std::string& text) { window.moveNumber.userEdit(text, text.size()); };
  type(std::to_string(newMove));
  window.saveButton.userPress();
  require(editor.messages.shown.empty(), "the save showed a message box");
  require(testing::readFile(imagePath).at(movePosition) == newMove, "the save did not write the move number");
  type(std::to_string(oldMove));
  window.saveButton.userPress();
  require(testing::readFile(imagePath) == before, "the save did not write the image back as it was");

  for (auto _ : state) {
    window.saveButton.userPress();
  }
  require(editor.messages.shown.empty(), "a timed save showed a message box");
}

// Lock off: 14 bytes, in four runs of adjacent bytes, one write each.
void BM_SaveRecord14Bytes(benchmark::State& state) { saveBenchmark(state, false, kSavedRecord, 14); }
BENCHMARK(BM_SaveRecord14Bytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Lock on, a Person record: 8 bytes, in two runs.
void BM_SaveRecord8Bytes(benchmark::State& state) { saveBenchmark(state, true, kSavedRecord, 8); }
BENCHMARK(BM_SaveRecord8Bytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The save's floor: the image opened for writing, the record's own 17 bytes written in one
// write, flushed to the disk (fsync, as the save does) and closed.
void BM_SaveFloor(benchmark::State& state) {
  const auto imagePath = workspace().imagePath(kImageName);
  const std::vector<std::uint8_t> before = testing::readFile(imagePath);
  const auto at = before.begin() + recordOffset(kSavedRecord);
  const std::vector<std::uint8_t> record(at, at + kRecordSize);
  for (auto _ : state) {
    const int fd = ::open(imagePath.c_str(), O_WRONLY | O_CLOEXEC);
    const ssize_t written = ::pwrite(fd, record.data(), record.size(), recordOffset(kSavedRecord));
    const int synced = ::fsync(fd);
    ::close(fd);
    require(written == kRecordSize && synced == 0, "the floor's write failed");
  }
  require(testing::readFile(imagePath) == before, "the floor changed the image");
}
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

constexpr bench::Ratio kRatios[] = {
    {"load / its floor", "BM_OpenRom", "BM_LoadFloor", 3},
    {"record display / one read of the record", "BM_RecordDisplay", "BM_RecordReadFloor", 3},
    {"save of 14 bytes (4 writes) / its floor: open, one write of 17 bytes, fsync, close", "BM_SaveRecord14Bytes",
     "BM_SaveFloor", 3},
    {"save of 8 bytes (2 writes) / its floor: open, one write of 17 bytes, fsync, close", "BM_SaveRecord8Bytes",
     "BM_SaveFloor", 3},
};

}  // namespace
}  // namespace quillmoor

int main(int argc, char* argv[]) {
  return quillmoor::bench::runWithRatios(argc, argv, quillmoor::kRatios, quillmoor::bench::whereTheImageLies());
}
