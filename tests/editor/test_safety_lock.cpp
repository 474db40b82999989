// The safety lock: which guarded boxes can be edited after each event, for each lock and type.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor_harness.h"

namespace quillmoor::testing {
namespace {

// Records by type code: 1 Person, 2 Item, 3 Object, 0 and 7 with no type entry.
int recordOfType(int typeCode) {
  // The record numbers 10 to 14 overlap with none of the type codes used, so a record number
  // passed where a code is meant does not happen to fit.
  switch (typeCode) {
    case 0:
      return 10;
    case 1:
      return 11;
    case 2:
      return 12;
    case 3:
      return 13;
    default:
      return 14;  // type code 7
  }
}

// One record for each type code. Apart from the type and the sprite number (50 plus the code, so
// 53 for an Object) the records hold equal values, which leaves the type as the cause of any
// difference in the guarded boxes.
std::vector<std::uint8_t> lockImage() {
  std::vector<std::pair<int, RecordBytes>> records;
  for (const int code : {0, 1, 2, 3, 7}) {
    records.push_back({recordOfType(code), makeRecord(code, 50 + code, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)});
  }
  return imageWith(records);
}

// Writes the image file once, when path() is first called, and hands the same file to all the
// tests here. That works because they load it but never save; a test that saves needs a copy of
// its own.
class SharedImage {
 public:
  static const std::filesystem::path& path() {
    static SharedImage instance;
    return instance.m_path;
  }

 private:
  SharedImage() : m_path(m_dir / "lock.sfc") { writeFile(m_path, lockImage()); }
  // Has to stay above m_path: members are initialised in the order of their declaration, and
  // m_path is built from m_dir.
  TempDir m_dir;
  std::filesystem::path m_path;
};

struct Guarded {
  bool itemAndFlag;  // Text11, Text16, Text18
  bool itemData;     // Text12, Text13, Text14
};

// Reads one box of each group and expects the others of that group to agree with it, so two flags
// can stand for six boxes. A box that disagrees fails the calling test here.
Guarded guardedOf(const MainWindow& window) {
  const bool a = window.itemNumber.enabled();
  const bool d = window.itemData3.enabled();
  EXPECT_EQ(window.eventFlag1.enabled(), a);
  EXPECT_EQ(window.eventFlag2.enabled(), a);
  EXPECT_EQ(window.itemData2.enabled(), d);
  EXPECT_EQ(window.itemData1.enabled(), d);
  return {a, d};
}

// The order matches the events array in nameOf, which is indexed by the enumerator's value.
enum class Event { RecordShown, UserPicksType, LockToggled };

// lockOn is the state of the lock after the event, so a LockToggled case starts from the opposite
// one.
struct LockCase {
  bool lockOn;
  int typeCode;  // of the record shown, or for a pick the type picked (1..3)
  Event event;
  Guarded expected;
};

// The types are indexed by type code, with blanks for 4 to 6, which no case uses. The result
// becomes part of a test name, so it must be unique and hold just letters, digits and underscores,
// as in LockOn_Item_LockToggled.
std::string nameOf(const LockCase& c) {
  static const char* const types[] = {"NoType", "Person", "Item", "Object", "", "", "", "TypeCode7"};
  static const char* const events[] = {"RecordShown", "UserPicksType", "LockToggled"};
  return std::string(c.lockOn ? "LockOn_" : "LockOff_") + types[c.typeCode] + "_" + events[static_cast<int>(c.event)];
}

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const LockCase& c, std::ostream* out) { *out << nameOf(c); }

// The lock rule: with the lock on, the item number and event flag only for an Item and the
// item data never; with the lock off, all six. Every event leaves the same states.
const Guarded kOnItem{true, false};
const Guarded kOnOther{false, false};
const Guarded kOff{true, true};

// Gives 26 cases: ten for showing a record, ten for toggling and six for picking, where the two
// codes without an entry drop out.
std::vector<LockCase> lockCases() {
  std::vector<LockCase> cases;
  for (const Event event : {Event::RecordShown, Event::UserPicksType, Event::LockToggled}) {
    for (const bool lockOn : {true, false}) {
      for (const int type : {0, 7, 1, 2, 3}) {
        if (event == Event::UserPicksType && (type == 0 || type == 7)) continue;  // the user cannot pick none
        // The lock is tested before the type: with the lock off even an Item gets kOff.
        cases.push_back({lockOn, type, event, !lockOn ? kOff : type == 2 ? kOnItem : kOnOther});
      }
    }
  }
  return cases;
}

class LockRule : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockRule, LeavesTheGuardedBoxesAsTheRuleSays) {
  const LockCase& c = GetParam();
  EditorHarness h;
  h.openPath(SharedImage::path());
  ASSERT_TRUE(h.messages.shown.empty());
  switch (c.event) {
    case Event::RecordShown:
      h.setLock(c.lockOn);
      h.show(recordOfType(c.typeCode == 2 ? 1 : 2));  // a record of another kind first
      // With the lock on, the record shown before leaves the item number and event flag in the
      // opposite state whenever an Item is involved, so this call has to change them.
      h.show(recordOfType(c.typeCode));
      break;
    case Event::UserPicksType:
      h.setLock(c.lockOn);
      h.show(recordOfType(c.typeCode == 2 ? 3 : 2));  // a record of another type, then the pick
      // Positions start at 0 and type codes at 1: code 2, Item, is position 1.
      h.window.typeSelector.userPick(c.typeCode - 1);
      ASSERT_EQ(h.window.typeSelector.position(), c.typeCode - 1);
      break;
    case Event::LockToggled:
      // Starts from the opposite state, so that the single choice below ends at c.lockOn.
      h.setLock(!c.lockOn);
      h.show(recordOfType(c.typeCode));
      h.window.safetyLockItem.userChoose();
      ASSERT_EQ(h.window.safetyLockItem.checked(), c.lockOn) << "one choice toggles the lock once";
      break;
  }
  const Guarded got = guardedOf(h.window);
  EXPECT_EQ(got.itemAndFlag, c.expected.itemAndFlag) << "Text11, Text16, Text18";
  EXPECT_EQ(got.itemData, c.expected.itemData) << "Text12, Text13, Text14";
  EXPECT_EQ(h.window.safetyLockItem.checked(), c.lockOn);
}

