/*
 * Makes real files and folders on disk for the list benchmarks, all in one constructor that a
 * function-local static runs at the first request. That constructor reads the entry count once, so
 * the command line has to be taken in before anything asks for the workspace; a count set later
 * changes nothing on disk.
 */
#include "listing_workspace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace quillmoor::bench {

namespace fs = std::filesystem;
using testing::require;

int& bigDirectoryEntries() {
  static int entries = 100000;
  return entries;
}

std::vector<char*> takeEntriesFlag(int argc, char** argv) {
  constexpr std::string_view kFlag = "--entries=";
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::string_view(argv[i]).starts_with(kFlag)) {
      // atoi gives 0 for text that is not a number, so the check below stops such a run too.
      bigDirectoryEntries() = std::atoi(argv[i] + kFlag.size());
      require(bigDirectoryEntries() > kBigDirectoryFolders, "--entries must be above 100");
    } else {
      rest.push_back(argv[i]);
    }
  }
  return rest;
}

ListingWorkspace::ListingWorkspace() {
  fs::create_directories(big);
  fs::create_directories(ordinary);
  static constexpr const char* kKinds[] = {".smc", ".SFC", ".fig", ".txt", ".sfc.bak", ".srm"};
  const int files = bigDirectoryEntries() - kBigDirectoryFolders;
  for (int i = 0; i < files; ++i) {
    // Even i make images, and i / 2 steps through three endings: 0 gives .smc, 1 .txt, 2 .SFC, 3
    // .sfc.bak.
    const bool image = i % 2 == 0;
    // Names in no order (7919 and the prime 1000003 share no factor, so each is new).
    const std::string name = "entry " + std::to_string(i * 7919L % 1000003) + kKinds[(i / 2) % 3 + (image ? 0 : 3)];
    const int fd = ::open((big / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    require(fd >= 0, "a file of the big directory cannot be made");
    ::close(fd);
    if (image) ++bigImages;
  }
  for (int i = 0; i < kBigDirectoryFolders; ++i) fs::create_directory(big / ("folder " + std::to_string(i)));
  for (int i = 0; i < kOrdinaryImages; ++i) {
    testing::writeText(ordinary / ("game " + std::to_string(i) + ".sfc"), "x");
    testing::writeText(ordinary / ("notes " + std::to_string(i) + ".txt"), "x");
  }
  for (int i = 0; i < 6; ++i) fs::create_directory(ordinary / ("dir " + std::to_string(i)));
}

ListingWorkspace& listingWorkspace() {
  static ListingWorkspace instance;
  return instance;
}

}  // namespace quillmoor::bench
