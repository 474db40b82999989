// The window model's rules and the main window's start state.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/form1.h"
#include "editor/window_model.h"

namespace quillmoor::testing {
namespace {

// Rule 1: setting a list-only list's position runs Click inside the call.
TEST(ListComboRules, SettingThePositionRunsClickInsideTheCall) {
  ListCombo list("Combo2", {}, {"Person", "Item", "Object"});
  std::vector<int> seen;
  // The handler reads the position itself, so the recorded values prove that the new position is
  // stored before Click runs.
  list.onClick = [&] { seen.push_back(list.position()); };
  list.setPosition(2);
  EXPECT_EQ(seen, std::vector<int>{2}) << "Click ran before setPosition returned, with the new position";
  list.setPosition(2);
  EXPECT_EQ(seen, (std::vector<int>{2, 2})) << "setting the current position runs Click again";
  // Clearing the selection runs Click too, so a handler must cope with -1 before using the
  // position as an index.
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
  // The handler is attached after the valid move to 1, so the count covers the refused attempts
  // alone and must stay 0.
  list.onClick = [&] { ++clicks; };
  // With three entries the valid positions are -1 to 2, so 3 and -2 are the nearest bad values on
  // either side. The program's call throws, while a user's pick of the same value is silently
  // ignored.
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
  // An empty list has -1 as its sole valid position, so even 0 throws.
  ListCombo empty("Combo1", {});
  EXPECT_THROW(empty.setPosition(0), PositionError);
  EXPECT_NO_THROW(empty.setPosition(-1));
}

// Code that treats a position as a meaning, such as 0 for Person, depends on entries not being
// sorted or rearranged.
TEST(ListComboRules, EntriesKeepTheOrderInWhichTheyWereAdded) {
  ListCombo list("Combo2", {});
  for (const char* entry : {"Person", "Item", "Object"}) list.addEntry(entry);
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"Person", "Item", "Object"}));
  list.setPosition(0);
  EXPECT_EQ(list.entries()[static_cast<std::size_t>(list.position())], "Person");
  list.setPosition(2);
  EXPECT_EQ(list.entries()[static_cast<std::size_t>(list.position())], "Object");
}

// Rule 2.
TEST(TextBoxRules, SettingTheTextRunsChangeOnlyWhenItDiffers) {
  TextBox box("Text1", {}, "", 3);
  std::vector<std::string> seen;
  box.onChange = [&] { seen.push_back(box.text()); };
  // Four calls give two changes: "" to "12" counts, the repeated "12" does not, "12" to "" counts,
  // and the repeated "" does not. A list differs here, as it runs Click even for the position it
  // already has.
  box.setText("12");
  box.setText("12");
  box.setText("");
  box.setText("");
  EXPECT_EQ(seen, (std::vector<std::string>{"12", ""}));
}

