#include <QApplication>

#include "app/program.h"
#include "app/program_directory.h"
#include "navigation/random_pick.h"
#include "qt/message_box.h"
#include "qt/views.h"
#include "window_model/posix_file_system.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  quillmoor::QtMessageBoxes messages;
  quillmoor::PosixFileSystem fileSystem;
  quillmoor::ClockRandomSource random;
  quillmoor::Program program(messages, fileSystem, random, quillmoor::runningProgramDirectory());
  quillmoor::Binding binding(program);
  program.mainWindow.show();
  return QApplication::exec();
}
