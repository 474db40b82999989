// The Open ROM dialog and its three lists, on real temporary directories; a scripted file
// system stands in where a drive or a directory has to fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures.h"
#include "loading/dir_lists.h"
#include "loading/file_system.h"
#include "loading/form3.h"

namespace quillmoor {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedMessages;
using testing::TempDir;
using testing::writeText;

// The real file system, except for what a test scripts: its drives, its working directory,
// listings that fail (after a number of successful ones) and listings made up for a path.
class ScriptedFileSystem : public FileSystem {
 public:
  std::vector<std::string> driveList{"/"};
  std::string cwd = "/";
  // Looked up by the exact text that list() is given, so a key must be spelled as the lists pass
  // it, without a trailing slash except at the root.
  std::map<std::string, std::error_code> failures;    // path -> the error every listing gives
  // Consulted only for a path that also stands in failures; a path missing here counts as 0 and
  // fails at its first listing.
  std::map<std::string, int> successesBeforeFailure;  // path -> listings that still succeed
  std::map<std::string, DirectoryListing> madeUp;     // path -> the listing given instead
  std::vector<std::string> listed;                    // every path asked for, in order

  std::vector<std::string> drives() override { return driveList; }
  std::string currentDirectory() override { return cwd; }
  // Uses the same prefix rule that the DriveOfPath test covers, applied to the scripted drives, so
  // a temporary directory can play the part of a mounted drive.
  std::string driveOf(const std::string& path) override { return driveOfPath(driveList, path); }
  // A scripted failure is looked at first, then a made-up listing, then the real directory. On
  // failure the listing is left untouched, as PosixFileSystem does. With one success allowed, the
  // first call lowers the count to 0 and goes on to the other sources, and the second returns the
  // error.
  std::error_code list(const std::string& path, DirectoryListing& listing) override {
    listed.push_back(path);
    if (const auto failure = failures.find(path); failure != failures.end()) {
      // The subscript inserts 0 for a path without a count, which is what makes a plain entry in
      // failures take effect at once.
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

 private:
  PosixFileSystem m_real;
};

// Makes a code in the generic category, so a test can compare both the reason an error carries and
// the message text made from it.
std::error_code errorOf(std::errc code) { return std::make_error_code(code); }

// Only the names matter to the lists, so each file gets the same one-letter content.
void makeFiles(const fs::path& directory, const std::vector<std::string>& names) {
  for (const std::string& name : names) writeText(directory / name, "x");
}

// The subdirectory entries of a directory list (those below the chain), by name.
std::vector<std::string> subdirectoryNames(const DirList& list) {
  std::vector<std::string> names;
  for (const DirEntry& entry : list.entries()) {
    if (!entry.inChain) names.push_back(entry.name);
  }
  return names;
}

// The first match wins and the chain comes before the subdirectories, so a subdirectory that
// shares its name with one of its ancestors would give the ancestor's index. A missing name marks
// the test as failed but does not stop it, and the caller goes on with -1.
int entryIndex(const DirList& list, const std::string& name) {
  for (std::size_t i = 0; i < list.entries().size(); ++i) {
    if (list.entries()[i].name == name) return static_cast<int>(i);
  }
  ADD_FAILURE() << "no entry " << name;
  return -1;
}

// Compares the name exactly, case included, although the list itself sorts and matches without
// regard to case. A missing name is reported in the same way as in entryIndex().
int fileIndex(const FileList& list, const std::string& name) {
  for (std::size_t i = 0; i < list.files().size(); ++i) {
    if (list.files()[i] == name) return static_cast<int>(i);
  }
  ADD_FAILURE() << "no file " << name;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Pure helpers

TEST(FileListPattern, MatchesAnyPatternOfTheListIgnoringAsciiCase) {
  struct Row {
    const char* edge;
    const char* name;
    const char* patterns;
    bool matches;
  };
  // Star rows need more than one try: against "a.smc.smc" a star that takes only "a" leaves ".smc"
  // over, so it has to grow to "a.smc". In "xaybz" the stars take "x" and "y" and the question
  // mark takes "z"; one more "z" is left over and the match fails. The bytes C3 A9 are one
  // character to the question mark.
  const Row rows[] = {
      {"first pattern", "game.smc", "*.smc;*.fig;*.sfc", true},
      {"middle pattern", "demo.fig", "*.smc;*.fig;*.sfc", true},
      {"last pattern, upper case name", "GAME2.SFC", "*.smc;*.fig;*.sfc", true},
      {"mixed case", "Game.SmC", "*.smc", true},
      {"upper case pattern", "game.smc", "*.SMC", true},
      {"suffix after the extension", "game.smc.bak", "*.smc;*.fig;*.sfc", false},
      {"other extension", "notes.txt", "*.smc;*.fig;*.sfc", false},
      {"extension without dot", "gamesmc", "*.smc", false},
      {"star matches nothing", ".smc", "*.smc", true},
      {"extension only as prefix", "smc.txt", "*.smc", false},
      {"question mark is one character", "a.smc", "?.smc", true},
      {"question mark is not none", ".smc", "?.smc", false},
      {"question mark is not two", "ab.smc", "?.smc", false},
      {"question mark takes a whole UTF-8 character", "\xC3\xA9.smc", "?.smc", true},
      {"star backtracks", "a.smc.smc", "*.smc", true},
      {"two stars", "xaybz", "*a*b?", true},
      {"two stars, no match", "xaybzz", "*a*b?", false},
      {"spaces around patterns", "demo.fig", " *.smc ; *.fig ", true},
      {"empty pattern list", "game.smc", "", false},
      {"empty patterns between semicolons", "game.smc", ";;", false},
      {"plain name", "readme", "README", true},
      {"non-ASCII case is not folded", "\xC3\x89.smc", "\xC3\xA9.smc", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    EXPECT_EQ(matchesPattern(row.name, row.patterns), row.matches);
  }
}

TEST(FileListSort, AlphabeticalIgnoringCaseWithAFixedOrderForCaseTwins) {
  // With case folded, "game.smc" and "GAME2.SFC" first differ at the fifth character, where the
  // dot sorts before the digit 2.
  std::vector<std::string> names{"GAME2.SFC", "game.smc", "demo.fig"};
  sortIgnoringCase(names);
  EXPECT_EQ(names, (std::vector<std::string>{"demo.fig", "game.smc", "GAME2.SFC"}));

  // Names that are equal once folded need a second comparison to have a fixed order. The
  // upper-case one comes first, so "A" stands before "a", and both stand before "Ab" because a
  // shorter name precedes its extensions.
  std::vector<std::string> twins{"b", "a", "B", "A", "ab", "Ab"};
  sortIgnoringCase(twins);
  EXPECT_EQ(twins, (std::vector<std::string>{"A", "a", "Ab", "ab", "B", "b"}));
}

TEST(DirListNormalize, GivesAbsolutePathsWithTheSlashOnlyAtTheRoot) {
  struct Row {
    const char* edge;
    const char* base;
    const char* path;
    const char* expected;
  };
  // An absolute path ignores the base, as the first row shows with "/x". A relative one is joined
  // to it, and an empty base counts as the root. Going up from the root stays there, so "/../.."
  // gives "/" and not an error.
  const Row rows[] = {
      {"root", "/x", "/", "/"},
      {"trailing slash", "", "/a/b/", "/a/b"},
      {"doubled slashes", "", "//a//b", "/a/b"},
      {"dot and dot-dot", "", "/a/./b/../c", "/a/c"},
      {"dot-dot above the root", "", "/../..", "/"},
      {"relative to the base", "/a", "c", "/a/c"},
      {"relative up", "/a/b", "..", "/a"},
      {"relative up to the root", "/a", "..", "/"},
      {"empty stays at the base", "/a/b", "", "/a/b"},
      {"relative with no base", "", "a", "/a"},
      {"name with spaces", "", "/my disk/x y", "/my disk/x y"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    EXPECT_EQ(normalizeDirectory(row.base, row.path), row.expected);
  }
}

TEST(DriveMounts, UnescapesOctalEscapesOnly) {
  // The three digits are an octal character code: 040 is 4 * 8 = 32, a blank, and 134 is 64 + 24 +
  // 4 = 92, the backslash itself. Mount tables need this because blanks separate their fields.
  EXPECT_EQ(unescapeMountField("/media/my\\040disk"), "/media/my disk");
  EXPECT_EQ(unescapeMountField("a\\011b\\012c\\134d"), "a\tb\nc\\d");
  EXPECT_EQ(unescapeMountField("\\04"), "\\04");      // too short
  EXPECT_EQ(unescapeMountField("\\089x"), "\\089x");  // not octal
  EXPECT_EQ(unescapeMountField("end\\"), "end\\");
}

TEST(DriveMounts, ChoosesReadableRealFileSystemsRootFirstSortedOnce) {
  const std::string table =
      "overlay / overlay rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "sysfs /sys sysfs ro 0 0\n"
      "cgroup2 /sys/fs/cgroup cgroup2 ro 0 0\n"
      "devpts /dev/pts devpts rw 0 0\n"
      "tmpfs /dev/shm tmpfs rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "tmpfs /run/user/1000 tmpfs rw 0 0\n"
      "/dev/sdc1 /run/media/me/USB vfat rw 0 0\n"
      "/dev/sdb1 /mnt/data ext4 rw 0 0\n"
      "/dev/sdd1 /media/my\\040disk ext4 rw 0 0\n"
      "/dev/sdb1 /mnt/data ext4 rw 0 0\n"
      "/dev/sde1 /mnt/locked ext4 rw 0 0\n"
      "binfmt_misc /mnt/binfmt binfmt_misc rw 0 0\n"
      "systemd-1 /mnt/auto autofs rw 0 0\n"
      "tmpfs /procfiles tmpfs rw 0 0\n"
      "short line\n"
      "\n";
  const std::vector<MountEntry> mounts = parseMounts(table);
  // Of the 18 lines, the blank one and "short line", which has only two fields, are dropped.
  // System mounts and the second /mnt/data are still counted here, since leaving them out is the
  // work of chooseDrives().
  ASSERT_EQ(mounts.size(), 16u);
  EXPECT_EQ(mounts[10].mountPoint, "/media/my disk");
  EXPECT_EQ(mounts[10].type, "ext4");

  // The point decides for most entries: /run and /run/user/1000 go, while /run/media/me/USB stays.
  // /procfiles stays too, because "/proc" is compared as a whole component. The type decides for
  // /mnt/binfmt and /mnt/auto, which the readability test would accept, and that test alone drops
  // /mnt/locked.
  const std::vector<std::string> drives =
      chooseDrives(mounts, [](const std::string& point) { return point != "/mnt/locked"; });
  EXPECT_EQ(drives, (std::vector<std::string>{"/", "/media/my disk", "/mnt/data", "/procfiles", "/run/media/me/USB"}));
}

TEST(DriveMounts, RootComesFirstEvenWhenTheTableLacksIt) {
  // The root needs neither a table entry nor a readability test: here the table is empty and the
  // test is null.
  EXPECT_EQ(chooseDrives({}, nullptr), (std::vector<std::string>{"/"}));
  EXPECT_EQ(chooseDrives({{"d", "/b", "ext4"}, {"d", "/a", "ext4"}}, [](const std::string&) { return true; }),
            (std::vector<std::string>{"/", "/a", "/b"}));
}

TEST(DriveOfPath, TakesTheLongestWholeComponentPrefix) {
  const std::vector<std::string> drives{"/", "/media/usb", "/media/usb2", "/media/usb/inner"};
  struct Row {
    const char* edge;
    const char* path;
    const char* expected;
  };
  // A drive matches only if the path ends there or goes on with a slash. "/media/usb2/a" begins
  // with the letters of "/media/usb", but the next character is 2, so that drive is out. For
  // "/media/usb/inner/x" three drives match and the longest wins, wherever it stands in the list.
  const Row rows[] = {
      {"the drive itself", "/media/usb", "/media/usb"},
      {"below the drive", "/media/usb/a/b", "/media/usb"},
      {"trailing slash", "/media/usb/", "/media/usb"},
      {"a longer name is another drive", "/media/usb2/a", "/media/usb2"},
      {"a name sharing the prefix is not on it", "/media/usbx", "/"},
      {"nested mount", "/media/usb/inner/x", "/media/usb/inner"},
      {"root", "/", "/"},
      {"relative path has no drive", "media/usb", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    EXPECT_EQ(driveOfPath(drives, row.path), row.expected);
  }
  // With no root among the drives there is nothing to fall back on, and the answer is empty.
  EXPECT_EQ(driveOfPath({"/media/usb"}, "/home"), "");
}

// ---------------------------------------------------------------------------------------------
// The real file system

TEST(OpenRomFileSystem, ListsDirectoriesAndRegularFilesFollowingSymlinks) {
  TempDir tmp;
  fs::create_directory(tmp / "sub");
  fs::create_directory(tmp / ".hiddendir");
  makeFiles(tmp.path(), {"game.smc", ".x.smc"});
  fs::create_directory_symlink(tmp / "sub", tmp / "linkdir");
  fs::create_symlink(tmp / "game.smc", tmp / "linkfile.smc");
  // Following this link leads to nothing, so it is neither a directory nor a regular file and must
  // appear in neither list.
  fs::create_symlink(tmp / "missing", tmp / "dangling.smc");

  PosixFileSystem fileSystem;
  DirectoryListing listing;
  // An error code converts to true when it holds an error, so false means the listing succeeded.
  ASSERT_FALSE(fileSystem.list(tmp.str(), listing));
  // The order in which a directory gives its entries is not fixed, so the test sorts before
  // comparing. Hidden names are still present at this level; it is the lists that leave them out.
  std::sort(listing.subdirectories.begin(), listing.subdirectories.end());
  std::sort(listing.files.begin(), listing.files.end());
  EXPECT_EQ(listing.subdirectories, (std::vector<std::string>{".hiddendir", "linkdir", "sub"}));
  EXPECT_EQ(listing.files, (std::vector<std::string>{".x.smc", "game.smc", "linkfile.smc"}));
}

TEST(OpenRomFileSystem, AFailedListingReturnsTheErrorAndLeavesTheListingAlone) {
  TempDir tmp;
  makeFiles(tmp.path(), {"plain.smc"});
  PosixFileSystem fileSystem;
  // Three ways to fail: a path that does not exist, one that names a regular file, and an empty
  // one.
  for (const std::string& path : {(tmp / "missing").string(), (tmp / "plain.smc").string(), std::string()}) {
    SCOPED_TRACE(path);
    // Filled beforehand, so that a call that cleared or partly filled the listing before failing
    // would show.
    DirectoryListing listing{{"keep-dir"}, {"keep-file"}};
    EXPECT_TRUE(fileSystem.list(path, listing));
    EXPECT_EQ(listing.subdirectories, std::vector<std::string>{"keep-dir"});
    EXPECT_EQ(listing.files, std::vector<std::string>{"keep-file"});
  }
}

// What is mounted depends on the machine, so the test checks rules that the result has to keep
// instead of a list of expected drives.
TEST(OpenRomFileSystem, DrivesOfThisMachineAreRootFirstSortedAndReal) {
  PosixFileSystem fileSystem;
  const std::vector<std::string> drives = fileSystem.drives();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.front(), "/");
  // Starting behind the root is valid because the list was asserted not to be empty. In a sorted
  // range equal entries are neighbours, so the next check finds duplicates.
  EXPECT_TRUE(std::is_sorted(drives.begin() + 1, drives.end()));
  EXPECT_EQ(std::adjacent_find(drives.begin(), drives.end()), drives.end());
  for (const std::string& drive : drives) {
    SCOPED_TRACE(drive);
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the drive begins with this text.
    EXPECT_NE(drive.rfind("/proc", 0), 0u);
    EXPECT_NE(drive.rfind("/sys", 0), 0u);
    EXPECT_NE(drive.rfind("/dev", 0), 0u);
    // Listing a directory takes read permission, and reaching what is in it takes execute
    // permission.
    EXPECT_EQ(::access(drive.c_str(), R_OK | X_OK), 0);
  }

  TempDir tmp;
  const std::string drive = fileSystem.driveOf(tmp.str());
  EXPECT_NE(std::find(drives.begin(), drives.end(), drive), drives.end());
  // The drive has to be a prefix that ends at a slash. The root already ends with one, and adding
  // another would search for "//".
  EXPECT_EQ(tmp.str().rfind(drive == "/" ? std::string("/") : drive + "/", 0), 0u);
  EXPECT_EQ(fileSystem.currentDirectory(), fs::current_path().string());
}

// ---------------------------------------------------------------------------------------------
// The lists on their own

class ListsTest : public ::testing::Test {
 protected:
  TempDir tmp;
  ScriptedFileSystem fileSystem;
};

class FileListTest : public ListsTest {
 protected:
  // The file system is a member of the base class, so it is built before this list and destroyed
  // after it.
  FileList list{"File1", {}, fileSystem, "*.smc;*.fig;*.sfc"};
};

TEST_F(FileListTest, ShowsOnlyVisibleMatchingFilesAlphabetically) {
  makeFiles(tmp.path(), {"game.smc", "GAME2.SFC", "demo.fig", "notes.txt", "game.smc.bak", ".x.smc"});
  // A directory whose name fits the pattern, to show that the pattern is applied to files only.
  fs::create_directory(tmp / "folder.smc");
  list.setFileName(tmp.str());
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
  list.setFileName(tmp.str());
  list.userSelect(1);
  ASSERT_EQ(list.fileName(), "b.smc");

  std::vector<Property> told;
  list.setObserver([&told](Property property) { told.push_back(property); });
  // Given with a trailing slash, which directory() must not keep.
  list.setFileName((tmp / "other").string() + "/");
  EXPECT_EQ(list.directory(), (tmp / "other").string());
  EXPECT_EQ(list.files(), std::vector<std::string>{"c.fig"});
  EXPECT_EQ(list.selected(), -1);
  // One notice covers the whole move, although the selection was cleared as well.
  EXPECT_EQ(told, std::vector<Property>{Property::Entries});

  list.userSelect(0);
  list.setFileName(list.directory());  // the same directory again still clears the selection
  EXPECT_EQ(list.selected(), -1);
}

TEST_F(FileListTest, ADirectoryThatCannotBeListedThrowsAndChangesNothing) {
  makeFiles(tmp.path(), {"a.smc"});
  list.setFileName(tmp.str());
  list.userSelect(0);
  const std::string locked = (tmp / "locked").string();
  fs::create_directory(locked);
  // The directory exists and would list, so the error comes from the script alone. Permission bits
  // would not serve here, because they do not hold back a superuser.
  fileSystem.failures[locked] = errorOf(std::errc::permission_denied);
  bool told = false;
  list.setObserver([&told](Property) { told = true; });

  // Caught by hand because the path, the reason and the text of the error are checked, not just
  // its type.
  try {
    list.setFileName(locked);
    FAIL() << "no DirectoryError";
  } catch (const DirectoryError& error) {
    EXPECT_EQ(error.path(), locked);
    EXPECT_EQ(error.reason(), errorOf(std::errc::permission_denied));
    const std::string text = error.what();
    EXPECT_NE(text.find(locked), std::string::npos) << text;
    EXPECT_NE(text.find(errorOf(std::errc::permission_denied).message()), std::string::npos) << text;
  }
  // The listing has to succeed before the list gives up anything it holds: directory, files and
  // selection all survive, and the observer hears nothing.
  EXPECT_EQ(list.directory(), tmp.str());
  EXPECT_EQ(list.files(), std::vector<std::string>{"a.smc"});
  EXPECT_EQ(list.fileName(), "a.smc");
  EXPECT_FALSE(told);
}

TEST_F(FileListTest, ClicksSelectAndADoubleClickAlsoRunsItsHandling) {
  makeFiles(tmp.path(), {"a.smc", "b.smc"});
  list.setFileName(tmp.str());
  std::vector<std::string> atDoubleClick;
  // Reads the name while the handler runs, which shows that the double click selects its row
  // first: it records "b.smc", not the "a.smc" selected before.
  list.onDblClick = [&] { atDoubleClick.push_back(list.fileName()); };

  list.userSelect(0);
  EXPECT_EQ(list.fileName(), "a.smc");
  EXPECT_TRUE(atDoubleClick.empty());
  list.userDoubleClick(1);
  EXPECT_EQ(atDoubleClick, std::vector<std::string>{"b.smc"});

  // The rows are 0 and 1. A user action outside them is ignored, while the same position set from
  // code throws; both leave row 1 selected.
  list.userSelect(2);
  list.userDoubleClick(-1);
  EXPECT_EQ(list.fileName(), "b.smc");
  EXPECT_EQ(atDoubleClick.size(), 1u);
  EXPECT_THROW(list.setSelected(2), PositionError);
  EXPECT_EQ(list.selected(), 1);

  // A disabled list ignores the whole double click, selection included.
  list.setEnabled(false);
  list.userDoubleClick(0);
  EXPECT_EQ(list.selected(), 1);
  EXPECT_EQ(atDoubleClick.size(), 1u);
}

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

  // The temporary directory's place varies, so the expected chain is worked out from the path. For
  // /tmp/x/top it is "/", "tmp", "x" and "top" at depths 0 to 3, with the subdirectories following
  // at depth 4.
  std::vector<std::string> chain{"/"};
  for (const auto& part : fs::path(top).relative_path()) chain.push_back(part.string());
  const std::vector<DirEntry>& entries = list.entries();
  // The three are Alpha, beta and gamma; neither the hidden directory nor the file may add an
  // entry. Fatal, because the loop below indexes by the chain's length.
  ASSERT_EQ(entries.size(), chain.size() + 3);
  std::string expectedPath;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    SCOPED_TRACE(chain[i]);
    // The root is replaced by nothing before the slash is added, or the second entry would read
    // "//tmp" instead of "/tmp".
    expectedPath = i == 0 ? "/" : (expectedPath == "/" ? "" : expectedPath) + "/" + chain[i];
    EXPECT_EQ(entries[i].name, chain[i]);
    EXPECT_EQ(entries[i].path, expectedPath);
    EXPECT_EQ(entries[i].depth, static_cast<int>(i));
    EXPECT_TRUE(entries[i].inChain);
  }
  EXPECT_EQ(entries[chain.size() - 1].path, top);
  EXPECT_EQ(subdirectoryNames(list), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  const DirEntry& alpha = entries[chain.size()];
  EXPECT_EQ(alpha.path, top + "/Alpha");
  EXPECT_EQ(alpha.depth, static_cast<int>(chain.size()));
  EXPECT_FALSE(alpha.inChain);
  // The current directory is the last link of the chain, index 3 in a chain of four, and the
  // highlight starts on it.
  EXPECT_EQ(list.currentIndex(), static_cast<int>(chain.size()) - 1);
  EXPECT_EQ(list.highlighted(), list.currentIndex());
}

TEST_F(DirListTest, ARootPathEndsWithTheSlashAndNoOtherDoes) {
  fs::create_directory(tmp / "sub");
  struct Row {
    const char* edge;
    std::string given;
    std::string expected;
  };
  // The order matters: "sub" is resolved against the path that the row before it left, which is
  // the temporary directory.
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
  // This is the machine's real root, so only the form of the entries is checked. The last slash at
  // position 0 means that the path has a single component.
  for (std::size_t i = 1; i < list.entries().size(); ++i) {
    EXPECT_EQ(list.entries()[i].path.rfind('/'), 0u) << list.entries()[i].path;
    EXPECT_EQ(list.entries()[i].depth, 1);
  }
}

TEST_F(DirListTest, APathThatCannotBeListedThrowsAndChangesNothing) {
  fs::create_directory(tmp / "sub");
  list.setPath(tmp.str());
  // Moves the highlight off the current directory, so that a failed setPath() that put it back
  // there would be noticed.
  list.userHighlight(0);
  changes = 0;
  // A copy, since entries() is read again after the failure and has to be compared with the
  // earlier state.
  const std::vector<DirEntry> before = list.entries();
  bool told = false;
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
  // A single click reports a moved highlight and nothing more; the path and the entries stay, and
  // onChange is not run.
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
  // One past the last entry, which is ignored like an out-of-range click in the file list.
  list.userOpen(static_cast<int>(list.entries().size()));
  EXPECT_EQ(changes, 2);
}

TEST_F(DirListTest, ChangeHandlingThatThrowsPutsTheListBack) {
  fs::create_directory(tmp / "sub");
  list.setPath(tmp.str());
  // The handler runs when the list has already moved, so an exception from it must bring back the
  // old path, entries and highlight and still reach the caller.
  // WhenTheFileListCannotFollowBothListsStayAndTheUserIsToldOnce shows the same rule through the
  // dialog.
  list.onChange = [] { throw DirectoryError("/elsewhere", errorOf(std::errc::io_error)); };

  EXPECT_THROW(list.userOpen(entryIndex(list, "sub")), DirectoryError);
  EXPECT_EQ(list.path(), tmp.str());
  EXPECT_EQ(subdirectoryNames(list), std::vector<std::string>{"sub"});
  EXPECT_EQ(list.highlighted(), list.currentIndex());
}

TEST(DriveList, OnlyAPickOfAnotherDriveRunsChange) {
  DriveList list{"Drive1", {}};
  int changes = 0;
  list.onChange = [&changes] { ++changes; };
  list.setEntries({"/", "/media/a", "/media/b"});
  EXPECT_EQ(list.index(), -1);
  EXPECT_EQ(list.drive(), "");

  // Setting the index from code selects silently; only userPick() can run the handler, and only
  // for a drive other than the current one.
  list.setIndex(1);
  EXPECT_EQ(list.drive(), "/media/a");
  EXPECT_EQ(changes, 0);
  EXPECT_THROW(list.setIndex(3), PositionError);
  EXPECT_EQ(list.index(), 1);

  list.userPick(1);
  EXPECT_EQ(changes, 0);
  list.userPick(2);
  EXPECT_EQ(list.drive(), "/media/b");
  EXPECT_EQ(changes, 1);
  list.userPick(3);
  list.userPick(-1);
  EXPECT_EQ(list.index(), 2);
  EXPECT_EQ(changes, 1);

  // The selection follows the drive's name and not its position, so the index goes from 2 to 1.
  list.setEntries({"/", "/media/b"});  // the current drive stays current
  EXPECT_EQ(list.drive(), "/media/b");
  EXPECT_EQ(list.index(), 1);
  // The selected drive is gone, so the index falls back to -1, again without running the handler.
  list.setEntries({"/"});
  EXPECT_EQ(list.index(), -1);
  EXPECT_EQ(changes, 1);
}

// ---------------------------------------------------------------------------------------------
// The dialog

struct OpenCall {
  std::string directory;
  std::string fileName;
  // Comparing whole vectors of calls needs this equality, and the stream operator below lets a
  // failed comparison print both texts instead of raw bytes.
  bool operator==(const OpenCall&) const = default;
};

std::ostream& operator<<(std::ostream& out, const OpenCall& call) {
  return out << "(\"" << call.directory << "\", \"" << call.fileName << "\")";
}

// A working directory with three images, one other file and two subdirectories, one of them
// holding an image of its own.
class OpenRomDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    makeFiles(tmp.path(), {"game.smc", "GAME2.SFC", "demo.fig", "notes.txt"});
    fs::create_directories(tmp / "sub");
    fs::create_directories(tmp / "locked");
    makeFiles(tmp / "sub", {"inner.sfc"});
    // Only the scripted working directory is set; the process stays where it is. The dialog is not
    // built yet, so a test can still change the script.
    fileSystem.cwd = tmp.str();
  }

  // Built and shown on first use, because the starting directory and drives are read from the file
  // system at that time. Whatever a test scripts for the start must be in place before its first
  // call; later calls return the same dialog.
  Form3& dialog() {
    if (!m_dialog) {
      m_dialog = std::make_unique<Form3>(fileSystem, messages,
                                         [this](const std::string& directory, const std::string& fileName) {
                                           calls.push_back({directory, fileName});
                                         });
      m_dialog->show();
    }
    return *m_dialog;
  }

  // Checks that both lists name the same directory, the rule that the dialog keeps through moves
  // and failures. It goes through dialog() and so would build one if the test had not.
  void expectListsIn(const std::string& directory, const std::vector<std::string>& files) {
    EXPECT_EQ(dialog().Dir1.path(), directory);
    EXPECT_EQ(dialog().File1.directory(), directory);
    EXPECT_EQ(dialog().File1.files(), files);
  }

  const std::vector<std::string> topFiles{"demo.fig", "game.smc", "GAME2.SFC"};
  TempDir tmp;
  ScriptedFileSystem fileSystem;
  ScriptedMessages messages;
  std::vector<OpenCall> calls;

 private:
  // Declared last, so it is destroyed first, while the file system, the messages and the call
  // record that it was given still exist.
  std::unique_ptr<Form3> m_dialog;
};

TEST_F(OpenRomDialog, WindowAndControlsAreLaidOutAsDesigned) {
  Form3& form = dialog();
  EXPECT_EQ(form.name(), "Form3");
  EXPECT_EQ(form.caption(), "Open ROM");
  EXPECT_EQ(form.clientWidth(), 4815);
  EXPECT_EQ(form.clientHeight(), 3615);
  EXPECT_EQ(form.border, Window::Border::Sizable);
  EXPECT_TRUE(form.minMaxButtons);
  EXPECT_TRUE(form.inTaskBar);

  struct Row {
    const char* name;
    ControlKind kind;
    Twips place;
  };
  // The order is that of the controls in the form and differs from the focus order checked below.
  // The right-hand column ends at 2640 + 2055 = 4695, which leaves 120 of the 4815 wide client
  // area, the same margin as on the left.
  const Row rows[] = {
      {"Dir1", ControlKind::DirList, {120, 120, 2415, 3015}},
      {"File1", ControlKind::FileList, {2640, 120, 2055, 3015}},
      {"Drive1", ControlKind::DriveList, {120, 3240, 2415, 315}},
      {"Command1", ControlKind::CommandButton, {2640, 3240, 2055, 255}},
  };
  // Fatal, because the loop indexes the form's controls by the rows.
  ASSERT_EQ(form.controls().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    const Control& control = *form.controls()[i];
    EXPECT_EQ(control.name(), rows[i].name);
    EXPECT_EQ(control.kind(), rows[i].kind);
    EXPECT_EQ(control.place().left, rows[i].place.left);
    EXPECT_EQ(control.place().top, rows[i].place.top);
    EXPECT_EQ(control.place().width, rows[i].place.width);
    EXPECT_EQ(control.place().height, rows[i].place.height);
  }
  EXPECT_EQ(form.focusOrder(), (std::vector<Control*>{&form.File1, &form.Dir1, &form.Drive1, &form.Command1}));
  EXPECT_EQ(form.Command1.caption(), "OPEN");
  EXPECT_EQ(form.File1.pattern(), "*.smc;*.fig;*.sfc");
}

TEST_F(OpenRomDialog, StartsInTheWorkingDirectoryOnItsDriveWithNoFileSelected) {
  // The starting directory lies below both drives, so the longer one has to be selected.
  fileSystem.driveList = {"/", tmp.str()};
  fileSystem.cwd = (tmp / "sub").string();
  Form3& form = dialog();
  expectListsIn((tmp / "sub").string(), {"inner.sfc"});
  EXPECT_EQ(form.File1.selected(), -1);
  EXPECT_EQ(form.File1.fileName(), "");
  EXPECT_EQ(form.Drive1.entries(), fileSystem.driveList);
  EXPECT_EQ(form.Drive1.drive(), tmp.str());
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OpenRomDialog, StartsInTheRootWhenTheWorkingDirectoryCannotBeListed) {
  fileSystem.failures[tmp.str()] = errorOf(std::errc::permission_denied);
  // Made up because the contents of the real root differ between machines.
  fileSystem.madeUp["/"] = {{"home"}, {"boot.smc"}};
  Form3& form = dialog();
  expectListsIn("/", {"boot.smc"});
  EXPECT_EQ(form.Drive1.drive(), "/");
  // Falling back at the start is silent; only a move that the user asks for brings a message.
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OpenRomDialog, StartsEmptyWithoutThrowingWhenNothingCanBeListed) {
  fileSystem.failures[tmp.str()] = errorOf(std::errc::permission_denied);
  fileSystem.failures["/"] = errorOf(std::errc::io_error);
  Form3& form = dialog();
  expectListsIn("", {});
  EXPECT_EQ(form.Drive1.drive(), "/");
  // With both lists empty, OPEN still works and hands over two empty texts instead of failing.
  form.Command1.userPress();
  EXPECT_EQ(calls, (std::vector<OpenCall>{{"", ""}}));
}

TEST_F(OpenRomDialog, StartsInTheGivenDirectoryOrWhereItWouldWhenThatCannotBeListed) {
  fileSystem.driveList = {"/", (tmp / "sub").string()};
  fileSystem.failures[(tmp / "locked").string()] = errorOf(std::errc::permission_denied);
  struct Row {
    const char* edge;
    std::string start;
    std::string directory;
    std::vector<std::string> files;
    std::string drive;
  };
  // The given directory is tried first, then the working directory, and the drive follows the one
  // that was listed. The subdirectory is a drive of its own here, so the first row ends on it and
  // the others end on the root.
  const Row rows[] = {
      {"a directory that lists", (tmp / "sub").string(), (tmp / "sub").string(), {"inner.sfc"}, (tmp / "sub").string()},
      {"none given", "", tmp.str(), topFiles, "/"},
      {"one that cannot be listed", (tmp / "locked").string(), tmp.str(), topFiles, "/"},
      {"one that is not there", (tmp / "gone").string(), tmp.str(), topFiles, "/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    // Built directly and not through dialog(), which gives no starting directory and keeps one
    // form for the whole test.
    Form3 form(
        fileSystem, messages, [](const std::string&, const std::string&) {}, row.start);
    EXPECT_EQ(form.Dir1.path(), row.directory);
    EXPECT_EQ(form.File1.files(), row.files);
    EXPECT_EQ(form.File1.selected(), -1);
    EXPECT_EQ(form.Drive1.drive(), row.drive);
  }
  EXPECT_TRUE(messages.shown.empty());
}

// Runs the test inside a directory and goes back to where it was, whatever happens.
class WorkingDirectory {
 public:
  // The old directory is read in the initializer, before the body changes it; the other way round,
  // the destructor would have nowhere to return to.
  explicit WorkingDirectory(const fs::path& directory) : m_before(fs::current_path()) { fs::current_path(directory); }
  ~WorkingDirectory() { fs::current_path(m_before); }
  // A copy would go back a second time when destroyed, perhaps after the process had moved on.
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  fs::path m_before;
};

TEST_F(OpenRomDialog, StartsInTheRealWorkingDirectoryAndNeverChangesIt) {
  const WorkingDirectory inTmp(tmp.path());
  // Read back from the system, since a temporary path that goes through a symbolic link can be
  // reported under another name.
  const fs::path inside = fs::current_path();
  PosixFileSystem real;
  Form3 form(real, messages, [](const std::string&, const std::string&) {});
  EXPECT_EQ(form.Dir1.path(), inside.string());
  EXPECT_EQ(form.File1.directory(), inside.string());
  EXPECT_EQ(form.File1.files(), topFiles);
  EXPECT_EQ(form.File1.selected(), -1);
  EXPECT_EQ(form.Drive1.drive(), real.driveOf(inside.string()));

  form.openDirectory(entryIndex(form.Dir1, "sub"));
  // The first drive is the root. If it is already selected, the pick does nothing and the double
  // click opens the file in the subdirectory; otherwise the lists go to the real root, which may
  // hold no matching file. In either case the process must not have moved.
  form.Drive1.userPick(0);
  form.File1.userDoubleClick(0);
  EXPECT_EQ(fs::current_path(), inside);
}

TEST_F(OpenRomDialog, OpenWithNoFileSelectedPassesAnEmptyNameAndHides) {
  Form3& form = dialog();
  form.Command1.userPress();
  // The empty name is handed on as it is; the dialog neither refuses it nor shows a message.
  EXPECT_EQ(calls, (std::vector<OpenCall>{{tmp.str(), ""}}));
  EXPECT_FALSE(form.visible());
}

TEST_F(OpenRomDialog, OpenAndADoubleClickBothPassTheChosenFileAndHide) {
  for (const bool byDoubleClick : {false, true}) {
    SCOPED_TRACE(byDoubleClick ? "double click" : "OPEN");
    calls.clear();
    Form3& form = dialog();
    // Both rounds use one dialog, which the first round leaves hidden.
    form.show();
    form.openDirectory(entryIndex(form.Dir1, "sub"));
    const int file = fileIndex(form.File1, "inner.sfc");
    if (byDoubleClick) {
      form.File1.userDoubleClick(file);
    } else {
      form.File1.userSelect(file);
      form.Command1.userPress();
    }
    EXPECT_EQ(calls, (std::vector<OpenCall>{{(tmp / "sub").string(), "inner.sfc"}}));
    EXPECT_FALSE(form.visible());
    // Hidden, not reset: the next showing finds the same directory and selection.
    EXPECT_EQ(form.Dir1.path(), (tmp / "sub").string());
    EXPECT_EQ(form.File1.fileName(), "inner.sfc");
    // Goes up to the parent, the chain entry just before the current one, so that the second round
    // finds "sub" among the entries again.
    form.openDirectory(form.Dir1.currentIndex() - 1);
  }
}

TEST_F(OpenRomDialog, AFileInTheRootIsPassedWithTheRootsSlash) {
  fileSystem.cwd = "/";
  fileSystem.madeUp["/"] = {{"home"}, {"root.smc"}};
  Form3& form = dialog();
  form.File1.userDoubleClick(0);
  // The root is passed as "/" and not as an empty text, unlike other directories, which come
  // without a trailing slash.
  EXPECT_EQ(calls, (std::vector<OpenCall>{{"/", "root.smc"}}));
}

TEST_F(OpenRomDialog, TheDialogHidesEvenWhenTheOpeningThrows) {
  Form3 form(fileSystem, messages, [](const std::string&, const std::string&) { throw std::runtime_error("load"); });
  form.show();
  // The exception passes through to the caller, and the dialog is hidden all the same, so a failed
  // load does not leave it on the screen.
  EXPECT_THROW(form.Command1.userPress(), std::runtime_error);
  EXPECT_FALSE(form.visible());
}

TEST_F(OpenRomDialog, ASingleClickOnADirectoryChangesNothingInTheFileList) {
  Form3& form = dialog();
  form.File1.userSelect(fileIndex(form.File1, "game.smc"));
  bool fileListTold = false;
  // Attached after the selection above, whose own notice would otherwise be counted.
  form.File1.setObserver([&fileListTold](Property) { fileListTold = true; });
  form.Dir1.userHighlight(entryIndex(form.Dir1, "sub"));
  EXPECT_FALSE(fileListTold);
  expectListsIn(tmp.str(), topFiles);
  EXPECT_EQ(form.File1.fileName(), "game.smc");
}

TEST_F(OpenRomDialog, ADoubleClickOnADirectoryMovesBothListsAndSelectsNoFile) {
  Form3& form = dialog();
  form.File1.userSelect(fileIndex(form.File1, "game.smc"));
  form.openDirectory(entryIndex(form.Dir1, "sub"));
  expectListsIn((tmp / "sub").string(), {"inner.sfc"});
  // The row that was selected belongs to the old directory, so it is cleared instead of pointing
  // at a file of the new one.
  EXPECT_EQ(form.File1.selected(), -1);
  EXPECT_TRUE(messages.shown.empty());

  form.openDirectory(form.Dir1.currentIndex() - 1);  // back up the chain
  expectListsIn(tmp.str(), topFiles);
}

TEST_F(OpenRomDialog, ADirectoryThatCannotBeListedLeavesTheListsAndTellsOnce) {
  const std::string locked = (tmp / "locked").string();
  fileSystem.failures[locked] = errorOf(std::errc::permission_denied);
  Form3& form = dialog();
  form.File1.userSelect(fileIndex(form.File1, "demo.fig"));
  form.openDirectory(entryIndex(form.Dir1, "locked"));

  // The message must hold the path and the system's reason, while its exact wording is left open.
  // Fatal, as the first message is read next.
  ASSERT_EQ(messages.shown.size(), 1u);
  const std::string& text = messages.shown[0].text;
  EXPECT_NE(text.find(locked), std::string::npos) << text;
  EXPECT_NE(text.find(errorOf(std::errc::permission_denied).message()), std::string::npos) << text;
  EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
  expectListsIn(tmp.str(), topFiles);
  EXPECT_EQ(form.File1.fileName(), "demo.fig");
  EXPECT_EQ(subdirectoryNames(form.Dir1), (std::vector<std::string>{"locked", "sub"}));
}

TEST_F(OpenRomDialog, WhenTheFileListCannotFollowBothListsStayAndTheUserIsToldOnce) {
  const std::string sub = (tmp / "sub").string();
  fileSystem.failures[sub] = errorOf(std::errc::io_error);
  // Directory and file list read the same path one after the other, so one success lets the first
  // move and makes the second fail. The directory list then has to go back.
  fileSystem.successesBeforeFailure[sub] = 1;  // the directory list's listing succeeds
  Form3& form = dialog();
  form.File1.userSelect(fileIndex(form.File1, "game.smc"));
  form.openDirectory(entryIndex(form.Dir1, "sub"));

  EXPECT_EQ(messages.texts().size(), 1u);
  expectListsIn(tmp.str(), topFiles);
  EXPECT_EQ(form.File1.fileName(), "game.smc");
  // The press shows that the pair handed over still belongs together: the old directory with the
  // file selected in it, not "sub" with "game.smc".
  form.Command1.userPress();
  EXPECT_EQ(calls, (std::vector<OpenCall>{{tmp.str(), "game.smc"}}));
}

TEST_F(OpenRomDialog, AnUnreadableDriveTellsOnceAndKeepsTheListsWithTheDrivePicked) {
  const std::string gone = "/media/nodisc";
  fileSystem.driveList = {"/", gone, tmp.str()};
  fileSystem.failures[gone] = errorOf(std::errc::no_such_device);
  Form3& form = dialog();
  form.File1.userSelect(fileIndex(form.File1, "game.smc"));
  // A copy of the entries, to be compared with what the list holds after the failed pick.
  const std::vector<DirEntry> dirEntries = form.Dir1.entries();

  form.Drive1.userPick(1);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Drive unavailable!"});
  EXPECT_EQ(messages.shown[0].title, "");
  EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(messages.shown[0].icon, MessageIcon::None);
  // Unlike the directory list, the drive list is not put back: it shows the drive picked while the
  // other two stay in the old directory.
  EXPECT_EQ(form.Drive1.drive(), gone);
  expectListsIn(tmp.str(), topFiles);
  EXPECT_EQ(form.Dir1.entries().size(), dirEntries.size());
  EXPECT_EQ(form.File1.fileName(), "game.smc");
}

TEST_F(OpenRomDialog, PickingAReadableDriveMovesBothListsToItsRoot) {
  const std::string drive = (tmp / "sub").string();
  fileSystem.driveList = {"/", drive};
  fileSystem.madeUp["/"] = {{"home"}, {"boot.smc", "boot.txt"}};
  Form3& form = dialog();
  // The temporary directory is not below the second drive, only the other way round, so the dialog
  // starts on the root and the pick below is a real change.
  ASSERT_EQ(form.Drive1.drive(), "/");

  form.Drive1.userPick(1);
  expectListsIn(drive, {"inner.sfc"});
  EXPECT_EQ(form.File1.selected(), -1);
  // Going back leads to the drive's root and not to the directory the dialog started in. The text
  // file there is left out by the pattern.
  form.Drive1.userPick(0);
  expectListsIn("/", {"boot.smc"});
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace quillmoor
