// For the tests of the Open ROM dialog's lists: files made in a directory, and the entries of a
// list found by name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures.h"
#include "scripted_file_system.h"
#include "window_model/dir_list.h"
#include "window_model/file_list.h"

namespace quillmoor::testing {

inline std::error_code errorOf(std::errc code) { return std::make_error_code(code); }

// A file of one byte for each name.
void makeFiles(const std::filesystem::path& directory, const std::vector<std::string>& names);

// The subdirectory entries of a directory list (those below the chain), by name.
std::vector<std::string> subdirectoryNames(const DirList& list);

// The index of the entry or file of that name; a test failure and -1 when there is none.
int entryIndex(const DirList& list, const std::string& name);
int fileIndex(const FileList& list, const std::string& name);

// A temporary directory and a scripted file system over it.
class ListsTest : public ::testing::Test {
 protected:
  TempDir tmp;
  ScriptedFileSystem fileSystem;
};

}  // namespace quillmoor::testing
