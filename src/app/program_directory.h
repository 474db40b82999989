// Where the running program lies.
#pragma once

#include <optional>
#include <string>

#include "image/write_journal.h"
#include "loading/names_file.h"

namespace quillmoor {

// The directory that holds the running program, with symbolic links resolved; the working
// directory when it cannot be found.
std::string runningProgramDirectory();

// The value of the environment variable, nothing when it is unset: the program's one reading of
// its environment.
std::optional<std::string> environmentValue(const char* name);

// Where the running program looks for its sprite-name file: the user's directory as the
// environment gives it (userNamesDirectory), then the program's own directory.
NamesFilePlaces runningNamesFilePlaces();

// The journal of the image's writes in the user's state directory, as the environment names it
// (journalDirectory); nullptr when it names none. Made on the first call, kept until the
// program ends.
WriteJournal* runningJournal();

}  // namespace quillmoor
