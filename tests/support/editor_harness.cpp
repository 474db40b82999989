/*
 * Builds a whole Program over scripted message boxes, queued random draws, a memory journal and a
 * fake clock, and drives it as a user would. The lock, record and text actions go through the
 * window model's controls and then check that the control took the change. The free functions
 * judge results: captureState before and after an operation feeds expectSameState. An ASSERT here
 * leaves only the function it stands in, so the calling test runs on.
 */
#include "editor_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

#include "editor/main_window.h"
#include "record_model.h"
#include "text/utf8.h"
#include "window_model/label.h"

namespace quillmoor::testing {

double QueuedRandom::draw() {
  ++draws;
  if (queue.empty()) return 0.0;
  const double value = queue.front();
  queue.pop_front();
  return value;
}

MessageAnswer WatchedMessages::show(const MessageRequest& request) {
  // Runs before the base class records the request and takes an answer, so a callback can still
  // queue the answer for this very box but does not find it in shown yet.
  if (onShow) onShow(request);
  return ScriptedMessages::show(request);
}

// The program is built after the members it is given, so their declaration order in the header
// matters. m_descriptorsAtStart is declared last, so whatever the program's construction leaves
// open belongs to the start.
EditorHarness::EditorHarness(const std::optional<std::string>& names,
                             const std::optional<std::filesystem::path>& userNamesDirectory)
    : program(messages, fileSystem, random,
              {programDir.string(), userNamesDirectory ? std::optional(userNamesDirectory->string()) : std::nullopt},
              &faults, &journal),
      window(program.mainWindow),
      m_descriptorsAtStart(openDescriptors()) {
  // The file appears only once the program is constructed, so its names can reach the program only
  // through a later read.
  if (names) writeText(namesPath(), *names);
  program.follower.attach(clock, [this](const std::string& path) {
    watched.push_back(path);
    return kernelWatch;
  });
}

// Counts for the whole process, so files the test itself opened since the start are included. The
// unsigned subtraction presumes that the descriptors of the start are still open.
std::size_t EditorHarness::filesOpen() const { return openDescriptors().size() - m_descriptorsAtStart.size(); }

void EditorHarness::loadImage(const std::vector<std::uint8_t>& image, const std::string& name) {
  writeFile(imagePath(name), image);
  open(name);
}

void EditorHarness::open(const std::string& name) { program.loadImage(romDir.string(), name); }

void EditorHarness::openPath(const std::filesystem::path& path) {
  program.loadImage(path.parent_path().string(), path.filename().string());
}

void EditorHarness::setLock(bool on) {
  // Choosing the item flips it, so it is left alone when it already stands as wanted.
  if (window.safetyLockItem.checked() != on) window.safetyLockItem.userChoose();
  ASSERT_EQ(window.safetyLockItem.checked(), on) << "the lock could not be set";
}

void EditorHarness::show(int record) {
  window.recordSelector.userPick(record);
  ASSERT_EQ(window.recordSelector.position(), record) << "the record could not be picked";
}

void EditorHarness::edit(TextBox& box, const std::string& text) {
  ASSERT_TRUE(box.userEdit(text, characterCount(text))) << box.name() << " refused \"" << text << "\"";
  ASSERT_EQ(box.text(), text) << box.name();
}

namespace {

// The first cast that fits decides what is added. A ListCombo gives only its number of entries,
// which is why captureState keeps the record selector's entry texts separately.
std::string describe(const Control& control) {
  std::string line = control.name() + " enabled=" + (control.enabled() ? "1" : "0");
  if (const auto* box = dynamic_cast<const TextBox*>(&control)) {
    line += " text=\"" + box->text() + "\"";
  } else if (const auto* list = dynamic_cast<const ListCombo*>(&control)) {
    line += " position=" + std::to_string(list->position()) + " entries=" + std::to_string(list->entries().size());
  } else if (const auto* item = dynamic_cast<const MenuItem*>(&control)) {
    line += std::string(" checked=") + (item->checked() ? "1" : "0") + " visible=" + (item->visible() ? "1" : "0");
  }
  return line;
}

}  // namespace

EditorState captureState(const Program& program) {
  EditorState state;
  state.imagePath = program.image.path();
  state.imageIdentity = program.image.identity();
  state.spriteNames = program.loader.spriteNames();
  state.recordEntries = program.mainWindow.recordSelector.entries();
  for (const Control* control : program.mainWindow.controls()) state.controls.push_back(describe(*control));
  for (const MenuItem* menu : program.mainWindow.menuBar()) {
    state.controls.push_back(describe(*menu));
    for (const MenuItem* item : menu->items) state.controls.push_back(describe(*item));
  }
  state.openDescriptors = openDescriptors();
  return state;
}

void expectSameState(const EditorState& expected, const EditorState& actual) {
  EXPECT_EQ(actual.imagePath, expected.imagePath) << "the image's path";
  // Comparing inside EXPECT_TRUE makes a failure print the short message, not both values; the
  // long name lists below are handled the same way.
  EXPECT_TRUE(actual.imageIdentity == expected.imageIdentity) << "the file open as the image";
  EXPECT_TRUE(actual.spriteNames == expected.spriteNames) << "SpriteNames differ";
  EXPECT_EQ(actual.recordEntries.size(), expected.recordEntries.size()) << "number of record selector entries";
  EXPECT_TRUE(actual.recordEntries == expected.recordEntries) << "record selector entries differ";
  EXPECT_EQ(actual.controls, expected.controls) << "controls";
  EXPECT_EQ(actual.openDescriptors, expected.openDescriptors) << "open files";
}

std::vector<std::uint8_t> readBytesAt(const std::filesystem::path& path, std::int64_t offset, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(offset);
  std::vector<std::uint8_t> bytes(count);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  // A file that ends early gives fewer bytes than asked for, and one that cannot be opened gives
  // none.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::vector<std::uint8_t> imageWith(const std::vector<std::pair<int, RecordBytes>>& records) {
  std::vector<std::uint8_t> image = makeImage();
  for (const auto& [index, bytes] : records) setRecord(image, index, bytes);
  return image;
}

::testing::AssertionResult sameBytes(const std::vector<std::uint8_t>& expected,
                                     const std::vector<std::uint8_t>& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::string differences;
  int shown = 0;
  const std::size_t common = std::min(expected.size(), actual.size());
  for (std::size_t i = 0; i < common && shown < 12; ++i) {
    if (expected[i] == actual[i]) continue;
    ++shown;
    char line[160];
    const long long offset = static_cast<long long>(i);
    const auto start = static_cast<long long>(model::kTableStart);
    if (i >= model::kTableStart && i < model::kTableEnd) {
      // Records count from 0 but bytes from 1, hence the + 1: a difference 4 bytes into the second
      // record reads as record 1, byte +5.
      std::snprintf(line, sizeof line, "\n  offset %llX (record %lld, byte +%lld): expected %02X, got %02X", offset,
                    (offset - start) / model::kStride, (offset - start) % model::kStride + 1, expected[i], actual[i]);
    } else {
      std::snprintf(line, sizeof line, "\n  offset %llX (outside the table): expected %02X, got %02X", offset,
                    expected[i], actual[i]);
    }
    differences += line;
  }
  if (expected.size() == actual.size() && shown == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "length expected " << expected.size() << ", got " << actual.size()
                                       << differences;
}

void expectModelReads(const Window& window, std::span<const ControlReading> readings) {
  std::set<std::string> covered;
  for (const ControlReading& reading : readings) {
    SCOPED_TRACE(window.name() + "." + reading.control);
    const Control* control = window.find(reading.control);
    ASSERT_NE(control, nullptr);
    covered.insert(reading.control);
    EXPECT_EQ(control->accessibleName(), reading.name);
    EXPECT_EQ(control->labelledBy() ? control->labelledBy()->name() : "", reading.labelledBy);
    // labelledBy leads from a control to its label, so the way back is a search through the
    // window; titles stays empty for a control that labels nothing.
    std::string titles;
    for (const Control* other : window.controls()) {
      if (other->labelledBy() == control) titles = other->name();
    }
    EXPECT_EQ(titles, reading.labelFor);
    EXPECT_EQ(control->accessibleDescription(), reading.description);
    EXPECT_EQ(control->accessibleNothingSelected(), reading.nothingSelected);
  }
  // Checks both directions: any control but a rectangle fails without a reading, and a rectangle
  // fails with one.
  for (const Control* control : window.controls()) {
    const bool read = control->kind() != ControlKind::Rectangle;
    EXPECT_EQ(read, covered.count(control->name()) == 1) << control->name() << ": has a reading exactly when it is met";
  }
}

std::string offsetTextOf(int record) {
  char text[16];
  // Upper-case digits without prefix or leading zeros; a 32-bit value needs at most 8 of them, so
  // the buffer has room.
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(model::byteAt(record, 1)));
  return text;
}

}  // namespace quillmoor::testing
