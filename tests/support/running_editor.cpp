/*
 * Builds the program over the members declared before it, then shows its main window.
 */
#include "running_editor.h"

namespace quillmoor::testing {

RunningEditor::RunningEditor(const std::string& programDirectory)
    : program(messages, fileSystem, random, {programDirectory}, nullptr, &journal), binding(program) {
  program.mainWindow.show();
}

}  // namespace quillmoor::testing
