// The file list on its own, on real temporary directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "list_fixtures.h"
#include "window_model/file_list.h"
#include "window_model/file_patterns.h"

namespace quillmoor::testing {
namespace {

namespace fs = std::filesystem;

class FileListTest : public ListsTest {
 protected:
  // The list shows the directory as the directory list reads it.
  void showDirectory(const std::string& path) {
    // A relative path is resolved from the directory shown, and both the reading and the list get
    // the same normalized result.
    const std::string directory = normalizeDirectory(list.directory(), path);
    list.showFiles(directory, listDirectory(fileSystem, directory).files);
  }
  // Three patterns parted by semicolons; a file is shown if one of them matches, upper or lower
  // case alike.
  FileList list{"File1", {}, "*.smc;*.fig;*.sfc"};
};

TEST_F(FileListTest, ShowsOnlyVisibleMatchingFilesAlphabetically) {
  // Each file left out has its own reason: no pattern fits notes.txt, game.smc.bak merely contains
  // one, .x.smc is hidden and folder.smc is a directory.
  makeFiles(tmp.path(), {"game.smc", "GAME2.SFC", "demo.fig", "notes.txt", "game.smc.bak", ".x.smc"});
  fs::create_directory(tmp / "folder.smc");
  showDirectory(tmp.str());
  // Sorted without regard to case; by bytes GAME2.SFC would come first.
  EXPECT_EQ(list.files(), (std::vector<std::string>{"demo.fig", "game.smc", "GAME2.SFC"}));
  EXPECT_EQ(list.directory(), tmp.str());
  EXPECT_EQ(list.pattern(), "*.smc;*.fig;*.sfc");
  EXPECT_EQ(list.selected(), -1);
  EXPECT_EQ(list.fileName(), "");
}

TEST_F(FileListTest, SetFileNameMovesTheListAndClearsTheSelection) {
  fs::create_directory(tmp / "other");
  makeFiles(tmp.path(), {"a.smc", "b.smc"});
  makeFiles(tmp / "other", {"c.fig", "d.txt"});
  showDirectory(tmp.str());
  list.userSelect(1);
  ASSERT_EQ(list.fileName(), "b.smc");

  std::vector<Property> told;
  list.setObserver([&told](Property property) { told.push_back(property); });
  // The trailing slash is dropped, as the directory checked next shows.
  showDirectory((tmp / "other").string() + "/");
  EXPECT_EQ(list.directory(), (tmp / "other").string());
  EXPECT_EQ(list.files(), std::vector<std::string>{"c.fig"});
  EXPECT_EQ(list.selected(), -1);
  // The selection is cleared by the same call, yet the observer is told once, of the entries.
  EXPECT_EQ(told, std::vector<Property>{Property::Entries});

  list.userSelect(0);
  showDirectory(list.directory());  // the same directory again still clears the selection
  EXPECT_EQ(list.selected(), -1);
}

TEST_F(FileListTest, ShowsTheMatchingFilesOfAListingAlreadyReadWithoutReadingAgain) {
  showDirectory(tmp.str());
  list.userSelect(-1);
  // Forgets the reading done by showDirectory, so that the log shows whether showFiles reads
  // again.
  fileSystem.listed.clear();
  std::vector<Property> told;
  list.setObserver([&told](Property property) { told.push_back(property); });

  // Not valid UTF-8: the list has to keep the name's own bytes, or the file could not be found by
  // them.
  const std::string odd = "\xFF\xFE.sfc";
  // The directory need not exist. Its path is tidied as text: the "." part and the last slash go.
  list.showFiles("/elsewhere/./dir/", {"b.SMC", "a.txt", ".c.fig", "A.fig", odd, "b.smc"});
  EXPECT_EQ(list.directory(), "/elsewhere/dir");
  EXPECT_EQ(list.files(), (std::vector<std::string>{odd, "A.fig", "b.SMC", "b.smc"}));
  EXPECT_EQ(list.selected(), -1);
  EXPECT_EQ(told, std::vector<Property>{Property::Entries});
  EXPECT_TRUE(fileSystem.listed.empty());

  EXPECT_EQ(list.indexOf("b.smc"), 3) << "names are told apart by their bytes, case included";
  EXPECT_EQ(list.indexOf(odd), 0);
  // Three bytes for each bad one, as U+FFFD would show them, make a different name and do not find
  // the file.
  EXPECT_EQ(list.indexOf("\xEF\xBF\xBD\xEF\xBF\xBD.sfc"), -1);
  // Given to the list but matched by no pattern, so it has no index.
  EXPECT_EQ(list.indexOf("a.txt"), -1);

  list.userSelect(0);
  list.clear();
  EXPECT_EQ(list.directory(), "");
  EXPECT_TRUE(list.files().empty());
  EXPECT_EQ(list.fileName(), "");
}

TEST_F(FileListTest, ReadAgainItKeepsTheSelectedFileWhileItIsThereAndTellsOnlyOfChanges) {
  list.showFiles(tmp.str(), {"a.smc", "b.smc"});
  list.userSelect(1);
  std::vector<Property> told;
  list.setObserver([&told](Property property) { told.push_back(property); });

  // Another order and a file that no pattern fits leave the shown list as it was, so there is
  // nothing to tell.
  list.refreshFiles({"b.smc", "notes.txt", "a.smc"});
  EXPECT_TRUE(told.empty()) << "the same files";
  EXPECT_EQ(list.fileName(), "b.smc");
  // The new file sorts first and moves b.smc from index 1 to 2; the selection goes with the name,
  // not the index.
  list.refreshFiles({"b.smc", "0.fig", "a.smc"});
  EXPECT_EQ(list.files(), (std::vector<std::string>{"0.fig", "a.smc", "b.smc"}));
  EXPECT_EQ(list.fileName(), "b.smc") << "still there, now at another place";
  EXPECT_EQ(told, std::vector<Property>{Property::Entries});
  // B.SMC fits the patterns, but names are compared by their bytes, so it does not take over the
  // selection of b.smc.
  list.refreshFiles({"B.SMC", "a.smc"});
  EXPECT_EQ(list.selected(), -1) << "gone: only a file of another name is there";
  EXPECT_EQ(list.directory(), tmp.str());
}

TEST_F(FileListTest, ClicksSelectAndADoubleClickAlsoRunsItsHandling) {
  makeFiles(tmp.path(), {"a.smc", "b.smc"});
  showDirectory(tmp.str());
  std::vector<std::string> atDoubleClick;
  // The name is read inside the handler, which shows that a double click selects the file before
  // its handling runs.
  list.onDblClick = [&] { atDoubleClick.push_back(list.fileName()); };

  list.userSelect(0);
  EXPECT_EQ(list.fileName(), "a.smc");
  EXPECT_TRUE(atDoubleClick.empty());
  list.userDoubleClick(1);
  EXPECT_EQ(atDoubleClick, std::vector<std::string>{"b.smc"});

  // Two files have the indexes 0 and 1. Clicks outside them, at 2 or -1, are ignored and keep the
  // selection, whereas setSelected throws.
  list.userSelect(2);
  list.userDoubleClick(-1);
  EXPECT_EQ(list.fileName(), "b.smc");
  EXPECT_EQ(atDoubleClick.size(), 1u);
  EXPECT_THROW(list.setSelected(2), PositionError);
  EXPECT_EQ(list.selected(), 1);

  // A disabled list takes neither half of a double click: the selection stays and the handling
  // does not run.
  list.setEnabled(false);
  list.userDoubleClick(0);
  EXPECT_EQ(list.selected(), 1);
  EXPECT_EQ(atDoubleClick.size(), 1u);
}

}  // namespace
}  // namespace quillmoor::testing
