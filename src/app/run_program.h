// The program as main() runs it. Its commands (the help, the version, the subcommands, a
// misuse) need no window and load no window library: the executable holds the core alone. The
// window's part of the program, the Qt binding, is a shared library of the program's own beside
// the executable, loaded only when a window is to open.
#pragma once

#include <optional>
#include <string>

namespace quillmoor {

// The window library's file name, in the directory that holds the running program.
inline constexpr const char* kWindowLibraryName = "quillmoor-window.so";
// The function that the window library exports: the editor's whole run from its command line
// on, with the program's exit status.
inline constexpr const char* kWindowEntryName = "quillmoorRunWindow";
extern "C" {
using WindowEntry = int (*)(int argc, char* argv[]);
}

// Answers the command line without loading the window library (answerCommandLine), or, to start
// the editor, tells that no display can be opened (as the window does, exit status 1) or loads
// the window library from the program's directory and runs its entry with the arguments. A
// library that cannot be loaded is told ("quillmoor: cannot load the window: ...", status 1).
int runProgram(int argc, char* argv[]);

// The window library's entry from `path`, loaded once and kept for the program's life, or why
// it cannot be had (the loader's own words).
struct LoadedWindow {
  WindowEntry entry = nullptr;
  std::string failure;
};
LoadedWindow loadWindowLibrary(const std::string& path);

}  // namespace quillmoor
