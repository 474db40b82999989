/*
 * Sends the command line one of two ways: anything but a start is answered within this process,
 * while a start first checks for a display and then gives the process over to the window program.
 */
#include "app/run_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "app/command_line.h"
#include "app/program_directory.h"
#include "text/utf8.h"

namespace quillmoor {

int runWindowProgram(const std::string& path, char* argv[]) {
  // execv discards this process's memory, and with it whatever std::cout still buffers, so the
  // flush has to come first.
  std::cout.flush();
  ::execv(path.c_str(), argv);
  // Reached only when execv failed, since a successful call does not return.
  std::fprintf(stderr, "quillmoor: cannot start the window: %s: %s\n", escapedName(path).c_str(),
               std::strerror(errno));
  return kExitNoDisplay;
}

int runProgram(int argc, char* argv[]) {
  const CommandLine commandLine = parseCommandLine(argc, argv);
  if (commandLine.request != CommandLine::Request::Start) {
    return answerCommandLine(commandLine, runningNamesFilePlaces(), std::cout, std::cerr, nullptr, STDIN_FILENO,
                             runningJournal());
  }
  // Told as the window tells it, without starting the window's program for nothing.
  if (const std::optional<std::string> reason = missingDisplay(environmentValue)) {
    std::fprintf(stderr, "quillmoor: cannot open a display: %s\n", reason->c_str());
    return kExitNoDisplay;
  }
  return runWindowProgram(runningProgramDirectory() + "/" + kWindowProgramName, argv);
}

}  // namespace quillmoor
