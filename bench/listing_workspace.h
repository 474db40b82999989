// What the benchmarks of the Open ROM dialog's lists share: a big directory and an ordinary one
// on the real file system, made once per run, and the flag that sizes the big one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures.h"

namespace quillmoor::bench {

inline constexpr int kBigDirectoryFolders = 100;
inline constexpr int kOrdinaryImages = 12;

// The big directory's number of entries: 100,000 unless --entries=N said otherwise.
int& bigDirectoryEntries();

// Takes --entries=N out of the arguments (argv[0] stays first) and keeps N; stops the run when
// N is not above kBigDirectoryFolders.
std::vector<char*> takeEntriesFlag(int argc, char** argv);

// In a fresh temporary directory, "parent" holds "big": bigDirectoryEntries() entries, half of
// them images (".smc", ".SFC", ".fig"), kBigDirectoryFolders directories and other files
// (".txt", ".sfc.bak", ".srm"); and "ordinary": kOrdinaryImages images, as many other files
// and 6 directories.
struct ListingWorkspace {
  ListingWorkspace();
  testing::TempDir dir;
  std::filesystem::path parent = dir / "parent";
  std::filesystem::path big = parent / "big";
  std::filesystem::path ordinary = parent / "ordinary";
  std::size_t bigImages = 0;
};

// Made when first asked for, once per run.
ListingWorkspace& listingWorkspace();

}  // namespace quillmoor::bench
