// A list-only drop-down list: rules 1 and 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_model/list_combo.h"

namespace quillmoor::testing {
namespace {

// Rule 1: setting a list-only list's position runs Click inside the call.
TEST(ListComboRules, SettingThePositionRunsClickInsideTheCall) {
  ListCombo list("Combo2", {}, {"Person", "Item", "Object"});
  std::vector<int> seen;
  // The handler reads the position back from the list, so the recorded values show that the new
  // position is already stored when Click runs.
  list.onClick = [&] { seen.push_back(list.position()); };
  list.setPosition(2);
  EXPECT_EQ(seen, std::vector<int>{2}) << "Click ran before setPosition returned, with the new position";
  list.setPosition(2);
  EXPECT_EQ(seen, (std::vector<int>{2, 2})) << "setting the current position runs Click again";
  // -1 means no entry is chosen; it is a valid position for the program and runs Click like the
  // others.
  list.setPosition(-1);
  EXPECT_EQ(seen, (std::vector<int>{2, 2, -1}));
  list.userPick(0);
  EXPECT_EQ(seen, (std::vector<int>{2, 2, -1, 0})) << "a user's pick is the same";
}

// Rule 3: a position is -1 or an existing index.
TEST(ListComboRules, AnOutOfRangePositionThrowsAndChangesNothing) {
  ListCombo list("Combo2", {}, {"Person", "Item", "Object"});
  list.setPosition(1);
  int clicks = 0;
  // Attached after the valid setPosition(1), so the count covers only the refused calls and must
  // stay 0.
  list.onClick = [&] { ++clicks; };
  // With three entries, 3 is the first index past the end and -2 the first value below the
  // permitted -1. The program's call throws for these, while the same pick by the user is ignored
  // without an exception.
  for (int bad : {3, 4, -2, 1582}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(list.setPosition(bad), PositionError);
    EXPECT_EQ(list.position(), 1);
    list.userPick(bad);
    EXPECT_EQ(list.position(), 1);
  }
  list.userPick(-1);
  EXPECT_EQ(list.position(), 1) << "the user cannot pick no entry";
  EXPECT_EQ(clicks, 0);
  ListCombo empty("Combo1", {});
  // An empty list has no index 0, which leaves -1 as its one valid position.
  EXPECT_THROW(empty.setPosition(0), PositionError);
  EXPECT_NO_THROW(empty.setPosition(-1));
}

// A sorted list would start with "Item"; the position is an index into the given order, so sorting
// would make it name another entry.
TEST(ListComboRules, EntriesKeepTheOrderInWhichTheyWereGiven) {
  ListCombo list("Combo2", {});
  list.setEntries({"Person", "Item", "Object"});
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"Person", "Item", "Object"}));
  list.setPosition(0);
  EXPECT_EQ(list.entries()[static_cast<std::size_t>(list.position())], "Person");
  list.setPosition(2);
  EXPECT_EQ(list.entries()[static_cast<std::size_t>(list.position())], "Object");
}

}  // namespace
}  // namespace quillmoor::testing
