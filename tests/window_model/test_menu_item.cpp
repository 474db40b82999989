// A menu item: rules 6 and 7.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_model/menu_item.h"

namespace quillmoor::testing {
namespace {

// Rules 6 and 7.
TEST(MenuItems, ADisabledHiddenOrSeparatorItemCannotBeChosen) {
  MenuItem item("tools_goto", "GoTo", "Ctrl+G");
  // The caption "-" makes this a separator. It stays enabled and visible here, so nothing else can
  // be what blocks its click.
  MenuItem separator("tools_bar1", "-");
  int clicks = 0;
  item.onClick = [&] { ++clicks; };
  separator.onClick = [&] { ++clicks; };
  item.setEnabled(false);
  item.userChoose();
  // Enabled again before it is hidden, so that each state is shown to block the choice by itself.
  item.setEnabled(true);
  item.setVisible(false);
  item.userChoose();
  separator.userChoose();
  EXPECT_EQ(clicks, 0);
  item.setVisible(true);
  item.userChoose();
  EXPECT_EQ(clicks, 1);
}

// Both starting states are tried, since a choice that always set or always cleared the mark would
// pass with one of them. Changing the mark is left to the click handler.
TEST(MenuItems, ChoosingAnItemLeavesItsCheckMark) {
  for (const bool checked : {true, false}) {
    SCOPED_TRACE(checked);
    MenuItem item("tools_saftey", "Safety Lock?", "Ctrl+L");
    item.setChecked(checked);
    int clicks = 0;
    item.onClick = [&] { ++clicks; };
    item.userChoose();
    EXPECT_EQ(item.checked(), checked);
    EXPECT_EQ(clicks, 1);
  }
}

}  // namespace
}  // namespace quillmoor::testing
