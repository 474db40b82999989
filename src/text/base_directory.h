// The user's directories as the XDG base-directory rules name them from the environment.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quillmoor {

// Reads an environment variable: its value, nothing when it is unset.
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

// The directory `name` in the user's base directory of one kind: $variable/name when the
// variable holds an absolute path, otherwise $HOME/underHome/name when HOME holds one (an unset,
// empty or relative value is ignored, as the rules have it); otherwise nothing. The slashes at
// the end of a value are dropped, so "/" gives "/name".
std::optional<std::string> userBaseDirectory(const EnvironmentReader& environment, const char* variable,
                                             const char* underHome, const char* name);

}  // namespace quillmoor
