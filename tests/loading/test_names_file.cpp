// The sprite-name file: its lines, its limits, how a long name is listed, and where it is read from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fixtures.h"
#include "loading/names_file.h"

namespace quillmoor::testing {
namespace {

// Checks the sprite-name file from its raw bytes to the place it is read from. splitLines cuts
// content into lines, parseNamesFile gives either a vector of names or an error value for the
// limit that was passed, and listedName shortens a name for a list. userNamesDirectory derives the
// user's directory from the environment, namesFilePath chooses between that directory and the
// program's, and readNamesFile gives the names or a message. The tests of the choice of file work
// in a temporary directory, where later steps rely on what earlier ones left.
TEST(NamesFileLines, EndALineAtCrLfAtCrAloneAndAtLfAlone) {
  const struct {
    const char* edge;
    std::string content;
    // A break ends a line and does not open another, so "a\r" is one line and an empty file has
    // none. "\n\r\n\r" reads as LF, CR LF, CR: three breaks, three empty lines.
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR only", "one\rtwo\r", {"one", "two"}},
      {"LF only", "one\ntwo\n", {"one", "two"}},
      {"mixed", "a\r\nb\rc\nd\r\n", {"a", "b", "c", "d"}},
      {"final line without a break", "one\ntwo", {"one", "two"}},
      {"empty lines", "\n\r\n\r", {"", "", ""}},
      {"empty line between names", "a\r\n\r\nb", {"a", "", "b"}},
      {"LF then CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"a lone CR at the very end", "a\r", {"a"}},
      {"empty file", "", {}},
      {"long line", std::string(200000, 'y') + "\n", {std::string(200000, 'y')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    // The lines are views, so the content they were cut from has to outlive them; they are copied
    // into strings only for the comparison.
    const std::vector<std::string_view> lines = splitLines(c.content);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines);
  }
}

TEST(NamesFileLimits, TakeAtMost928LinesOfUpTo64KiCharacters) {
  const auto names = [](const std::string& text) { return std::get<std::vector<std::string>>(parseNamesFile(text)); };
  std::string lines928;
  for (int n = 1; n <= 928; ++n) lines928 += std::to_string(n) + "\n";
  // Line n is stored at index n, which is why 928 lines make a vector of 929.
  EXPECT_EQ(names(lines928)[928], "928");
  EXPECT_EQ(names(lines928).size(), 929u) << "index 0 stays unused";
  EXPECT_TRUE(std::holds_alternative<TooManyNames>(parseNamesFile(lines928 + "\n")));

  EXPECT_EQ(names("a\n" + std::string(300, 'x'))[2], std::string(300, 'x')) << "a long line is a name";
  EXPECT_EQ(names(std::string(65536, 'x'))[1], std::string(65536, 'x'));
  std::string wide;  // 65536 characters of two bytes each
  for (int i = 0; i < 65536; ++i) wide += "\xC3\xA9";
  EXPECT_EQ(names(wide)[1], wide) << "characters are counted, not bytes";
  // A run of E9 bytes is not valid UTF-8, so it is read as Windows-1252, and each byte becomes the
  // two bytes C3 A9: 65536 * 2 = 131072.
  EXPECT_EQ(names(std::string(65536, '\xE9'))[1].size(), 131072u) << "65536 Windows-1252 characters";
  // Each text holds one line over the limit, paired with its number counted from 1. In the second,
  // CR LF and the lone CR both count as breaks, which puts the long line third.
  for (const auto& [text, line] : std::initializer_list<std::pair<std::string, std::size_t>>{
           {std::string(65537, 'x'), 1}, {"a\r\nb\r" + std::string(100000, 'x') + "\n", 3}, {wide + "\xC3\xA9", 1}}) {
    const auto parsed = parseNamesFile(text);
    ASSERT_TRUE(std::holds_alternative<NameTooLong>(parsed)) << line;
    EXPECT_EQ(std::get<NameTooLong>(parsed).line, line);
  }
}

TEST(NamesFileListing, ListsANameOfMoreThan255CharactersAsItsStartAndAnEllipsis) {
  // One character of three bytes in UTF-8. It takes a place within the 255, so a cut name keeps
  // 254 of its own characters: at 256 the last two give way to it. For two-byte characters that is
  // 254 * 2 = 508 bytes.
  const std::string ellipsis = "\xE2\x80\xA6";
  std::string wide;  // 300 characters of two bytes each
  for (int i = 0; i < 300; ++i) wide += "\xC3\xA9";
  const struct {
    const char* edge;
    std::string name;
    std::string listed;
  } cases[] = {
      {"empty", "", ""},
      {"255 characters, whole", std::string(255, 'x'), std::string(255, 'x')},
      {"256 characters, cut", std::string(256, 'x'), std::string(254, 'x') + ellipsis},
      {"300 characters", std::string(300, 'x'), std::string(254, 'x') + ellipsis},
      {"cut between characters, never inside one", wide, wide.substr(0, 508) + ellipsis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(listedName(c.name), c.listed);
  }
}

TEST(NamesFilePlaces, TheUsersDirectoryComesFromXdgConfigHomeOrElseHome) {
  using Variables = std::map<std::string, std::string>;
  const struct {
    const char* edge;
    Variables variables;
    // nullopt means there is no user's directory at all, a value NamesFilePlaces accepts for its
    // second member.
    std::optional<std::string> directory;
  } cases[] = {
      {"XDG_CONFIG_HOME set", {{"XDG_CONFIG_HOME", "/x/conf"}, {"HOME", "/home/u"}}, "/x/conf/quillmoor"},
      {"XDG_CONFIG_HOME with a slash at its end", {{"XDG_CONFIG_HOME", "/x/conf//"}}, "/x/conf/quillmoor"},
      {"XDG_CONFIG_HOME the root", {{"XDG_CONFIG_HOME", "/"}}, "/quillmoor"},
      {"XDG_CONFIG_HOME unset", {{"HOME", "/home/u"}}, "/home/u/.config/quillmoor"},
      {"XDG_CONFIG_HOME empty", {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.config/quillmoor"},
      {"XDG_CONFIG_HOME relative, which the rule ignores",
       {{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/home/u/"}},
       "/home/u/.config/quillmoor"},
      {"neither set", {}, std::nullopt},
      {"HOME relative", {{"HOME", "home"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(userNamesDirectory(environmentOf(c.variables)), c.directory);
  }
}

TEST(NamesFilePlaces, TheUsersNamesFileIsReadInsteadWhenAnythingStandsAtItsPath) {
  TempDir dir;
  const std::filesystem::path program = dir / "program";
  const std::filesystem::path user = dir / "config" / "quillmoor";
  std::filesystem::create_directories(program);
  writeText(program / "outside.txt", "shipped\n");
  // Only the paths are fixed here. The user's directory does not exist yet, and the same places
  // are asked again after each change on disk, so the order of the steps below matters.
  const NamesFilePlaces places{program.string(), user.string()};
  const std::string shipped = (program / "outside.txt").string();
  const std::string own = (user / "outside.txt").string();

  EXPECT_EQ(namesFilePath(NamesFilePlaces{program.string(), std::nullopt}), shipped) << "no user's directory";
  EXPECT_EQ(namesFilePath(places), shipped) << "the user's directory is missing";
  std::filesystem::create_directories(user);
  EXPECT_EQ(namesFilePath(places), shipped) << "the user's directory holds no names file";

  writeText(user / "outside.txt", "mine\n");
  EXPECT_EQ(namesFilePath(places), own);
  EXPECT_EQ(std::get<std::vector<std::string>>(readNamesFile(namesFilePath(places)))[1], "mine");

  // A link to nothing is the user's file all the same, and its reading says why it fails.
  std::filesystem::remove(user / "outside.txt");
  // The choice has to look at the link itself: a check that followed it would find nothing and
  // fall back to the shipped names.
  std::filesystem::create_symlink(dir / "gone.txt", user / "outside.txt");
  EXPECT_EQ(namesFilePath(places), own);
  EXPECT_EQ(std::get<std::string>(readNamesFile(own)),
            "The sprite-name file " + own + " cannot be read: No such file or directory.");

  // A file where the user's directory should be: nothing can stand below it.
  std::filesystem::remove_all(dir / "config");
  // With a plain file in the way, a lookup below it fails as "not a directory". That counts as
  // missing, unlike a refused permission.
  writeText(dir / "config", "");
  EXPECT_EQ(namesFilePath(places), shipped);
}

TEST(NamesFilePlaces, AUsersNamesFileThatCannotBeReadIsToldAndNotPassedOver) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, a mode stops no reading";
  TempDir dir;
  const std::filesystem::path program = dir / "program";
  const std::filesystem::path user = dir / "quillmoor";
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(user);
  writeText(program / "outside.txt", "shipped\n");
  writeText(user / "outside.txt", "mine\n");
  const NamesFilePlaces places{program.string(), user.string()};
  const std::string own = (user / "outside.txt").string();

  // Finding a file needs search permission on its directory, not a mode on the file, so the path
  // is still chosen and only the reading fails.
  std::filesystem::permissions(user / "outside.txt", std::filesystem::perms::none);
  EXPECT_EQ(namesFilePath(places), own);
  EXPECT_EQ(std::get<std::string>(readNamesFile(namesFilePath(places))),
            "The sprite-name file " + own + " cannot be read: Permission denied.");

  // A directory that cannot be searched may hold the file: it is not taken for missing.
  std::filesystem::permissions(user / "outside.txt", std::filesystem::perms::owner_read);
  // The file gets its read permission back first, since its mode could not be changed once the
  // directory is closed. The refusal now comes from the directory alone.
  std::filesystem::permissions(user, std::filesystem::perms::none);
  EXPECT_EQ(namesFilePath(places), own);
  EXPECT_EQ(std::get<std::string>(readNamesFile(namesFilePath(places))),
            "The sprite-name file " + own + " cannot be read: Permission denied.");
  // A user other than root cannot remove what lies in a directory without permissions, so they are
  // given back before dir goes out of scope. EXPECT_EQ, unlike ASSERT_EQ, lets a failed comparison
  // run on to here.
  std::filesystem::permissions(user, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace quillmoor::testing