// Rule 4.
TEST(TextBoxRules, AMaximumLengthLimitsTheUserButNotTheProgram) {
  TextBox box("Text1", {}, "", 3);
  box.setText("123456");
  EXPECT_EQ(box.text(), "123456") << "program text stays whole";

  // Each row gives the starting text, the selection, the typed characters and the result in a box
  // limited to 3. In "123" with start 1 and length 1, the "2" is replaced: two characters remain,
  // so there is room for "x" and the "y" is dropped, giving "1x3". The last row types four
  // characters of two UTF-8 bytes each; three are kept, which is six bytes, so a limit counted in
  // bytes would fail it.
  const struct {
    const char* edge;
    const char* before;
    std::size_t selStart;
    std::size_t selLength;
    const char* typed;
    const char* after;
  } cases[] = {
      {"typing stops at the maximum", "", 0, 0, "12345", "123"},
      {"typing into a full box adds nothing", "123", 3, 0, "4", "123"},
      {"typing over a selection may refill it", "123", 1, 1, "xy", "1x3"},
      {"typing in the middle", "13", 1, 0, "2", "123"},
      {"characters, not bytes, are counted", "", 0, 0, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    TextBox typing("Text1", {}, c.before, 3);
    // The start must be set before the length, because setting the start resets the length to 0.
    typing.setSelStart(c.selStart);
    typing.setSelLength(c.selLength);
    typing.userType(c.typed);
    EXPECT_EQ(typing.text(), c.after);
  }
}

TEST(TextBoxRules, AUserEditIsRefusedPastTheMaximumOrTheCurrentLengthIfLonger) {
  TextBox box("Text1", {}, "12", 3);
  // userEdit takes the whole proposed text with its length in characters, and returns whether the
  // edit was accepted.
  EXPECT_TRUE(box.userEdit("123", 3));
  EXPECT_EQ(box.text(), "123");
  EXPECT_FALSE(box.userEdit("1234", 4));
  EXPECT_EQ(box.text(), "123") << "a refused edit changes nothing";

  // The limit for an edit is the larger of the maximum and the current length. After the program
  // sets five characters, an edit to four passes; the limit then falls to 4, so another
  // four-character text passes and a five-character one is refused. Once shortened, the text
  // cannot grow back by user edits.
  box.setText("12345");
  EXPECT_TRUE(box.userEdit("1234", 4)) << "shortening a program-set text is allowed";
  EXPECT_EQ(box.text(), "1234");
  EXPECT_TRUE(box.userEdit("9234", 4)) << "the length the text already has is allowed";
  EXPECT_FALSE(box.userEdit("92345", 5));
  EXPECT_EQ(box.text(), "9234");

  // With no maximum given, the length is not limited.
  TextBox unlimited("Text7", {}, "");
  EXPECT_TRUE(unlimited.userEdit(std::string(100, 'x'), 100));
}

// Rule 5.
TEST(TextBoxRules, TheSelectionStaysWithinTheText) {
  TextBox box("Text7", {}, "12AB");
  // Each row gives the requested start and length, then the values expected after clamping. For
  // the four characters of "12AB", start 9 becomes 4, and start 3 with length 5 keeps only the one
  // character that is left, "B".
  const struct {
    const char* edge;
    std::size_t start;
    std::size_t length;
    std::size_t gotStart;
    std::size_t gotLength;
    const char* selected;
  } cases[] = {
      {"start at the end gives nothing", 4, 1, 4, 0, ""},
      {"start 2 length 1", 2, 1, 2, 1, "A"},
      {"start 0 length 2", 0, 2, 0, 2, "12"},
      {"start beyond the end is the end", 9, 1, 4, 0, ""},
      {"length past the end stops at the end", 3, 5, 3, 1, "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    box.setSelStart(c.start);
    box.setSelLength(c.length);
    EXPECT_EQ(box.selStart(), c.gotStart);
    EXPECT_EQ(box.selLength(), c.gotLength);
    EXPECT_EQ(box.selText(), c.selected);
  }
  // This selects "2A" first, so that the length has something to lose when the start moves.
  box.setSelStart(1);
  box.setSelLength(2);
  box.setSelStart(0);
  EXPECT_EQ(box.selLength(), 0u) << "setting the start sets the length to 0";
  // Here "AB" is selected at start 2. The new text has one character, so the start moves back to
  // 1, its end, and nothing remains selected.
  box.setSelStart(2);
  box.setSelLength(2);
  box.setText("1");
  EXPECT_EQ(box.selStart(), 1u) << "a shorter text pulls the selection in";
  EXPECT_EQ(box.selText(), "");
}

// Rule 6.
TEST(DisabledControls, TakeNoInput) {
  TextBox box("Text1", {}, "12", 3);
  ListCombo list("Combo2", {}, {"Person", "Item", "Object"});
  CommandButton button("Command2", {}, "Save it!");
  int changes = 0;
  int clicks = 0;
  box.onChange = [&] { ++changes; };
  list.onClick = [&] { ++clicks; };
  button.onClick = [&] { ++clicks; };
  // The three controls have different types, so the list is spelled out as pointers to their
  // common base, through which all are disabled alike.
  for (Control* control : std::initializer_list<Control*>{&box, &list, &button}) control->setEnabled(false);

  box.userType("3");
  // One character is well within the maximum of 3, so the refusal can only come from the box being
  // disabled. The pick of index 1 below is likewise valid in itself.
  EXPECT_FALSE(box.userEdit("9", 1));
  list.userPick(1);
  button.userPress();
  EXPECT_EQ(box.text(), "12");
  EXPECT_EQ(list.position(), -1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(clicks, 0);

  // The program's own calls come after the counters are checked, because setText and setPosition
  // run the handlers themselves.
  box.setText("7");
  list.setPosition(2);
  EXPECT_EQ(box.text(), "7") << "the program still sets a disabled control";
  EXPECT_EQ(list.position(), 2);
}

// Rules 6 and 7.
TEST(MenuItems, ADisabledHiddenOrSeparatorItemCannotBeChosen) {
  MenuItem item("tools_goto", "GoTo", "Ctrl+G");
  // The caption "-" is what makes an item a separator.
  MenuItem separator("tools_bar1", "-");
  int clicks = 0;
  item.onClick = [&] { ++clicks; };
  separator.onClick = [&] { ++clicks; };
  item.setEnabled(false);
  item.userChoose();
  // The item is enabled again before it is hidden, so each state is shown to block the choice on
  // its own.
  item.setEnabled(true);
  item.setVisible(false);
  item.userChoose();
  // The separator is neither disabled nor hidden by the test and has a handler attached, so it is
  // refused for being a separator.
  separator.userChoose();
  EXPECT_EQ(clicks, 0);
  // With both states restored the choice gets through, which proves that the earlier zero was not
  // caused by a handler that never worked.
  item.setVisible(true);
  item.userChoose();
  EXPECT_EQ(clicks, 1);
}

// Choosing an item runs its handler but does not toggle the mark, so a handler that wants a toggle
// must set it itself. Both starting values are tried, since a handler-free toggle or a forced
// value would show up in at least one of them.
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

// The main window as the program starts.
TEST(Form1StartState, TheWindowIsFixedWithItsCaptionAndClientSize) {
  // The form is built on its own, without the program around it, so these tests see just what its
  // constructor sets up.
  Form1 form1;
  EXPECT_EQ(form1.caption(), "Quillmoor");
  // Sizes are in twips, 1440 to the inch. At 96 dots per inch a pixel is 15 twips, so the client
  // area is 442 by 153 pixels.
  EXPECT_EQ(form1.clientWidth(), 6630);
  EXPECT_EQ(form1.clientHeight(), 2295);
  EXPECT_EQ(form1.border, Window::Border::Fixed);
  EXPECT_FALSE(form1.minMaxButtons);
  EXPECT_TRUE(form1.inTaskBar);
}

TEST(Form1StartState, EveryControlIsAtItsPlace) {
  // Each place lists left, top, width and height. Boxes with a top of 2760 or 3120 lie below the
  // client height of 2295 and so out of view.
  const std::map<std::string, Twips> places = {
      {"Combo1", {240, 480, 2295, 315}},   {"Text1", {2640, 480, 495, 285}},    {"Text2", {3360, 480, 375, 285}},
      {"Text3", {3840, 480, 375, 285}},    {"Text4", {4320, 480, 375, 285}},    {"Text5", {4920, 480, 495, 285}},
      {"Combo3", {5520, 480, 855, 315}},   {"Combo2", {240, 1200, 975, 315}},   {"Text11", {1320, 1200, 735, 285}},
      {"Text12", {2400, 1200, 375, 285}},  {"Text13", {2880, 1200, 375, 285}},  {"Text14", {3360, 1200, 375, 285}},
      {"Text16", {4200, 1200, 375, 285}},  {"Text18", {4680, 1200, 375, 285}},  {"Text6", {5400, 1200, 855, 285}},
      {"Command2", {120, 1800, 3135, 375}}, {"Command1", {3360, 1800, 3135, 375}}, {"Text7", {1320, 2760, 735, 285}},
      {"Text8", {2160, 2760, 735, 285}},   {"Text9", {3000, 2760, 855, 285}},   {"Text10", {3960, 2760, 855, 285}},
      {"Text19", {2160, 3120, 735, 285}},  {"Text17", {3000, 3120, 855, 285}},  {"Text15", {3960, 3120, 855, 285}},
      {"Label5", {360, 240, 975, 255}},    {"Label1", {2640, 240, 615, 255}},   {"Label2", {3600, 240, 855, 255}},
      {"Label3", {4920, 240, 975, 255}},   {"Label10", {5640, 240, 375, 255}},  {"Label7", {240, 960, 495, 255}},
      {"Label6", {1440, 960, 495, 255}},   {"Label8", {2400, 960, 1215, 255}},  {"Label9", {4200, 960, 855, 255}},
      {"Label4", {5520, 960, 495, 255}},   {"Shape1", {120, 120, 6375, 1575}},  {"Shape2", {3240, 360, 1575, 495}},
      {"Shape3", {4080, 1080, 1095, 495}}, {"Shape4", {2280, 1080, 1575, 495}},
  };
  Form1 form1;
  for (const auto& [name, place] : places) {
    SCOPED_TRACE(name);
    const Control* control = form1.find(name);
    // A control that cannot be found ends the whole test, as the checks below dereference it; a
    // wrong coordinate is reported and the loop goes on.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->place().left, place.left);
    EXPECT_EQ(control->place().top, place.top);
    EXPECT_EQ(control->place().width, place.width);
    EXPECT_EQ(control->place().height, place.height);
  }
}

TEST(Form1StartState, LabelsAndButtonsCarryTheirCaptions) {
  const std::map<std::string, std::string> captions = {
      {"Label5", "Sprite Name"}, {"Label1", "Sprite #"},        {"Label2", "Text Pointer"}, {"Label3", "Move #"},
      {"Label10", "Dir?"},       {"Label7", "Type"},            {"Label6", "Item #"},
      {"Label8", "Other Item Data?"}, {"Label9", "Event Flag"}, {"Label4", "Offset"},
  };
  Form1 form1;
  for (const auto& [name, caption] : captions) {
    SCOPED_TRACE(name);
    // The cast yields null both for a name that is not found and for a control of another type, so
    // one assertion covers both cases.
    const auto* label = dynamic_cast<const Label*>(form1.find(name));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->caption(), caption);
  }
  EXPECT_EQ(form1.Command2.caption(), "Save it!");
  EXPECT_EQ(form1.Command1.caption(), "Random Offset");
  EXPECT_EQ(form1.Command1.tooltip(), "Picks a random offset.");
}

TEST(Form1StartState, FieldsAndSelectorsStartEmptyDisabledAndWithTheirLimits) {
  Form1 form1;
  // The numbers are maximum lengths in characters. The 0 for Text6 means no limit, not an empty
  // box.
  const std::map<std::string, int> fields = {{"Text1", 3},  {"Text2", 2},  {"Text3", 2},  {"Text4", 2},
                                             {"Text5", 3},  {"Text11", 3}, {"Text12", 2}, {"Text13", 2},
                                             {"Text14", 2}, {"Text16", 2}, {"Text18", 2}, {"Text6", 0}};
  for (const auto& [name, maxLength] : fields) {
    SCOPED_TRACE(name);
    const auto* box = dynamic_cast<const TextBox*>(form1.find(name));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(box->maxLength(), maxLength);
  }
  for (const Control* control : std::initializer_list<const Control*>{&form1.Combo1, &form1.Combo2, &form1.Combo3,
                                                                      &form1.Command1, &form1.Command2}) {
    SCOPED_TRACE(control->name());
    EXPECT_FALSE(control->enabled());
  }
  EXPECT_TRUE(form1.Combo1.entries().empty());
  EXPECT_EQ(form1.Combo1.position(), -1);
  // Combo2 and Combo3 hold their fixed entries from the start but have nothing selected, while
  // Combo1 has no entries at all. The order matters because positions are indexes into these
  // lists.
  EXPECT_EQ(form1.Combo2.entries(), (std::vector<std::string>{"Person", "Item", "Object"}));
  EXPECT_EQ(form1.Combo2.position(), -1);
  EXPECT_EQ(form1.Combo3.entries(), (std::vector<std::string>{"Up", "Down", "Right", "Left"}));
  EXPECT_EQ(form1.Combo3.position(), -1);
}

TEST(Form1StartState, StagingBoxesStartWithTheirNamesEnabledAndUnlimited) {
  Form1 form1;
  for (const char* name : {"Text7", "Text8", "Text9", "Text10", "Text15", "Text17", "Text19"}) {
    SCOPED_TRACE(name);
    const auto* box = dynamic_cast<const TextBox*>(form1.find(name));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), name);
    EXPECT_TRUE(box->enabled());
    EXPECT_EQ(box->maxLength(), 0);
    // These boxes are enabled, so their place is what keeps them from the user: their tops are
    // beyond the client height, and the fixed border prevents enlarging the window to reach them.
    EXPECT_GE(box->place().top, form1.clientHeight()) << "lies below the client area";
  }
}

