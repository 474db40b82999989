// A text box: rules 2, 4 and 5.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "text/utf8.h"
#include "typing.h"
#include "window_model/text_box.h"

namespace quillmoor::testing {
namespace {

// Rule 2.
TEST(TextBoxRules, SettingTheTextRunsChangeOnlyWhenItDiffers) {
  TextBox box("Text1", {}, "", 3);
  std::vector<std::string> seen;
  // The handler records the text as it stands during the call, so Change must run after the new
  // text is stored. Four calls give two records, because each repeated value is no change.
  box.onChange = [&] { seen.push_back(box.text()); };
  box.setText("12");
  box.setText("12");
  box.setText("");
  box.setText("");
  EXPECT_EQ(seen, (std::vector<std::string>{"12", ""}));
}

// Rule 4: what the user types or pastes (through the one entry point, userEdit) is cut where
// it was typed once it would pass the limit; the program's text stays whole.
TEST(TextBoxRules, AMaximumLengthLimitsTheUserButNotTheProgram) {
  TextBox box("Text1", {}, "", 3);
  box.setText("123456");
  EXPECT_EQ(box.text(), "123456") << "program text stays whole";

  // The excess is cut from just before the caret, so the text after it survives. Pasting "abc"
  // into "12" at 1 would give "1abc2", two over the limit of 3; "bc" goes, leaving "1a2" with the
  // caret at 4 - 2 = 2. If the program's text is already over the limit, its present length is the
  // bound: "12345" cannot grow, but may shrink to "2345", which is still longer than 3.
  const struct {
    const char* edge;
    const char* before;
    std::size_t selStart;
    std::size_t selLength;
    const char* typed;
    const char* after;
    std::size_t caret;
  } cases[] = {
      {"typing stops at the maximum", "", 0, 0, "12345", "123", 3},
      {"typing into a full box adds nothing", "123", 3, 0, "4", "123", 3},
      {"typing over a selection may refill it", "123", 1, 1, "xy", "1x3", 2},
      {"typing in the middle", "13", 1, 0, "2", "123", 2},
      {"a paste in the middle keeps what stands after the caret", "12", 1, 0, "abc", "1a2", 2},
      {"characters, not bytes, are counted", "", 0, 0, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9",
       3},
      {"a character outside the BMP counts as one", "1", 1, 0, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
       "1\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 3},
      {"a program text longer than the maximum may be kept", "12345", 5, 0, "6", "12345", 5},
      {"and shortened", "12345", 0, 1, "", "2345", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    TextBox typing("Text1", {}, c.before, 3);
    // The start has to be set before the length, because setting it resets the length to 0.
    typing.setSelStart(c.selStart);
    typing.setSelLength(c.selLength);
    // The edit counts as accepted even when nothing typed is kept, as with "4" typed into the full
    // "123".
    EXPECT_TRUE(typeInto(typing, c.typed));
    EXPECT_EQ(typing.text(), c.after);
    EXPECT_EQ(typing.selStart(), c.caret) << "the caret after what was kept";
  }
}

TEST(TextBoxRules, AUserEditIsFittedToTheLimitOrRefused) {
  TextBox box("Text1", {}, "12", 3);
  EXPECT_TRUE(box.userEdit("123", 3));
  EXPECT_EQ(box.text(), "123");
  // One character over the limit, so the one before the caret at 4 is dropped and the caret moves
  // to 3.
  const std::optional<TextBox::UserEdit> fitted = box.fitUserEdit("1234", 4);
  ASSERT_TRUE(fitted.has_value());
  EXPECT_EQ(fitted->text, "123");
  EXPECT_EQ(fitted->caret, 3u);
  // The text is one too long, but with the caret at 0 the cut has no characters to take, so the
  // result is empty.
  EXPECT_FALSE(box.fitUserEdit("4123", 0)) << "nothing before the caret to cut";
  EXPECT_FALSE(box.userEdit("4123", 0));
  EXPECT_EQ(box.text(), "123") << "a refused edit changes nothing";
  // Fitting only computes a result: the box still holds "123" afterwards, not "12".
  EXPECT_EQ(box.fitUserEdit("12", 9)->caret, 2u) << "a caret past the end is the end";

  box.setEnabled(false);
  EXPECT_TRUE(box.fitUserEdit("9", 1).has_value()) << "fitting does not depend on the enabled state";
  EXPECT_FALSE(box.userEdit("9", 1)) << "a disabled box takes no input";
  EXPECT_EQ(box.text(), "123");

  // With no maximum given to the constructor, an edit of any length tried here passes whole.
  TextBox unlimited("Text7", {}, "");
  EXPECT_TRUE(unlimited.userEdit(std::string(100, 'x'), 100));
  EXPECT_EQ(unlimited.text(), std::string(100, 'x'));
}

// Rule 5.
TEST(TextBoxRules, TheSelectionStaysWithinTheText) {
  // Start and length are clamped to these four characters. Start 9 becomes 4, which leaves no room
  // for a length of 1; start 3 with length 5 keeps 4 - 3 = 1 character.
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
  // Selects "AB" at the end of the text, so the one-character text that follows pulls the start
  // from 2 to 1 and leaves nothing to select.
  box.setSelStart(2);
  box.setSelLength(2);
  box.setText("1");
  EXPECT_EQ(box.selStart(), 1u) << "a shorter text pulls the selection in";
  EXPECT_EQ(box.selText(), "");
}

}  // namespace
}  // namespace quillmoor::testing
