// A text box: rules 2, 4 and 5.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_model/text_box.h"
#include "text/utf8.h"

namespace quillmoor::testing {
namespace {

// Rule 2.
TEST(TextBoxRules, SettingTheTextRunsChangeOnlyWhenItDiffers) {
  TextBox box("Text1", {}, "", 3);
  std::vector<std::string> seen;
  box.onChange = [&] { seen.push_back(box.text()); };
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
    typing.setSelStart(c.selStart);
    typing.setSelLength(c.selLength);
    typing.userType(c.typed);
    EXPECT_EQ(typing.text(), c.after);
  }
}

TEST(TextBoxRules, AUserEditIsRefusedPastTheMaximumOrTheCurrentLengthIfLonger) {
  TextBox box("Text1", {}, "12", 3);
  EXPECT_TRUE(box.userEdit("123", 3));
  EXPECT_EQ(box.text(), "123");
  EXPECT_FALSE(box.userEdit("1234", 4));
  EXPECT_EQ(box.text(), "123") << "a refused edit changes nothing";

  box.setText("12345");
  EXPECT_TRUE(box.userEdit("1234", 4)) << "shortening a program-set text is allowed";
  EXPECT_EQ(box.text(), "1234");
  EXPECT_TRUE(box.userEdit("9234", 4)) << "the length the text already has is allowed";
  EXPECT_FALSE(box.userEdit("92345", 5));
  EXPECT_EQ(box.text(), "9234");

  TextBox unlimited("Text7", {}, "");
  EXPECT_TRUE(unlimited.userEdit(std::string(100, 'x'), 100));
}

// Rule 5.
TEST(TextBoxRules, TheSelectionStaysWithinTheText) {
  TextBox box("Text7", {}, "12AB");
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
  box.setSelStart(1);
  box.setSelLength(2);
  box.setSelStart(0);
  EXPECT_EQ(box.selLength(), 0u) << "setting the start sets the length to 0";
  box.setSelStart(2);
  box.setSelLength(2);
  box.setText("1");
  EXPECT_EQ(box.selStart(), 1u) << "a shorter text pulls the selection in";
  EXPECT_EQ(box.selText(), "");
}

}  // namespace
}  // namespace quillmoor::testing
