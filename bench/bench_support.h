// What both benchmark programs share: one full-size image and names file, made once per run,
// and the program as main() makes it without a window.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/vfs.h>

#include <string>

#include "app/program.h"
#include "fixtures.h"
#include "image/record_layout.h"
#include "image/table_geometry.h"
#include "navigation/random_pick.h"
#include "platform/posix_file_system.h"

namespace quillmoor::bench {

inline constexpr const char* kImageName = "image.sfc";

// One full-size image in the image directory and a 928-line names file in the program's
// directory, made once for the whole run.
struct Workspace : testing::EditorFiles {
  Workspace() {
    testing::writeFile(imagePath(kImageName), testing::makeImage());
    testing::writeText(namesPath(), testing::namesText(kSpriteNameLines));
  }
};

inline Workspace& workspace() {
  static Workspace instance;
  return instance;
}

using testing::require;

// Where the image lies, for the figures: in memory (tmpfs) or on a disk, where a flush waits
// for the device. TMPDIR chooses the directory.
inline std::string whereTheImageLies() {
  const std::string directory = workspace().romDir.string();
  struct statfs info {};
  constexpr long kTmpfsMagic = 0x01021994;
  const bool inMemory = ::statfs(directory.c_str(), &info) == 0 && info.f_type == kTmpfsMagic;
  return "the image lies in " + directory + (inMemory ? " (tmpfs, in memory)" : " (not tmpfs: on a disk)");
}

// The program as main() makes it, with scripted message boxes instead of real ones.
struct CoreEditor {
  testing::ScriptedMessages messages;
  PosixFileSystem fileSystem;
  ClockRandomSource random;
  Program program{messages, fileSystem, random, {workspace().programDir.string()}};

  void load() { program.loadImage(workspace().romDir.string(), kImageName); }
  void requireLoaded() {
    require(messages.shown.empty(), "the load showed a message box");
    require(program.mainWindow.recordSelector.entries().size() == static_cast<std::size_t>(kRecordCount),
            "the load did not list 1582 records");
    require(program.mainWindow.recordSelector.position() == 0, "the load did not show record 0");
  }
};

// The whole load in the core, again and again through one program: each load replaces the one
// before, closing its image and refilling the record selector.
inline void timeCoreLoad(benchmark::State& state) {
  CoreEditor editor;
  editor.load();
  editor.requireLoaded();
  for (auto _ : state) {
    editor.load();
  }
  editor.requireLoaded();
}

}  // namespace quillmoor::bench
