// The directory list on its own, on real temporary directories.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "list_fixtures.h"
#include "window_model/dir_list.h"
#include "window_model/directory_error.h"

namespace quillmoor::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh list and a fresh count of onChange runs. A first setPath runs onChange
// too, so tests that count later changes set the count back to 0 after it.
class DirListTest : public ListsTest {
 protected:
  DirList list{"Dir1", {}, fileSystem};
  int changes = 0;
  void SetUp() override {
    list.onChange = [this] { ++changes; };
  }
};

TEST_F(DirListTest, EntriesAreTheChainThenTheVisibleSubdirectoriesIgnoringCase) {
  fs::create_directories(tmp / "top" / "beta");
  fs::create_directories(tmp / "top" / "Alpha");
  fs::create_directories(tmp / "top" / "gamma");
  fs::create_directories(tmp / "top" / ".hidden");
  makeFiles(tmp / "top", {"file.smc"});
  const std::string top = (tmp / "top").string();
  list.setPath(top);

  // The expected chain runs from the root down to the listed directory: for /a/b/top it is "/",
  // "a", "b", "top".
  std::vector<std::string> chain{"/"};
  for (const auto& part : fs::path(top).relative_path()) chain.push_back(part.string());
  const std::vector<DirEntry>& entries = list.entries();
  // Three more, not five: neither .hidden nor the plain file becomes an entry.
  ASSERT_EQ(entries.size(), chain.size() + 3);
  std::string expectedPath;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    SCOPED_TRACE(chain[i]);
    // The root's slash is dropped before the next part is joined, so that "/" and "a" give "/a"
    // and not "//a"; after that each part adds a slash and its name.
    expectedPath = i == 0 ? "/" : (expectedPath == "/" ? "" : expectedPath) + "/" + chain[i];
    EXPECT_EQ(entries[i].name, chain[i]);
    EXPECT_EQ(entries[i].path, expectedPath);
    EXPECT_EQ(entries[i].depth, static_cast<int>(i));
    EXPECT_TRUE(entries[i].inChain);
  }
  EXPECT_EQ(entries[chain.size() - 1].path, top);
  EXPECT_EQ(subdirectoryNames(list), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  // Subdirectories follow the chain directly. The current directory is the chain's last entry, at
  // depth size - 1, so its subdirectories lie at depth size.
  const DirEntry& alpha = entries[chain.size()];
  EXPECT_EQ(alpha.path, top + "/Alpha");
  EXPECT_EQ(alpha.depth, static_cast<int>(chain.size()));
  EXPECT_FALSE(alpha.inChain);
  EXPECT_EQ(list.currentIndex(), static_cast<int>(chain.size()) - 1);
  EXPECT_EQ(list.highlighted(), list.currentIndex());
}

