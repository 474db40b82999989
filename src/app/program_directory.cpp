/*
 * Finds what the running program depends on in its surroundings: its own directory, through
 * Linux's /proc/self/exe, and the places of the names file and the journal, both worked out by
 * callees that are handed environmentValue as their lookup function.
 */
#include "app/program_directory.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "journal/file_journal.h"
#include "journal/journal_place.h"

namespace quillmoor {

std::string runningProgramDirectory() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
  // The overload with an error code does not throw: should the working directory fail too, the
  // result is an empty string.
  if (error) return std::filesystem::current_path(error).string();
  return program.parent_path().string();
}

std::optional<std::string> environmentValue(const char* name) {
  if (const char* value = std::getenv(name)) return std::string(value);
  return std::nullopt;
}

NamesFilePlaces runningNamesFilePlaces() { return {runningProgramDirectory(), userNamesDirectory(environmentValue)}; }

WriteJournal* runningJournal() {
  // Initialised once, even under concurrent first calls. A null result is kept as well, so a
  // directory named in the environment later changes nothing.
  static const std::unique_ptr<FileJournal> journal = []() -> std::unique_ptr<FileJournal> {
    const std::optional<std::string> directory = journalDirectory(environmentValue);
    if (!directory) return nullptr;
    return std::make_unique<FileJournal>(*directory);
  }();
  return journal.get();
}

}  // namespace quillmoor
