/*
 * Runs the program from its arguments to its exit status. A request other than a start is answered
 * on the standard streams and opens no display; otherwise the model is built, then bound to its
 * widgets, and the event loop runs.
 */
#include "qt/run_editor.h"

#include <iostream>

#include "app/command_line.h"
#include "app/program.h"
#include "app/program_directory.h"
#include "navigation/random_pick.h"
#include "platform/ending_signals.h"
#include "platform/posix_file_system.h"
#include "qt/application.h"
#include "qt/ending_signals.h"
#include "qt/message_box.h"
#include "qt/views.h"

namespace quillmoor {

int runEditor(int argc, char* argv[], const FileFaults* saveFaults, const std::function<void(Program&)>& started) {
  const NamesFilePlaces namesFiles = runningNamesFilePlaces();
  const CommandLine commandLine = parseCommandLine(argc, argv);
  if (commandLine.request != CommandLine::Request::Start) {
    return answerCommandLine(commandLine, namesFiles, std::cout, std::cerr, saveFaults, STDIN_FILENO, runningJournal());
  }
  // Before the display's and the font configuration's threads start, so that every thread
  // keeps them blocked.
  blockEndingSignals();
  // Locals go in reverse order: the signal handling and the binding before the program they refer
  // to, the application last.
  const std::unique_ptr<QApplication> application = openDisplay();
  QtMessageBoxes messages;
  PosixFileSystem fileSystem;
  ClockRandomSource random;
  Program program(messages, fileSystem, random, namesFiles, saveFaults, runningJournal());
  Binding binding(program);
  const EndingSignals endingSignals(program);
  program.mainWindow.show();
  if (commandLine.image) openImageArgument(program, fileSystem, *commandLine.image);
  if (started) started(program);
  const int loop = QApplication::exec();
  // An ended program's own status wins over the loop's: SIGTERM, signal 15, gives 143.
  return program.ended() ? program.exitStatus() : loop;
}

}  // namespace quillmoor
