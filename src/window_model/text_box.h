// A text box: a text, a maximum length for what the user types, and a selection.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "window_model/control.h"

namespace quillmoor {

class TextBox : public Control {
 public:
  TextBox(std::string name, Twips place, std::string text = {}, int maxLength = 0);

  const std::string& text() const { return m_text; }
  // Rule 2: runs onChange unless the text is already the same. Rule 4: the text stays whole.
  void setText(std::string text);

  int maxLength() const { return m_maxLength; }  // 0: no limit

  // Rule 5, in characters.
  std::size_t selStart() const { return m_selStart; }
  std::size_t selLength() const { return m_selLength; }
  void setSelStart(std::size_t start);  // also sets the length to 0
  void setSelLength(std::size_t length);
  std::string selText() const;

  // An edit of the user's: the whole new text that an edit field reports, with the caret at
  // `caret` characters (code points), just after what was typed or pasted.
  struct UserEdit {
    std::string text;
    std::size_t caret = 0;
  };
  // Rule 4 as the user meets it: what the edit leaves in the box. The user may leave at most
  // max(maximum length, current length) characters, so that a longer text the program set can
  // be kept; the characters that would pass it are cut off just before the caret, from what was
  // typed or pasted last, and the caret moves back with them. Nothing when even that cannot
  // bring the text within the limit (the caret stands too near the start).
  std::optional<UserEdit> fitUserEdit(std::string text, std::size_t caret) const;
  // The one way the user's typing and pasting reaches the box: the edit as fitUserEdit leaves
  // it becomes the text, with the caret where it says. Refused (returns false, nothing changes)
  // when the box is disabled or fitUserEdit gives nothing.
  bool userEdit(std::string text, std::size_t caret);

  Handler onChange;
  // Runs after each of the user's edits that changed the text, after onChange: the window's own
  // bookkeeping of what the user typed (the main window reads it into its draft), never a
  // handler of the program's wiring.
  Handler userEdited;

 private:
  void clampSelection();
  void userReplace(std::string text, std::size_t caret);

  std::string m_text;
  int m_maxLength;
  std::size_t m_selStart = 0;
  std::size_t m_selLength = 0;
};

}  // namespace quillmoor
