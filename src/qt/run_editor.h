// The editor as it runs, from its command line to its exit status: what main() does.
#pragma once

#include <functional>

#include "image/file.h"

namespace quillmoor {

class Program;

// Answers the command line (--help, --version, a misuse) without a display, or blocks the
// ending signals before any thread starts, opens the display, shows the main window, loads the
// image argument and runs the event loop. Returns the exit status.
// saveFaults: the seam of a save's file calls (File's); nullptr, as in the program itself, for
// none. started: told the program once its window is shown and the image argument loaded.
int runEditor(int argc, char* argv[], const FileFaults* saveFaults = nullptr,
              const std::function<void(Program&)>& started = {});

}  // namespace quillmoor
