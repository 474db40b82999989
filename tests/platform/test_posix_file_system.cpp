// The real file system: mount tables, the drives chosen from them and the type of the file system
// that holds a path, listings, and the stamps that a poll compares.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// An escape is a backslash with three octal digits: 040 is a blank, 011 a tab, 012 a newline and
// 134 the backslash itself. Text that doesn't fit this form stays as it is, backslash included.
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
  // Of the 18 lines, the one with two words and the empty one are dropped. The repeated /mnt/data
  // and the kernel's own file systems are still here, so leaving those out is the work of
  // chooseDrives.
  ASSERT_EQ(mounts.size(), 16u);
  EXPECT_EQ(mounts[10].mountPoint, "/media/my disk");
  EXPECT_EQ(mounts[10].type, "ext4");

  // The function passed in answers whether a mount point can be read, which lets the test refuse
  // /mnt/locked without such a directory on the machine.
  const std::vector<std::string> drives =
      chooseDrives(mounts, [](const std::string& point) { return point != "/mnt/locked"; });
  // The type alone doesn't decide: the tmpfs mounts at /run and /dev/shm are left out, but the one
  // at /procfiles stays. That name merely begins with the letters of /proc, so paths are compared
  // by whole components. /run/media/me/USB stays although it lies below /run.
  EXPECT_EQ(drives, (std::vector<std::string>{"/", "/media/my disk", "/mnt/data", "/procfiles", "/run/media/me/USB"}));
}

TEST(DriveMounts, RootComesFirstEvenWhenTheTableLacksIt) {
  // With no entries there is no mount point to ask about, so the null function must not be called,
  // and the root is still given.
  EXPECT_EQ(chooseDrives({}, nullptr), (std::vector<std::string>{"/"}));
  EXPECT_EQ(chooseDrives({{"d", "/b", "ext4"}, {"d", "/a", "ext4"}}, [](const std::string&) { return true; }),
            (std::vector<std::string>{"/", "/a", "/b"}));
}

TEST(DriveMounts, ThePathLiesOnTheLongestMountPointAboveItTheLastOfThoseStacked) {
  const std::vector<MountEntry> mounts = parseMounts(
      "overlay / overlay rw 0 0\n"
      "server:/export /mnt/net nfs4 rw 0 0\n"
      "sshfs#me@host: /mnt/net/ssh fuse.sshfs rw 0 0\n"
      "/dev/sdb1 /mnt/netflix ext4 rw 0 0\n"
      "tmpfs /mnt/stack tmpfs rw 0 0\n"
      "share /mnt/stack 9p rw 0 0\n"
      "odd relative ext4 rw 0 0\n");
  // Several mount points can lie above one path. For /mnt/net/ssh/game.sfc they are /, /mnt/net
  // and /mnt/net/ssh, and the longest gives the type.
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"/", "overlay"},
      {"/home/me/game.sfc", "overlay"},
      {"/mnt/net", "nfs4"},
      {"/mnt/net/roms/game.sfc", "nfs4"},
      {"/mnt/net/ssh/game.sfc", "fuse.sshfs"},
      {"/mnt/netflix/game.sfc", "ext4"},  // by whole components, not /mnt/net
      {"/mnt/stack/game.sfc", "9p"},      // mounted over the tmpfs
  };
  for (const auto& c : cases) EXPECT_EQ(mountTypeOf(mounts, c.path), c.type) << c.path;
  // An empty type means that no mount point lies above the path. A mount point without a leading
  // slash matches nothing, not even a path with the same word in it.
  EXPECT_EQ(mountTypeOf({}, "/game.sfc"), "");
  EXPECT_EQ(mountTypeOf(parseMounts("odd relative ext4 rw 0 0\n"), "/relative/game.sfc"), "");
}

// ---------------------------------------------------------------------------------------------
// The real file system

TEST(OpenRomFileSystem, ListsDirectoriesAndRegularFilesFollowingSymlinks) {
  TempDir tmp;
  fs::create_directory(tmp / "sub");
  fs::create_directory(tmp / ".hiddendir");
  makeFiles(tmp.path(), {"game.smc", ".x.smc"});
  // A link is listed under its own name but sorted by what it leads to, so linkdir counts as a
  // directory and linkfile.smc as a file, while the dangling link is in neither list.
  fs::create_directory_symlink(tmp / "sub", tmp / "linkdir");
  fs::create_symlink(tmp / "game.smc", tmp / "linkfile.smc");
  fs::create_symlink(tmp / "missing", tmp / "dangling.smc");
  fs::create_symlink("linkdir", tmp / "link to a link");
  // The FIFO and the socket carry file endings like those of the listed files, so it is their kind
  // and not their name that keeps them out.
  ASSERT_EQ(::mkfifo((tmp / "pipe.smc").c_str(), 0600), 0);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (tmp / "socket.sfc").string();
  // The address holds the path in an array of fixed size. The length must be strictly smaller, so
  // that the zeroed array still ends the path with a null byte.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  // Binding is enough to create the socket's entry in the directory, so nothing has to listen on
  // it.
  ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // These bytes aren't valid UTF-8, and the name must come back byte for byte, or the file
  // couldn't be opened by it.
  const std::string undecodable = "\xFF\xFE.sfc";
  const std::string newline = "two\nlines";
  makeFiles(tmp.path(), {undecodable});
  fs::create_directory(tmp / newline);

  PosixFileSystem fileSystem;
  DirectoryListing listing;
  ASSERT_FALSE(fileSystem.list(tmp.str(), listing));
  ::close(socket);
  // A directory is read in no set order, so both lists are sorted before they are compared.
  std::sort(listing.subdirectories.begin(), listing.subdirectories.end());
  std::sort(listing.files.begin(), listing.files.end());
  EXPECT_EQ(listing.subdirectories,
            (std::vector<std::string>{".hiddendir", "link to a link", "linkdir", "sub", newline}));
  EXPECT_EQ(listing.files, (std::vector<std::string>{".x.smc", "game.smc", "linkfile.smc", undecodable}));
}

