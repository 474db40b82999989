/*
 * Hands the arguments to runEditor() and returns its result as the exit status.
 */
#include "qt/run_editor.h"

int main(int argc, char* argv[]) { return quillmoor::runEditor(argc, argv); }
