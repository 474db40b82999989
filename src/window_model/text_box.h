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
  // Rule 4 as the user meets it: the most characters an edit of the user may leave in the box,
  // max(maximum length, current length), so that a longer text the program set can be kept;
  // nothing when the box has no limit.
  std::optional<std::size_t> userLengthLimit() const;

  // Rule 5, in characters.
  std::size_t selStart() const { return m_selStart; }
  std::size_t selLength() const { return m_selLength; }
  void setSelStart(std::size_t start);  // also sets the length to 0
  void setSelLength(std::size_t length);
  std::string selText() const;

  // The user types or pastes at the caret, replacing the selection. What would pass the
  // maximum length is cut off. Does nothing when disabled.
  void userType(std::string_view typed);
  // The user's edit as a whole new text (what an edit field reports), with the caret after it
  // at `caret` characters. Refused (returns false, nothing changes) when the box is disabled
  // or when the edit would pass userLengthLimit().
  bool userEdit(std::string text, std::size_t caret);

  Handler onChange;

 private:
  void clampSelection();
  void userReplace(std::string text, std::size_t caret);

  std::string m_text;
  int m_maxLength;
  std::size_t m_selStart = 0;
  std::size_t m_selLength = 0;
};

}  // namespace quillmoor
