#include <QApplication>

#include "app/program.h"
#include "app/program_directory.h"
#include "loading/file_system.h"
#include "navigation/navigation.h"
#include "qt/message_box.h"
#include "qt/views.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  quillmoor::QtMessageBoxes messages;
  quillmoor::PosixFileSystem fileSystem;
  quillmoor::ClockRandomSource random;
  quillmoor::Program program(messages, fileSystem, random, quillmoor::runningProgramDirectory());
  quillmoor::Binding binding(program);
  program.form1.show();
  return QApplication::exec();
}
