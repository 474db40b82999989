// The files of the load and save targets, in one directory made once per run.
#pragma once

#include "fixtures.h"

namespace quillmoor::fuzzing {

inline testing::EditorFiles& workspace() {
  static testing::EditorFiles made;
  return made;
}

}  // namespace quillmoor::fuzzing
