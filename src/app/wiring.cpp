/*
 * Connects the windows' controls to the functions that do the work. Each handler is a small lambda
 * that holds references to the objects it needs and passes through the guard before it is stored
 * in a control. The main window's handlers are set from the program as a whole, while each
 * dialog's are set on a dialog that already exists.
 */
#include "app/wiring.h"

#include <utility>

#include "app/program.h"
#include "editor/record_display.h"
#include "editor/safety_lock.h"
#include "editor/save.h"
#include "editor/undo.h"
#include "loading/open_rom_dialog.h"
#include "navigation/go_to_dialog.h"
#include "navigation/random_pick.h"

namespace quillmoor {

// The handlers keep references to program and random, so both must outlive the main window's last
// event.
void wireMainWindow(Program& program, RandomSource& random, const Guard& guard) {
  MainWindow& window = program.mainWindow;
  window.recordSelector.onClick =
      guard([&program] { showRecord(program.mainWindow, program.image, program.messages()); });
  window.typeSelector.onClick = guard([&window] { typeChanged(window); });
  window.saveButton.onClick = guard([&program] {
    // The reload is passed in as a callable, so the saving code can ask for it without knowing the
    // loader; undo gets the same one.
    saveRecord(program.mainWindow, program.image, program.messages(),
               [&program] { return program.loader.loadReplacement(); });
  });
  window.randomOffsetButton.onClick =
      guard([&program, &random] { randomPick(program.mainWindow, random, program.messages()); });
  window.loadItem.onClick = guard([&program] { program.showOpenRomDialog(); });
  window.quitItem.onClick = guard([&program] { program.askToQuit(); });
  window.goToItem.onClick = guard([&program] { program.showGoToDialog(); });
  window.safetyLockItem.onClick = guard([&program] { toggleLock(program.mainWindow, program.messages()); });
  window.undoItem.onClick = guard([&program] {
    undoLastSave(program.mainWindow, program.image, program.messages(),
                 [&program] { return program.loader.loadReplacement(); });
  });
}

void wireGoToDialog(GoToDialog& dialog, MainWindow& window, MessageBoxes& messages, const Guard& guard) {
  dialog.offsetText.onChange = guard([&dialog] { keepOffsetUpperCase(dialog); });
  dialog.goButton.onClick = guard([&dialog, &window, &messages] { goToOffset(dialog, window, messages); });
}

void wireOpenRomDialog(OpenRomDialog& dialog, const Guard& guard, Handler afterOpen) {
  // The guard takes its handler by value, so the button and the file list each get their own copy
  // of this lambda and of afterOpen.
  const auto open = [&dialog, afterOpen = std::move(afterOpen)] {
    dialog.openChosenFile();
    // Runs after openChosenFile returns, whatever came of it; the default afterOpen is empty and
    // must not be called.
    if (afterOpen) afterOpen();
  };
  dialog.openButton.onClick = guard(open);
  dialog.fileList.onDblClick = guard(open);
  dialog.directoryList.onChange = guard([&dialog] { dialog.followDirectory(); });
  dialog.driveList.onChange = guard([&dialog] { dialog.changeDrive(); });
}

}  // namespace quillmoor
