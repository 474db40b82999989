// The main window as the program starts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/main_window.h"
#include "editor_harness.h"
#include "image/record_layout.h"

namespace quillmoor::testing {
namespace {

// Builds a MainWindow in each test and compares it with fixed expectations: size, places,
// captions, limits, menus, focus order, drawing order, screen reader texts and the control that
// shows each record byte. No image is loaded, so the tests see just what construction sets up.
// Most checks look a control up by its name with find and cast the result to the type they need,
// while others use the window's members directly. The tests share no state and can run in any
// order.
TEST(MainWindowStartState, TheWindowIsFixedWithItsCaptionAndClientSize) {
  MainWindow window;
  EXPECT_EQ(window.caption(), "Quillmoor");
  EXPECT_EQ(window.clientWidth(), 6630);
  EXPECT_EQ(window.clientHeight(), 2295);
  EXPECT_EQ(window.border, Window::Border::Fixed);
  EXPECT_FALSE(window.minMaxButtons);
  EXPECT_TRUE(window.inTaskBar);
}

TEST(MainWindowStartState, EveryControlIsAtItsPlace) {
  const std::map<std::string, Twips> places = {
      {"Combo1", {240, 480, 2295, 315}},    {"Text1", {2640, 480, 495, 285}},      {"Text2", {3360, 480, 375, 285}},
      {"Text3", {3840, 480, 375, 285}},     {"Text4", {4320, 480, 375, 285}},      {"Text5", {4920, 480, 495, 285}},
      {"Combo3", {5520, 480, 855, 315}},    {"Combo2", {240, 1200, 975, 315}},     {"Text11", {1320, 1200, 735, 285}},
      {"Text12", {2400, 1200, 375, 285}},   {"Text13", {2880, 1200, 375, 285}},    {"Text14", {3360, 1200, 375, 285}},
      {"Text16", {4200, 1200, 375, 285}},   {"Text18", {4680, 1200, 375, 285}},    {"Text6", {5400, 1200, 855, 285}},
      {"Command2", {120, 1800, 3135, 375}}, {"Command1", {3360, 1800, 3135, 375}}, {"Label5", {360, 240, 975, 255}},
      {"Label1", {2640, 240, 615, 255}},    {"Label2", {3600, 240, 855, 255}},     {"Label3", {4920, 240, 975, 255}},
      {"Label10", {5640, 240, 375, 255}},   {"Label7", {240, 960, 495, 255}},      {"Label6", {1440, 960, 495, 255}},
      {"Label8", {2400, 960, 1215, 255}},   {"Label9", {4200, 960, 855, 255}},     {"Label4", {5520, 960, 495, 255}},
      {"Shape1", {120, 120, 6375, 1575}},   {"Shape2", {3240, 360, 1575, 495}},    {"Shape3", {4080, 1080, 1095, 495}},
      {"Shape4", {2280, 1080, 1575, 495}},
  };
  MainWindow window;
  for (const auto& [name, place] : places) {
    SCOPED_TRACE(name);
    const Control* control = window.find(name);
    // Ends the test at the first missing name, because the lines below read through the pointer.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->place().left, place.left);
    EXPECT_EQ(control->place().top, place.top);
    EXPECT_EQ(control->place().width, place.width);
    EXPECT_EQ(control->place().height, place.height);
  }
}

TEST(MainWindowStartState, LabelsAndButtonsCarryTheirCaptions) {
  const std::map<std::string, std::string> captions = {
      {"Label5", "Sprite Name"}, {"Label1", "Sprite #"}, {"Label2", "Text Pointer"}, {"Label3", "Move #"},
      {"Label10", "Dir?"},       {"Label7", "Type"},     {"Label6", "Item #"},       {"Label8", "Other Item Data?"},
      {"Label9", "Event Flag"},  {"Label4", "Offset"},
  };
  MainWindow window;
  for (const auto& [name, caption] : captions) {
    SCOPED_TRACE(name);
    // The cast gives null both for an unknown name and for a control that is not a Label, so one
    // check covers both.
    const auto* label = dynamic_cast<const Label*>(window.find(name));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->caption(), caption);
  }
  EXPECT_EQ(window.saveButton.caption(), "Save it!");
  EXPECT_EQ(window.randomOffsetButton.caption(), "Random Offset");
  EXPECT_EQ(window.randomOffsetButton.tooltip(), "Picks a random offset.");
}

TEST(MainWindowStartState, FieldsAndSelectorsStartEmptyDisabledAndWithTheirLimits) {
  MainWindow window;
  const std::map<std::string, int> fields = {{"Text1", 3},  {"Text2", 2},  {"Text3", 2},  {"Text4", 2},
                                             {"Text5", 3},  {"Text11", 3}, {"Text12", 2}, {"Text13", 2},
                                             {"Text14", 2}, {"Text16", 2}, {"Text18", 2}, {"Text6", 0}};
  for (const auto& [name, maxLength] : fields) {
    SCOPED_TRACE(name);
    const auto* box = dynamic_cast<const TextBox*>(window.find(name));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(box->maxLength(), maxLength);
  }
  // The list type is spelled out because the pointers have different types, from which the loop
  // could not deduce one element type.
  for (const Control* control :
       std::initializer_list<const Control*>{&window.recordSelector, &window.typeSelector, &window.directionSelector,
                                             &window.randomOffsetButton, &window.saveButton}) {
    SCOPED_TRACE(control->name());
    EXPECT_FALSE(control->enabled());
  }
  EXPECT_TRUE(window.recordSelector.entries().empty());
  // Position -1 means that no entry is picked; 0 is already the first entry.
  EXPECT_EQ(window.recordSelector.position(), -1);
  // The order of the entries carries meaning: a type's code is its position plus one, so Item at
  // position 1 is saved as 2. Reordering them would change what a save writes.
  EXPECT_EQ(window.typeSelector.entries(), (std::vector<std::string>{"Person", "Item", "Object"}));
  EXPECT_EQ(window.typeSelector.position(), -1);
  // Here the position is not the code: Left stands at position 3 and is saved as 6.
  EXPECT_EQ(window.directionSelector.entries(), (std::vector<std::string>{"Up", "Down", "Right", "Left"}));
  EXPECT_EQ(window.directionSelector.position(), -1);
}

TEST(MainWindowStartState, MenusHoldTheirItemsInOrder) {
  MainWindow window;
  // Must hold before the two menus are reached by index at the end of the test.
  ASSERT_EQ(window.menuBar().size(), 2u);
  // One row for each menu item. The lock's row, tools_saftey, is disabled yet checked: the lock is
  // on from the start, but cannot be toggled before an image is loaded.
  const struct Item {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool enabled;
    bool visible;
    bool checked;
  } file[] = {{"file_load", "Load", "", true, true, false},
              {"file_load2", "Load", "", true, false, false},
              {"file_bar1", "-", "", true, true, false},
              {"file_quit", "Quit", "Ctrl+Q", true, true, false}},
    tools[] = {{"tools_goto", "GoTo", "Ctrl+G", false, true, false},
               {"tools_bar1", "-", "", true, true, false},
               {"tools_saftey", "Safety Lock?", "Ctrl+L", false, true, true},
               {"tools_undo", "Undo Last Save", "Ctrl+T", false, true, false}};
  // Takes the expected rows as a reference to an array, whose length std::size can read; a pointer
  // would have lost it.
  const auto check = [](const MenuItem& menu, const char* caption, const auto& expected) {
    SCOPED_TRACE(caption);
    EXPECT_EQ(menu.caption(), caption);
    // Leaves the lambda, not the test, so the Tools menu is still checked when the File menu has
    // the wrong number of items. It also keeps the loop from indexing past the items.
    ASSERT_EQ(menu.items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      const MenuItem& item = *menu.items[i];
      SCOPED_TRACE(expected[i].name);
      EXPECT_EQ(item.name(), expected[i].name);
      EXPECT_EQ(item.caption(), expected[i].caption);
      EXPECT_EQ(item.shortcut(), expected[i].shortcut);
      EXPECT_EQ(item.enabled(), expected[i].enabled);
      EXPECT_EQ(item.visible(), expected[i].visible);
      EXPECT_EQ(item.checked(), expected[i].checked);
    }
  };
  check(*window.menuBar()[0], "File", file);
  check(*window.menuBar()[1], "Tools", tools);
  EXPECT_TRUE(window.fileSeparator.isSeparator());
  EXPECT_TRUE(window.toolsSeparator.isSeparator());
}

TEST(MainWindowStartState, TheFocusMovesInTheDesignOrder) {
  MainWindow window;
  std::vector<std::string> order;
  for (const Control* control : window.focusOrder()) order.push_back(control->name());
  // Text12 ends the order and Text1 begins it, so a focus that has to leave Text12 goes round to
  // Text1.
  EXPECT_EQ(order, (std::vector<std::string>{"Text1", "Text2", "Text3", "Text4", "Text5", "Command2", "Combo1", "Text6",
                                             "Text11", "Combo2", "Text13", "Text14", "Text16", "Text18", "Combo3",
                                             "Command1", "Text12"}));
}

TEST(MainWindowStartState, LabelsAndFramesLieUnderTheFields) {
  MainWindow window;
  // The index in controls() stands for the drawing order: of two controls that overlap, the one
  // with the higher index is drawn over the other.
  const auto indexOf = [&](const std::string& name) {
    const auto& controls = window.controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i]->name() == name) return static_cast<int>(i);
    }
    return -1;
  };
  // The order matters because these overlap: Label2 reaches from 240 down to 495, while the top
  // edge of Shape2 lies at 360 and would cross the caption if it were drawn later.
  for (const char* frame : {"Shape2", "Shape3", "Shape4"}) {
    for (const char* caption : {"Label2", "Label8", "Label9"}) {
      EXPECT_LT(indexOf(frame), indexOf(caption)) << caption << " is drawn over " << frame;
    }
  }
  for (const char* label : {"Label5", "Label8", "Label4"}) {
    for (const char* field : {"Combo1", "Text12", "Text6", "Command2"}) {
      EXPECT_LT(indexOf(label), indexOf(field)) << field << " is drawn over " << label;
    }
  }
}

