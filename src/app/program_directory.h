// Where the running program lies.
#pragma once

#include <string>

namespace quillmoor {

// The directory that holds the running program, with symbolic links resolved; the working
// directory when it cannot be found.
std::string runningProgramDirectory();

}  // namespace quillmoor