TEST_F(DirListTest, EachEntryIsDescribedByItsPlaceInTheTree) {
  fs::create_directories(tmp / "top" / "sub");
  const std::string top = (tmp / "top").string();
  list.setPath(top);
  const int current = list.currentIndex();
  // The table below needs index 1 to lie strictly between the root and the current directory. With
  // current at 1, that row would name the current directory itself.
  ASSERT_GE(current, 2) << "the temporary directory lies below the root";
  const struct {
    const char* edge;
    int index;
    const char* description;
  } cases[] = {
      {"the root", 0, "Root directory"},
      {"a directory between the root and the current one", 1, "Directory above the current one"},
      {"the current directory's parent", current - 1, "Directory above the current one"},
      {"the current directory", current, "Current directory"},
      {"a subdirectory", current + 1, "Subdirectory"},
      {"one past the last entry", current + 2, ""},
      {"no entry", -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(list.entryDescription(c.index), c.description);
  }
  EXPECT_EQ(list.entries()[static_cast<std::size_t>(current)].name, "top") << "the name says nothing more";

  // At the root the chain is a single entry that is both root and current directory, so its
  // description says both, and index 1 is already a subdirectory.
  list.setPath("/");
  EXPECT_EQ(list.entryDescription(0), "Root directory, the current directory");
  EXPECT_EQ(list.entryDescription(1), "Subdirectory");
}

TEST_F(DirListTest, ARootPathEndsWithTheSlashAndNoOtherDoes) {
  fs::create_directory(tmp / "sub");
  struct Row {
    const char* edge;
    std::string given;
    std::string expected;
  };
  // The rows share one list and run in order: "sub" is resolved against the path the row before it
  // left, which must be the temporary directory.
  const Row rows[] = {
      {"root", "/", "/"},
      {"plain", tmp.str(), tmp.str()},
      {"trailing slash", tmp.str() + "/", tmp.str()},
      {"relative from the current path", "sub", (tmp / "sub").string()},
      {"dot-dot", (tmp / "sub").string() + "/..", tmp.str()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    list.setPath(row.given);
    EXPECT_EQ(list.path(), row.expected);
    EXPECT_EQ(list.entries()[static_cast<std::size_t>(list.currentIndex())].path, row.expected);
  }
  list.setPath("/");
  EXPECT_EQ(list.currentIndex(), 0);
  EXPECT_EQ(list.entries().front().depth, 0);
  for (std::size_t i = 1; i < list.entries().size(); ++i) {
    // The last slash is also the first character, so the path is "/name", without the double slash
    // that joining to "/" could give.
    EXPECT_EQ(list.entries()[i].path.rfind('/'), 0u) << list.entries()[i].path;
    EXPECT_EQ(list.entries()[i].depth, 1);
  }
}

TEST_F(DirListTest, APathThatCannotBeListedThrowsAndChangesNothing) {
  fs::create_directory(tmp / "sub");
  list.setPath(tmp.str());
  // Moves the highlight off the current directory, so that a failed setPath that reset it would be
  // noticed.
  list.userHighlight(0);
  changes = 0;
  // A copy, to compare with the list's own entries after the failed call.
  const std::vector<DirEntry> before = list.entries();
  bool told = false;
  // Set only now, so that it hears of nothing but the failed call.
  list.setObserver([&told](Property) { told = true; });
  const std::string missing = (tmp / "missing").string();

  EXPECT_THROW(list.setPath(missing), DirectoryError);
  EXPECT_EQ(list.path(), tmp.str());
  EXPECT_EQ(list.entries().size(), before.size());
  EXPECT_EQ(subdirectoryNames(list), std::vector<std::string>{"sub"});
  EXPECT_EQ(list.highlighted(), 0);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(told);
}

TEST_F(DirListTest, HighlightChangesNothingElseAndOpenMovesAndRunsChangeOnce) {
  fs::create_directories(tmp / "sub" / "deeper");
  list.setPath(tmp.str());
  changes = 0;
  std::vector<Property> told;
  list.setObserver([&told](Property property) { told.push_back(property); });

  const int sub = entryIndex(list, "sub");
  list.userHighlight(sub);
  EXPECT_EQ(list.highlighted(), sub);
  EXPECT_EQ(list.path(), tmp.str());
  EXPECT_EQ(changes, 0);
  // A highlight is told once, as Position alone; the path stays and onChange does not run.
  EXPECT_EQ(told, std::vector<Property>{Property::Position});

  list.userOpen(sub);
  EXPECT_EQ(list.path(), (tmp / "sub").string());
  EXPECT_EQ(subdirectoryNames(list), std::vector<std::string>{"deeper"});
  EXPECT_EQ(list.highlighted(), list.currentIndex());
  EXPECT_EQ(changes, 1);

  list.userOpen(list.currentIndex());  // the directory it is already in
  EXPECT_EQ(changes, 1);
  list.userOpen(list.currentIndex() - 1);  // one up the chain
  EXPECT_EQ(list.path(), tmp.str());
  EXPECT_EQ(changes, 2);
  // An index one past the last entry is ignored: no exception, no change.
  list.userOpen(static_cast<int>(list.entries().size()));
  EXPECT_EQ(changes, 2);
}

TEST_F(DirListTest, ChangeHandlingThatThrowsPutsTheListBack) {
  fs::create_directory(tmp / "sub");
  list.setPath(tmp.str());
  // Replaced only after setPath, which runs onChange itself and would have thrown here already.
  list.onChange = [] { throw DirectoryError("/elsewhere", errorOf(std::errc::io_error)); };

  // The exception still reaches the caller, but path, entries and highlight are again those from
  // before the open.
  EXPECT_THROW(list.userOpen(entryIndex(list, "sub")), DirectoryError);
  EXPECT_EQ(list.path(), tmp.str());
  EXPECT_EQ(subdirectoryNames(list), std::vector<std::string>{"sub"});
  EXPECT_EQ(list.highlighted(), list.currentIndex());
}

TEST_F(DirListTest, ReadsTheDirectoryOnceAndKeepsItsFilesForTheFileList) {
  fs::create_directory(tmp / "sub");
  makeFiles(tmp.path(), {"b.smc", ".hidden.sfc", "notes.txt"});
  list.setPath(tmp.str());
  // One read of the one directory supplies both the entries and the files; the subdirectory is not
  // read.
  EXPECT_EQ(fileSystem.listed, std::vector<std::string>{tmp.str()});
  std::vector<std::string> files = list.listedFiles();
  // Sorted here so that the comparison does not depend on the order in which the directory was
  // read.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{".hidden.sfc", "b.smc", "notes.txt"}));

  // Clearing empties the path without running onChange, which is why the count below stays at 1.
  list.clear();
  EXPECT_EQ(list.path(), "");
  EXPECT_TRUE(list.entries().empty());
  EXPECT_TRUE(list.listedFiles().empty());
  EXPECT_EQ(list.currentIndex(), -1);
  EXPECT_EQ(list.highlighted(), -1);
  EXPECT_EQ(changes, 1) << "only the first setPath changed the path";
}

TEST_F(DirListTest, SettingTheSamePathReadsItAgainAndKeepsTheHighlightedDirectory) {
  fs::create_directories(tmp / "keep");
  fs::create_directories(tmp / "old");
  list.setPath(tmp.str());
  changes = 0;
  // Highlights an entry other than the current directory, since that is where a new path would put
  // the highlight.
  list.userHighlight(entryIndex(list, "keep"));
  fs::remove(tmp / "old");
  fs::create_directory(tmp / "new");
  makeFiles(tmp.path(), {"fresh.sfc"});

  list.setPath(tmp.str());
  EXPECT_EQ(subdirectoryNames(list), (std::vector<std::string>{"keep", "new"}));
  EXPECT_EQ(list.listedFiles(), std::vector<std::string>{"fresh.sfc"});
  EXPECT_EQ(list.highlighted(), entryIndex(list, "keep"));
  // onChange stands for a change of path, so a second reading of the same path does not run it,
  // even though the subdirectories differ.
  EXPECT_EQ(changes, 0);

  bool told = false;
  // The observer is told of what the entries and highlight show; a new file alone alters neither,
  // though listedFiles takes it in.
  list.setObserver([&told](Property) { told = true; });
  makeFiles(tmp.path(), {"second.sfc"});
  list.setPath(tmp.str());  // the same directories: nothing to tell, the files taken in
  EXPECT_FALSE(told);
  EXPECT_EQ(list.listedFiles().size(), 2u);

  fs::remove(tmp / "keep");  // the highlighted directory is gone: the current one is highlighted
  list.setPath(tmp.str());
  // told was still false after the reading before, so it is this one, with the directory gone,
  // that set it.
  EXPECT_TRUE(told);
  EXPECT_EQ(list.highlighted(), list.currentIndex());
}

}  // namespace
}  // namespace quillmoor::testing
