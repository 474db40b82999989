// The program as main() runs it. Its commands (the help, the version, the subcommands, a
// misuse) need no window and load no Qt library: the program holds the core alone. The
// window's part of the program, the Qt binding, is a program of its own beside it, which it
// runs in its own place (the same process, its arguments and streams) when a window is to open.
#pragma once

#include <string>

namespace quillmoor {

// The window program's file name, in the directory that holds the running program.
inline constexpr const char* kWindowProgramName = "quillmoor-window";

// Answers the command line without the window (answerCommandLine), or, to start the editor,
// tells that no display can be opened (as the window does, exit status 1) or replaces the
// process with the window program from the program's directory (runWindowProgram).
int runProgram(int argc, char* argv[]);

// Replaces the process with the program at `path`, given the same arguments: returns only when
// it cannot, having told why on standard error ("quillmoor: cannot start the window: ..."), with
// exit status 1.
int runWindowProgram(const std::string& path, char* argv[]);

}  // namespace quillmoor
