// A running editor for tests: the program with its main window, a names file beside it, images
// in a temporary directory, fixed random draws and message boxes that are answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "fake_clock.h"
#include "fixtures.h"
#include "memory_journal.h"
#include "navigation/random_pick.h"
#include "platform/posix_file_system.h"
#include "screen_reader_names.h"

namespace quillmoor::testing {

// Draws from a queue (0 once it runs dry); counts every reseed and every draw.
class QueuedRandom : public RandomSource {
 public:
  void seedFromClock() override { ++seeds; }
  double draw() override;

  std::deque<double> queue;
  int seeds = 0;
  int draws = 0;
};

// ScriptedMessages that lets a test look at the window while a box is up.
class WatchedMessages : public ScriptedMessages {
 public:
  MessageAnswer show(const MessageRequest& request) override;
  std::function<void(const MessageRequest&)> onShow;
};

// The real file system, on which a test may say what type of file system holds every path.
class TypedFileSystem : public PosixFileSystem {
 public:
  std::string fileSystemType(const std::string& path) override {
    return type ? *type : PosixFileSystem::fileSystemType(path);
  }
  std::optional<std::string> type;
};

// A program in EditorFiles: the names file in its directory, images in the image directory. Its
// follower times its waits by a fake clock and records each path it asks to watch.
class EditorHarness : public EditorFiles {
 public:
  // names: the text of the names file; nothing leaves the file out. userNamesDirectory: where
  // the program looks for the user's names file first; nothing: it looks for none.
  explicit EditorHarness(const std::optional<std::string>& names = namesText(928),
                         const std::optional<std::filesystem::path>& userNamesDirectory = std::nullopt);

  WatchedMessages messages;
  TypedFileSystem fileSystem;
  QueuedRandom random;
  // Asked before each call of a save's file: through it a test watches the writes and fails or
  // interrupts any call. Empty: none.
  FileFaults faults;
  FakeClock clock;
  // Where the program journals its writes: kept in memory, every call recorded.
  MemoryJournal journal;
  Program program;
  MainWindow& window;
  std::vector<std::string> watched;  // every path the follower asked to watch, in order
  bool kernelWatch = true;           // what the watch answers: whether the kernel's watch was had

  // Writes the image under romDir and loads it through the program's loadImage.
  void loadImage(const std::vector<std::uint8_t>& image, const std::string& name = "game.sfc");
  // Loads a file that is already there: loadImage(romDir, name).
  void open(const std::string& name = "game.sfc");
  // Loads the image at any path: loadImage(its directory, its file name).
  void openPath(const std::filesystem::path& path);

  // Sets the safety lock through its menu item (as the user does).
  void setLock(bool on);
  // The user picks record p in the record selector.
  void show(int record);
  // The user replaces the box's whole text (through TextBox::userEdit, as the window does);
  // fails the test when the box refuses it or cuts it.
  void edit(TextBox& box, const std::string& text);
  // The user presses "Save it!".
  void save() { window.saveButton.userPress(); }

  // How many files the editor holds open now: the descriptors open beyond those of the start.
  std::size_t filesOpen() const;

 private:
  std::vector<int> m_descriptorsAtStart;
};

// Everything a load may change: the open image, the names, every control of the main window
// and the files that are open.
struct EditorState {
  std::string imagePath;
  FileIdentity imageIdentity;
  std::vector<std::string> spriteNames;
  std::vector<std::string> recordEntries;
  std::vector<std::string> controls;  // one line per control and menu item
  std::vector<int> openDescriptors;
};

EditorState captureState(const Program& program);
// One EXPECT per part, so that a failure shows only the part that differs.
void expectSameState(const EditorState& expected, const EditorState& actual);

// count bytes of the file from the 0-based offset.
std::vector<std::uint8_t> readBytesAt(const std::filesystem::path& path, std::int64_t offset, std::size_t count);

// The image of makeImage with the given records put in.
std::vector<std::uint8_t> imageWith(const std::vector<std::pair<int, RecordBytes>>& records);

// Whether the two images are the same byte for byte; on a difference, the lengths and the first
// differing offsets, each with its record and byte +k when it lies in the table.
::testing::AssertionResult sameBytes(const std::vector<std::uint8_t>& expected,
                                     const std::vector<std::uint8_t>& actual);

// The window model gives each control what its reading says (name, titling label, the control a
// label titles, description, reading while nothing is selected), and every control a screen
// reader meets has its reading.
void expectModelReads(const Window& window, std::span<const ControlReading> readings);

// The hex text of record i's offset, worked out here (the record model's offsets) and not by the editor.
std::string offsetTextOf(int record);

}  // namespace quillmoor::testing
