// What both benchmark programs share: one full-size image and names file, made once per run,
// and a check that stops the run when a benchmark would measure the wrong thing.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "fixtures.h"
#include "image/entity_table.h"
#include "loading/names_file.h"
#include "loading/open_rom.h"

namespace quillmoor::bench {

inline constexpr const char* kImageName = "image.sfc";

// One full-size image and a 928-line names file in a directory that serves as the program's
// directory, made once for the whole run.
struct Workspace {
  testing::TempDir dir;
  Workspace() {
    testing::writeFile(dir / kImageName, testing::makeImage());
    testing::writeText(dir / kNamesFileName, testing::namesText(kSpriteNameLines));
  }
};

inline Workspace& workspace() {
  static Workspace instance;
  return instance;
}

// Stops the run with a message when the condition does not hold.
inline void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "benchmark stopped: %s\n", what);
  std::abort();
}

}  // namespace quillmoor::bench
