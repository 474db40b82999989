/*
 * Makes small files and finds list entries by name, so that tests need not count on positions.
 */
#include "list_fixtures.h"

namespace quillmoor::testing {

void makeFiles(const std::filesystem::path& directory, const std::vector<std::string>& names) {
  for (const std::string& name : names) writeText(directory / name, "x");
}

std::vector<std::string> subdirectoryNames(const DirList& list) {
  std::vector<std::string> names;
  for (const DirEntry& entry : list.entries()) {
    if (!entry.inChain) names.push_back(entry.name);
  }
  return names;
}

int entryIndex(const DirList& list, const std::string& name) {
  for (std::size_t i = 0; i < list.entries().size(); ++i) {
    // The first match wins, and chain entries count too, unlike in subdirectoryNames.
    if (list.entries()[i].name == name) return static_cast<int>(i);
  }
  // Marks the test as failed but lets it run on, so a caller may receive the -1 and must not index
  // with it.
  ADD_FAILURE() << "no entry " << name;
  return -1;
}

int fileIndex(const FileList& list, const std::string& name) {
  for (std::size_t i = 0; i < list.files().size(); ++i) {
    if (list.files()[i] == name) return static_cast<int>(i);
  }
  ADD_FAILURE() << "no file " << name;
  return -1;
}

}  // namespace quillmoor::testing
