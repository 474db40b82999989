// The files the commands read that are not opened as images are: a CSV to import, or an image
// given as "-". An argument "-" stands for standard input, as other tools of the command line
// take it; a file named "-" is given as "./-".
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "image/file.h"

namespace quillmoor {

// Whether the argument stands for standard input or standard output: "-".
bool isStandardStream(const std::string& argument);

// How a message names the input: "standard input" for "-", otherwise the path as quotedName
// quotes it.
std::string shownInput(const std::string& argument);
// How a FILE:LINE:COLUMN line names it: "standard input", otherwise the path as escapedName
// shows it.
std::string inputPlace(const std::string& argument);

// Reads the whole input into `text`: "-" from the descriptor `standardInput` (a pipe, a file, a
// terminal; left open), any other argument from the file at that path, opened for reading,
// which may be a pipe or a device too (a named pipe, /dev/stdin, a process substitution), read
// until it ends. At most `limit` bytes: a regular file larger than that is refused before it is
// read, any other input once it has given more ("... is larger than 16 MiB (16777216 bytes),
// the most that is read of it."). Returns nothing when all of it was read, or the
// message that says why not, naming the input as shownInput does; `text` then holds nothing to
// rely on.
std::optional<std::string> readInput(const std::string& argument, int standardInput, std::size_t limit,
                                     std::string& text);

// The file the descriptor stands for when it is a regular file, otherwise nothing: what a
// command compares with an image, so that it never writes into one through its standard output.
std::optional<FileIdentity> regularFileOf(int descriptor);

}  // namespace quillmoor
