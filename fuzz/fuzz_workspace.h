// A directory for the load and save targets, made once per run: the program's own directory
// (where the names file lies) and the image directory.
#pragma once

#include <filesystem>

#include "fixtures.h"

namespace quillmoor::fuzzing {

struct Workspace {
  testing::TempDir dir;
  std::filesystem::path programDir = dir / "program";
  std::filesystem::path romDir = dir / "roms";
  Workspace() {
    std::filesystem::create_directories(programDir);
    std::filesystem::create_directories(romDir);
  }
  std::filesystem::path namesPath() const { return programDir / "outside.txt"; }
};

inline Workspace& workspace() {
  static Workspace made;
  return made;
}

}  // namespace quillmoor::fuzzing
