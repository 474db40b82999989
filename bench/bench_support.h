// What both benchmark programs share: one full-size image and names file, made once per run.
#pragma once

#include "fixtures.h"
#include "image/record_layout.h"
#include "image/table_geometry.h"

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

}  // namespace quillmoor::bench
