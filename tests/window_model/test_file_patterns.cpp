// How the Open ROM dialog's lists pick and order names: patterns, sorting, path forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_model/file_patterns.h"

namespace quillmoor::testing {
namespace {

// Each row gives one name, one pattern list split at semicolons and the expected answer. A pattern
// has to cover the whole name, so "game.smc.bak" fails "*.smc" although it contains ".smc". One
// matching pattern is enough, and a list with no usable pattern matches nothing rather than
// everything.
TEST(FileListPattern, MatchesAnyPatternOfTheListIgnoringAsciiCase) {
  struct Row {
    const char* edge;
    const char* name;
    const char* patterns;
    bool matches;
  };
  // In "a.smc.smc" the star must not settle for the first ".smc", or the second would be left
  // over; it has to take "a.smc". For "*a*b?" on "xaybz" the stars take "x" and "y" and the
  // question mark takes "z", while "xaybzz" has one character too many. The last row's letters
  // differ only in the byte 0x89 against 0xA9, the same 0x20 step as between ASCII cases, so
  // folding must leave bytes above ASCII alone.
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
  std::vector<std::string> names{"GAME2.SFC", "game.smc", "demo.fig"};
  sortIgnoringCase(names);
  // "game.smc" precedes "GAME2.SFC" because '.' is below '2'; a plain byte order would put the
  // upper-case name first.
  EXPECT_EQ(names, (std::vector<std::string>{"demo.fig", "game.smc", "GAME2.SFC"}));

  // Names equal but for case are ordered by their bytes, upper case first, whatever the input
  // order: "b" is given before "B" but ends after it. This decides only between whole names that
  // fold alike, so "a" still precedes "Ab".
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
  // An absolute path ignores the base, and an empty base acts as the root. In "/a/./b/../c" the
  // dot is dropped and the dot-dot removes "b", leaving "/a/c"; at the root a dot-dot has nothing
  // left to remove and stays there.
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

}  // namespace
}  // namespace quillmoor::testing
