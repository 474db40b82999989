/*
 * Leaves the choice of the journal's directory to userBaseDirectory.
 */
#include "journal/journal_place.h"

namespace quillmoor {

std::optional<std::string> journalDirectory(const EnvironmentReader& environment) {
  // With only HOME=/home/u set: /home/u/.local/state/quillmoor.
  return userBaseDirectory(environment, "XDG_STATE_HOME", ".local/state", "quillmoor");
}

}  // namespace quillmoor
