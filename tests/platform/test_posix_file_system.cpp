// The real file system: mount tables, the drives chosen from them, and listings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures.h"
#include "list_fixtures.h"
#include "platform/posix_file_system.h"

namespace quillmoor::testing {
namespace {

namespace fs = std::filesystem;

TEST(DriveMounts, UnescapesOctalEscapesOnly) {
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
  ASSERT_EQ(mounts.size(), 16u);
  EXPECT_EQ(mounts[10].mountPoint, "/media/my disk");
  EXPECT_EQ(mounts[10].type, "ext4");

  const std::vector<std::string> drives =
      chooseDrives(mounts, [](const std::string& point) { return point != "/mnt/locked"; });
  EXPECT_EQ(drives, (std::vector<std::string>{"/", "/media/my disk", "/mnt/data", "/procfiles", "/run/media/me/USB"}));
}

TEST(DriveMounts, RootComesFirstEvenWhenTheTableLacksIt) {
  EXPECT_EQ(chooseDrives({}, nullptr), (std::vector<std::string>{"/"}));
  EXPECT_EQ(chooseDrives({{"d", "/b", "ext4"}, {"d", "/a", "ext4"}}, [](const std::string&) { return true; }),
            (std::vector<std::string>{"/", "/a", "/b"}));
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
  fs::create_symlink(tmp / "missing", tmp / "dangling.smc");

  PosixFileSystem fileSystem;
  DirectoryListing listing;
  ASSERT_FALSE(fileSystem.list(tmp.str(), listing));
  std::sort(listing.subdirectories.begin(), listing.subdirectories.end());
  std::sort(listing.files.begin(), listing.files.end());
  EXPECT_EQ(listing.subdirectories, (std::vector<std::string>{".hiddendir", "linkdir", "sub"}));
  EXPECT_EQ(listing.files, (std::vector<std::string>{".x.smc", "game.smc", "linkfile.smc"}));
}

TEST(OpenRomFileSystem, AFailedListingReturnsTheErrorAndLeavesTheListingAlone) {
  TempDir tmp;
  makeFiles(tmp.path(), {"plain.smc"});
  PosixFileSystem fileSystem;
  for (const std::string& path : {(tmp / "missing").string(), (tmp / "plain.smc").string(), std::string()}) {
    SCOPED_TRACE(path);
    DirectoryListing listing{{"keep-dir"}, {"keep-file"}};
    EXPECT_TRUE(fileSystem.list(path, listing));
    EXPECT_EQ(listing.subdirectories, std::vector<std::string>{"keep-dir"});
    EXPECT_EQ(listing.files, std::vector<std::string>{"keep-file"});
  }
}

TEST(OpenRomFileSystem, DrivesOfThisMachineAreRootFirstSortedAndReal) {
  PosixFileSystem fileSystem;
  const std::vector<std::string> drives = fileSystem.drives();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.front(), "/");
  EXPECT_TRUE(std::is_sorted(drives.begin() + 1, drives.end()));
  EXPECT_EQ(std::adjacent_find(drives.begin(), drives.end()), drives.end());
  for (const std::string& drive : drives) {
    SCOPED_TRACE(drive);
    EXPECT_NE(drive.rfind("/proc", 0), 0u);
    EXPECT_NE(drive.rfind("/sys", 0), 0u);
    EXPECT_NE(drive.rfind("/dev", 0), 0u);
    EXPECT_EQ(::access(drive.c_str(), R_OK | X_OK), 0);
  }

  TempDir tmp;
  const std::string drive = driveOfPath(drives, tmp.str());
  EXPECT_NE(std::find(drives.begin(), drives.end(), drive), drives.end());
  EXPECT_EQ(tmp.str().rfind(drive == "/" ? std::string("/") : drive + "/", 0), 0u);
  EXPECT_EQ(fileSystem.currentDirectory(), fs::current_path().string());
}

}  // namespace
}  // namespace quillmoor::testing
