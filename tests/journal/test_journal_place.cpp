// Where the journal lives: the XDG base-directory rules for the state directory.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "fixtures.h"
#include "journal/journal_place.h"

namespace quillmoor::testing {
namespace {

// Runs a table of environments through journalDirectory and compares the directory it names. An
// absolute XDG_STATE_HOME comes first and loses its trailing slashes before the program's own
// folder is added; failing that, .local/state below an absolute HOME is used. An empty or relative
// value counts as unset in either variable.
TEST(JournalPlace, TheDirectoryComesFromXdgStateHomeOrElseHome) {
  using Variables = std::map<std::string, std::string>;
  const struct {
    const char* edge;
    Variables variables;
    // nullopt is expected where neither variable gives an absolute path: "s" with HOME "home"
    // yields no directory, not one relative to the working directory.
    std::optional<std::string> directory;
  } cases[] = {
      {"XDG_STATE_HOME absolute", {{"XDG_STATE_HOME", "/x/state"}, {"HOME", "/home/u"}}, "/x/state/quillmoor"},
      {"XDG_STATE_HOME with slashes at its end", {{"XDG_STATE_HOME", "/x/state//"}}, "/x/state/quillmoor"},
      {"XDG_STATE_HOME the root", {{"XDG_STATE_HOME", "/"}}, "/quillmoor"},
      {"XDG_STATE_HOME unset", {{"HOME", "/home/u"}}, "/home/u/.local/state/quillmoor"},
      {"XDG_STATE_HOME empty", {{"XDG_STATE_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.local/state/quillmoor"},
      {"XDG_STATE_HOME relative, which the rules ignore",
       {{"XDG_STATE_HOME", "state"}, {"HOME", "/home/u/"}},
       "/home/u/.local/state/quillmoor"},
      {"the other XDG variables do not count",
       {{"XDG_CONFIG_HOME", "/x/conf"}, {"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/u"}},
       "/home/u/.local/state/quillmoor"},
      {"neither set", {}, std::nullopt},
      {"HOME empty", {{"HOME", ""}}, std::nullopt},
      {"HOME relative, XDG_STATE_HOME relative", {{"XDG_STATE_HOME", "s"}, {"HOME", "home"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(journalDirectory(environmentOf(c.variables)), c.directory);
  }
}

}  // namespace
}  // namespace quillmoor::testing
