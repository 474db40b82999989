/*
 * Hands the command line to runProgram, whose result becomes the exit status.
 */
#include "app/run_program.h"

int main(int argc, char* argv[]) { return quillmoor::runProgram(argc, argv); }