TEST(Form1StartState, MenusHoldTheirItemsInOrder) {
  Form1 form1;
  // The count is asserted first because both menus are indexed below.
  ASSERT_EQ(form1.menuBar().size(), 2u);
  // Rows stand in menu order and are compared by index. Two items share the caption "Load" and
  // differ by name, the second being hidden. Both tools that need an image start disabled, with
  // the lock already checked.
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
               {"tools_saftey", "Safety Lock?", "Ctrl+L", false, true, true}};
  // The expected rows are taken by reference as a generic parameter, which keeps them an array so
  // that std::size works for menus of different lengths.
  const auto check = [](const MenuItem& menu, const char* caption, const auto& expected) {
    SCOPED_TRACE(caption);
    EXPECT_EQ(menu.caption(), caption);
    // A wrong item count leaves only this lambda, before any index can run past the end, so the
    // other menu is still checked.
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
  check(*form1.menuBar()[0], "File", file);
  check(*form1.menuBar()[1], "Tools", tools);
  EXPECT_TRUE(form1.file_bar1.isSeparator());
  EXPECT_TRUE(form1.tools_bar1.isSeparator());
}

TEST(Form1StartState, TheFocusMovesInTheDesignOrder) {
  Form1 form1;
  std::vector<std::string> order;
  // The order follows neither the names nor the layout: Text12 comes last although it lies to the
  // left of Text13. The list holds the twelve fields, three selectors and two buttons; the staging
  // boxes are absent even though they are enabled.
  for (const Control* control : form1.focusOrder()) order.push_back(control->name());
  EXPECT_EQ(order, (std::vector<std::string>{"Text1", "Text2", "Text3", "Text4", "Text5", "Command2", "Combo1",
                                             "Text6", "Text11", "Combo2", "Text13", "Text14", "Text16", "Text18",
                                             "Combo3", "Command1", "Text12"}));
}

TEST(Form1StartState, LabelsAndFramesLieUnderTheFields) {
  Form1 form1;
  // The index in controls() stands for the drawing order: a lower index is drawn earlier and lies
  // underneath.
  const auto indexOf = [&](const std::string& name) {
    const auto& controls = form1.controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i]->name() == name) return static_cast<int>(i);
    }
    return -1;
  };
  // The frames overlap the captions set into their top edges. Shape2 starts at top 360 and Label2
  // covers 240 to 495, so if the frame were drawn later its line would cross the text.
  for (const char* frame : {"Shape2", "Shape3", "Shape4"}) {
    for (const char* caption : {"Label2", "Label8", "Label9"}) {
      EXPECT_LT(indexOf(frame), indexOf(caption)) << caption << " is drawn over " << frame;
    }
  }
  // Label8 appears in both loops, which ties the three layers together: frames first, then labels,
  // then fields and buttons.
  for (const char* label : {"Label5", "Label8", "Label4"}) {
    for (const char* field : {"Combo1", "Text12", "Text6", "Command2"}) {
      EXPECT_LT(indexOf(label), indexOf(field)) << field << " is drawn over " << label;
    }
  }
}

}  // namespace
}  // namespace quillmoor::testing
