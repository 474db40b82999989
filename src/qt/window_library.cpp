// The window library's one exported function (app/run_program.h): the editor's run.
#include <type_traits>

#include "app/run_program.h"
#include "qt/run_editor.h"

extern "C" __attribute__((visibility("default"))) int quillmoorRunWindow(int argc, char* argv[]) {
  return quillmoor::runEditor(argc, argv);
}

// The type the executable calls it through.
static_assert(std::is_same_v<decltype(&quillmoorRunWindow), quillmoor::WindowEntry>);
