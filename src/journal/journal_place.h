// Where the journal of the image's writes lives: in the user's state directory, never beside
// the image.
#pragma once

#include <optional>
#include <string>

#include "text/base_directory.h"

namespace quillmoor {

// The journal's directory, from the environment (`environment(name)` gives a variable's value,
// nothing when it is unset): $XDG_STATE_HOME/quillmoor when XDG_STATE_HOME is an absolute path,
// otherwise $HOME/.local/state/quillmoor when HOME is one (an unset, empty or relative
// XDG_STATE_HOME is ignored, as the XDG base-directory rules have it); nothing when neither
// gives an absolute path. Only names the directory: nothing is looked at or made.
std::optional<std::string> journalDirectory(const EnvironmentReader& environment);

}  // namespace quillmoor
