// Rule 6: a disabled control takes no input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_model/command_button.h"
#include "window_model/list_combo.h"
#include "window_model/menu_item.h"
#include "window_model/text_box.h"

namespace quillmoor::testing {
namespace {

// Rule 6.
TEST(DisabledControls, TakeNoInput) {
  TextBox box("Text1", {}, "12", 3);
  ListCombo list("Combo2", {}, {"Person", "Item", "Object"});
  CommandButton button("Command2", {}, "Save it!");
  int changes = 0;
  int clicks = 0;
  // The handlers are in place before the controls are disabled, so a count of 0 means that the
  // input was refused and not that nobody listened.
  box.onChange = [&] { ++changes; };
  list.onClick = [&] { ++clicks; };
  button.onClick = [&] { ++clicks; };
  // The list's type is spelled out because the three pointers have different types, from which no
  // common one is deduced.
  for (Control* control : std::initializer_list<Control*>{&box, &list, &button}) control->setEnabled(false);

  EXPECT_FALSE(box.userEdit("9", 1));
  list.userPick(1);
  button.userPress();
  EXPECT_EQ(box.text(), "12");
  // The list starts without a pick, so -1 shows that userPick(1) had no effect.
  EXPECT_EQ(list.position(), -1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(clicks, 0);

  // Only the user's way in is closed; the setters work as before.
  box.setText("7");
  list.setPosition(2);
  EXPECT_EQ(box.text(), "7") << "the program still sets a disabled control";
  EXPECT_EQ(list.position(), 2);
}

}  // namespace
}  // namespace quillmoor::testing