TEST(OpenRomFileSystem, AFailedListingReturnsTheErrorAndLeavesTheListingAlone) {
  TempDir tmp;
  makeFiles(tmp.path(), {"plain.smc"});
  PosixFileSystem fileSystem;
  const struct {
    std::string path;
    std::errc reason;
  } cases[] = {
      {(tmp / "missing").string(), std::errc::no_such_file_or_directory},
      {(tmp / "plain.smc").string(), std::errc::not_a_directory},
      {std::string(), std::errc::no_such_file_or_directory},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    // The listing starts out filled, so that a failed call which cleared it or added to it would
    // be noticed.
    DirectoryListing listing{{"keep-dir"}, {"keep-file"}};
    EXPECT_EQ(fileSystem.list(path, listing), std::make_error_code(reason));
    EXPECT_EQ(listing.subdirectories, std::vector<std::string>{"keep-dir"});
    EXPECT_EQ(listing.files, std::vector<std::string>{"keep-file"});
  }
}

TEST(OpenRomFileSystem, DrivesOfThisMachineAreRootFirstSortedAndReal) {
  PosixFileSystem fileSystem;
  // The mounts differ from machine to machine, so the test checks rules that must hold for the
  // whole list instead of naming the drives.
  const std::vector<std::string> drives = fileSystem.drives();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.front(), "/");
  // The root is left out of the order check because it comes first by rule. The search for equal
  // neighbours below includes it, and so would also find a second root.
  EXPECT_TRUE(std::is_sorted(drives.begin() + 1, drives.end()));
  EXPECT_EQ(std::adjacent_find(drives.begin(), drives.end()), drives.end());
  for (const std::string& drive : drives) {
    SCOPED_TRACE(drive);
    EXPECT_NE(drive.rfind("/proc", 0), 0u);
    EXPECT_NE(drive.rfind("/sys", 0), 0u);
    EXPECT_NE(drive.rfind("/dev", 0), 0u);
    // For a directory, execute permission is the right to reach what is inside it, so a drive
    // needs both rights to be browsed.
    EXPECT_EQ(::access(drive.c_str(), R_OK | X_OK), 0);
  }

  TempDir tmp;
  const std::string drive = driveOfPath(drives, tmp.str());
  EXPECT_NE(std::find(drives.begin(), drives.end(), drive), drives.end());
  // The root already ends in a slash and other drives get one added, so that a drive such as
  // /mnt/net isn't taken to hold /mnt/netflix.
  EXPECT_EQ(tmp.str().rfind(drive == "/" ? std::string("/") : drive + "/", 0), 0u);
  EXPECT_EQ(fileSystem.currentDirectory(), fs::current_path().string());
}

TEST(PollStamps, SayWhichFileStandsAtThePathItsLengthAndWhenItWasModified) {
  PosixFileSystem fileSystem;
  TempDir tmp;
  const fs::path path = tmp / "game.sfc";
  writeFile(path, patternBytes(300));
  const FileStamp first = fileSystem.stamp(path.string());
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(first.error, 0);
  EXPECT_EQ(first.device, status.st_dev);
  EXPECT_EQ(first.inode, status.st_ino);
  EXPECT_EQ(first.length, 300);
  EXPECT_EQ(first.modifiedNanoseconds, status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec);
  EXPECT_EQ(fileSystem.stamp(path.string()), first) << "nothing changed";

  // Moving the time by one second leaves the file and its length alone, so the modification time
  // is what gives this change away.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
  const FileStamp touched = fileSystem.stamp(path.string());
  EXPECT_EQ(touched.modifiedNanoseconds, first.modifiedNanoseconds + 1'000'000'000LL);
  EXPECT_EQ(touched.inode, first.inode);

  // The new file has the same 300 bytes, so its length can't reveal the exchange, but its inode
  // does.
  replaceFile(path, patternBytes(300));
  EXPECT_NE(fileSystem.stamp(path.string()).inode, first.inode) << "another file renamed over it";
  fs::remove(path);
  // The whole stamp is compared, so a missing file must leave the other fields at their defaults,
  // with nothing kept from the file that was there.
  EXPECT_EQ(fileSystem.stamp(path.string()), FileStamp{ENOENT});
  // Opening a FIFO to read normally waits until a writer comes, which would hang a poll, so the
  // stamp has to be taken from the path.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(fileSystem.stamp(path.string()).error, 0) << "a FIFO is stamped, never opened";
}

TEST(PollStamps, TheFileSystemTypeIsThatOfThePathOrOfTheNearestDirectoryAboveItThatIsThere) {
  PosixFileSystem fileSystem;
  TempDir tmp;
  // The type of the temporary directory depends on the machine, so it is checked for being there
  // and then serves as the expected value below.
  const std::string type = fileSystem.fileSystemType(tmp.str());
  EXPECT_FALSE(type.empty());
  // Neither gone nor game.sfc exists, so the search has to climb two levels to reach the temporary
  // directory.
  EXPECT_EQ(fileSystem.fileSystemType((tmp / "gone" / "game.sfc").string()), type);
  EXPECT_EQ(fileSystem.fileSystemType("/proc/self/status"), "proc");
}

}  // namespace
}  // namespace quillmoor::testing
