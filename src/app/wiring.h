// Every handler of every window of the program is attached here, and each one through the
// guard, which keeps all handling from running once the program has ended.
#pragma once

#include <functional>

#include "window_model/control.h"

namespace quillmoor {

class GoToDialog;
class MainWindow;
class MessageBoxes;
class OpenRomDialog;
class Program;
class RandomSource;

// Wraps a handler so that it runs only while the program goes on.
using Guard = std::function<Handler(Handler)>;

// The main window: record display, type handling, save, random pick, the menus' items.
void wireMainWindow(Program& program, RandomSource& random, const Guard& guard);
// The GoTo dialog: the offset kept in upper case and the search.
void wireGoToDialog(GoToDialog& dialog, MainWindow& window, MessageBoxes& messages, const Guard& guard);
// The Open ROM dialog: "OPEN" and a double click on a file, each followed by afterOpen (the
// program's Program::backToMainWindow), the directory and drive changes.
void wireOpenRomDialog(OpenRomDialog& dialog, const Guard& guard, Handler afterOpen = {});

}  // namespace quillmoor
