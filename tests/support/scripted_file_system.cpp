/*
 * Answers a listing from the test's script when it covers the path, else from the real file
 * system; a failure that is due goes before a made-up listing.
 */
#include "scripted_file_system.h"

namespace quillmoor::testing {

std::error_code ScriptedFileSystem::list(const std::string& path, DirectoryListing& listing) {
  listed.push_back(path);
  if (const auto failure = failures.find(path); failure != failures.end()) {
    // A path without a count gets 0 here and fails at once; a count of 2 lets two listings through
    // and fails from the third on.
    int& successes = successesBeforeFailure[path];
    if (successes == 0) return failure->second;
    --successes;
  }
  if (const auto made = madeUp.find(path); made != madeUp.end()) {
    listing = made->second;
    return {};
  }
  return m_real.list(path, listing);
}

}  // namespace quillmoor::testing
