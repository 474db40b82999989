// The drive list on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_model/drive_list.h"

namespace quillmoor::testing {
namespace {

TEST(DriveList, EveryPickRunsChangeAndTheProgramsSettingNone) {
  DriveList list{"Drive1", {}};
  int changes = 0;
  list.onChange = [&changes] { ++changes; };
  list.setEntries({"/", "/media/a", "/media/b"});
  // Filling the list picks no drive: until one is set the index is -1 and the name empty.
  EXPECT_EQ(list.index(), -1);
  EXPECT_EQ(list.drive(), "");

  list.setIndex(1);
  EXPECT_EQ(list.drive(), "/media/a");
  EXPECT_EQ(changes, 0);
  // Three entries have the indexes 0 to 2. The program's setter throws on 3 and keeps the old
  // index, while userPick further down ignores the same number.
  EXPECT_THROW(list.setIndex(3), PositionError);
  EXPECT_EQ(list.index(), 1);

  std::vector<Property> told;
  list.setObserver([&told](Property property) { told.push_back(property); });
  list.userPick(1);  // the drive shown: it goes there again
  EXPECT_EQ(changes, 1);
  // The change handling runs for a repeated pick, but the position did not move, so the observer
  // has nothing to hear.
  EXPECT_TRUE(told.empty());
  list.userPick(2);
  EXPECT_EQ(list.drive(), "/media/b");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(told, std::vector<Property>{Property::Position});
  list.userPick(3);
  list.userPick(-1);
  EXPECT_EQ(list.index(), 2);
  EXPECT_EQ(changes, 2);
  list.setEnabled(false);
  list.userPick(0);
  EXPECT_EQ(list.index(), 2);
  EXPECT_EQ(changes, 2);

  told.clear();
  list.setEntries({"/", "/media/a", "/media/b"});  // the same drives: nothing to tell
  EXPECT_TRUE(told.empty());
  // The current drive is found again by name: "/media/b" moves from index 2 to 1.
  list.setEntries({"/", "/media/b"});  // the current drive stays current
  EXPECT_EQ(list.drive(), "/media/b");
  EXPECT_EQ(list.index(), 1);
  // The current drive is gone, so none is current. The count below is still 2: replacing the
  // entries does not run onChange, not even then.
  list.setEntries({"/"});
  EXPECT_EQ(list.index(), -1);
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace quillmoor::testing