INSTANTIATE_TEST_SUITE_P(LockTypeAndEvent, LockRule, ::testing::ValuesIn(lockCases()),
                         [](const ::testing::TestParamInfo<LockCase>& p) { return nameOf(p.param); });

TEST(SafetyLock, TogglingTwiceReturnsToTheSameState) {
  EditorHarness h;
  h.openPath(SharedImage::path());
  for (const int type : {0, 1, 2, 3, 7}) {
    for (const bool lockOn : {true, false}) {
      SCOPED_TRACE(std::to_string(type) + (lockOn ? " lock on" : " lock off"));
      h.setLock(lockOn);
      h.show(recordOfType(type));
      // Captures the state of the whole editor and not just the six boxes, so two toggles may
      // leave no other trace either.
      const EditorState before = captureState(h.program);
      h.window.safetyLockItem.userChoose();
      EXPECT_NE(h.window.safetyLockItem.checked(), lockOn);
      h.window.safetyLockItem.userChoose();
      expectSameState(before, captureState(h.program));
    }
  }
}

TEST(SafetyLock, OnlyTheToggleChangesTheCheckMark) {
  EditorHarness h;
  h.openPath(SharedImage::path());
  EXPECT_TRUE(h.window.safetyLockItem.checked()) << "the lock starts on";
  h.window.safetyLockItem.userChoose();
  ASSERT_FALSE(h.window.safetyLockItem.checked());
  for (const int type : {0, 1, 2, 3, 7}) h.show(recordOfType(type));
  for (const int pick : {0, 1, 2}) h.window.typeSelector.userPick(pick);
  // Loading again must keep the lock as the user left it, not set it back to its starting state.
  h.openPath(SharedImage::path());
  EXPECT_FALSE(h.window.safetyLockItem.checked()) << "showing, picking and loading keep the lock off";
  const Guarded got = guardedOf(h.window);
  EXPECT_TRUE(got.itemAndFlag);
  EXPECT_TRUE(got.itemData);
}

TEST(SafetyLock, TheToggleAnnouncesTheLockAndWhereTheFocusWentWhenItsBoxWasDisabled) {
  EditorHarness h;
  h.openPath(SharedImage::path());
  const struct {
    const char* edge;
    bool lockOnBefore;
    int typeCode;
    Control* focusBefore;
    Control* focusAfter;
    std::string announced;
  } cases[] = {
      {"off, no box disabled", true, 1, &h.window.itemNumber, &h.window.itemNumber, "Safety lock off."},
      {"on, the focus on a box it leaves enabled", false, 2, &h.window.itemNumber, &h.window.itemNumber,
       "Safety lock on."},
      {"on, the focus on a control it never disables", false, 1, &h.window.typeSelector, &h.window.typeSelector,
       "Safety lock on."},
      {"on, no control has the focus", false, 1, nullptr, nullptr, "Safety lock on."},
      {"on, Item # disabled: on to Type", false, 1, &h.window.itemNumber, &h.window.typeSelector,
       "Safety lock on. The focus moved to Type."},
      {"on, an Item's data disabled: past the next one, also disabled, to the event flag", false, 2,
       &h.window.itemData2, &h.window.eventFlag1, "Safety lock on. The focus moved to Event Flag, byte +7."},
      {"on, the last of the order disabled: round to the first", false, 3, &h.window.itemData3,
       &h.window.spriteNumber, "Safety lock on. The focus moved to Sprite #."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    h.setLock(c.lockOnBefore);
    h.show(recordOfType(c.typeCode));
    // Tells the window which control has the focus, or with null that none has.
    h.window.focusSeen(c.focusBefore);
    std::vector<Control*> focusTold;
    // Set after the record is shown and the focus placed, so that it counts just the moves that
    // the toggle causes.
    h.window.focusObserver = [&](Control& control) { focusTold.push_back(&control); };
    h.messages.announced.clear();
    h.window.safetyLockItem.userChoose();
    // Taken off before focusTold goes out of scope, since the lambda refers to it.
    h.window.focusObserver = {};
    EXPECT_EQ(h.messages.announced, std::vector<std::string>{c.announced});
    EXPECT_EQ(h.window.focused(), c.focusAfter);
    // A move is told once, at its goal: going from itemData2 past a disabled box to eventFlag1 is
    // one call, not two.
    EXPECT_EQ(focusTold.size(), c.focusAfter == c.focusBefore ? 0u : 1u) << "the focus moved as told";
    EXPECT_TRUE(h.messages.shown.empty()) << "heard, never a box";
  }
}

TEST(SafetyLock, BeforeAnyRecordIsShownAllSixAreDisabled) {
  EditorHarness h;
  for (const TextBox* box : h.window.guardedBoxes()) EXPECT_FALSE(box->enabled()) << box->name();
  // The menu item is still disabled without an image, so this choice has no effect and the lock
  // stays checked.
  h.window.safetyLockItem.userChoose();
  for (const TextBox* box : h.window.guardedBoxes()) EXPECT_FALSE(box->enabled()) << box->name();
  EXPECT_TRUE(h.window.safetyLockItem.checked());
}

}  // namespace
}  // namespace quillmoor::testing
