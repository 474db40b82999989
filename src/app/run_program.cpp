#include "app/run_program.h"

#include <dlfcn.h>

#include <cstdio>
#include <iostream>

#include "app/command_line.h"
#include "app/program_directory.h"
#include "text/utf8.h"

namespace quillmoor {

LoadedWindow loadWindowLibrary(const std::string& path) {
  // Local: the library's symbols stay its own; now: a library that lacks one fails here, not
  // in the middle of the editor's run.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return {nullptr, ::dlerror()};
  void* entry = ::dlsym(library, kWindowEntryName);
  if (entry == nullptr) return {nullptr, ::dlerror()};
  return {reinterpret_cast<WindowEntry>(entry), {}};
}

int runProgram(int argc, char* argv[]) {
  const CommandLine commandLine = parseCommandLine(argc, argv);
  if (commandLine.request != CommandLine::Request::Start) {
    return answerCommandLine(commandLine, runningNamesFilePlaces(), std::cout, std::cerr);
  }
  // Told as the window tells it, without loading the window's libraries for nothing.
  if (const std::optional<std::string> reason = missingDisplay(environmentValue)) {
    std::fprintf(stderr, "quillmoor: cannot open a display: %s\n", reason->c_str());
    return kExitNoDisplay;
  }
  const LoadedWindow window = loadWindowLibrary(runningProgramDirectory() + "/" + kWindowLibraryName);
  if (window.entry == nullptr) {
    std::fprintf(stderr, "quillmoor: cannot load the window: %s\n", escapedName(window.failure).c_str());
    return kExitNoDisplay;
  }
  return window.entry(argc, argv);
}

}  // namespace quillmoor
