// The editor as it runs (runEditor, the whole of main), with one save made slow: once the image
// argument is loaded it types 201 into the move number and 7A into the text pointer's byte +12
// and presses "Save it!". The save's first write waits, telling that it began by creating the
// file that QUILLMOOR_SAVE_STARTED names; each later write waits too. A check sends a signal
// meanwhile and looks at what every thread blocks and at the image the save leaves.
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/program.h"
#include "qt/run_editor.h"

int main(int argc, char* argv[]) {
  using namespace quillmoor;
  int writes = 0;
  const FileFaults slow = [&writes](FileCall call, std::int64_t) {
    if (call == FileCall::Write) {
      if (++writes == 1) {
        if (const char* started = std::getenv("QUILLMOOR_SAVE_STARTED")) std::ofstream{started};
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    return std::error_code{};
  };
  return runEditor(argc, argv, &slow, [](Program& program) {
    QTimer::singleShot(0, [&program] {
      MainWindow& window = program.mainWindow;
      window.moveNumber.userEdit("201", 3);
      window.textPointer3.userEdit("7A", 2);
      window.saveButton.userPress();
    });
  });
}
