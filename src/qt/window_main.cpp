// The window program: the editor's whole run, which the program (src/main.cpp) starts in its own
// place when a window is to open.
#include "qt/run_editor.h"

int main(int argc, char* argv[]) { return quillmoor::runEditor(argc, argv); }