// What a screen reader reads: each box is named by its caption and labelled by it, or named by
// caption and byte where one caption titles several boxes; each selector by the caption that
// titles it.
TEST(MainWindowScreenReader, EachControlIsNamedOrLabelledByItsCaption) {
  const MainWindow window;
  EXPECT_FALSE(window.isDialog);
  expectModelReads(window, mainWindowReadings());
}

// The main window's side of the record layout: every byte has the control its form calls for,
// and a box shows the bytes of one field only, so a byte added to the layout without its
// control fails here.
TEST(MainWindowBytes, EachByteIsShownAsTheLayoutSays) {
  const MainWindow window;
  // Collects the bytes found for each box, so that a box shared by two fields shows up after the
  // loop.
  std::map<const TextBox*, std::set<int>> bytesOf;
  // Record bytes are numbered from 1, as in +1, not from 0.
  for (int k = 1; k <= kRecordSize; ++k) {
    SCOPED_TRACE("byte +" + std::to_string(k));
    const RecordByte& layout = recordByte(k);
    const TextBox* shown = window.boxShowing(k);
    // A form with a list of codes belongs to a selector, NotShown to no control, and the remaining
    // forms to a box. Each branch also checks that the other kind of control does not show the
    // byte.
    if (!codesOf(layout.form).empty()) {
      EXPECT_EQ(shown, nullptr);
      EXPECT_NE(window.selectorShowing(k), nullptr) << "shown by a selector";
    } else if (layout.form == Form::NotShown) {
      EXPECT_EQ(shown, nullptr);
      EXPECT_EQ(window.selectorShowing(k), nullptr);
    } else {
      // Stops here on null, since the pointer becomes a key that is read through after the loop.
      ASSERT_NE(shown, nullptr) << "shown in a box";
      EXPECT_EQ(window.selectorShowing(k), nullptr);
      bytesOf[shown].insert(k);
    }
  }
  for (const auto& [box, bytes] : bytesOf) {
    SCOPED_TRACE(box->name());
    // The sprite number is the one value of two bytes: 926 is 0x039E, held as 9E in +2 and 03 in
    // +3.
    EXPECT_EQ(bytes.size(), box == &window.spriteNumber ? 2u : 1u) << "the sprite number's box shows +2 and +3";
  }
  for (const Control* control : window.controls()) {
    const Twips& place = control->place();
    // For example, Shape1 ends at 120 + 6375 = 6495 of 6630 across and at 120 + 1575 = 1695 of
    // 2295 down.
    EXPECT_TRUE(place.left + place.width <= window.clientWidth() && place.top + place.height <= window.clientHeight())
        << control->name() << ": every control lies inside the client area, where the user sees it";
  }
  EXPECT_EQ(window.guardedBoxes().size(), 6u);
  for (const TextBox* box : window.guardedBoxes()) EXPECT_FALSE(box->enabled()) << box->name();
}

}  // namespace
}  // namespace quillmoor::testing
