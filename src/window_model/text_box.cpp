/*
 * A user's edit goes from userEdit through fitUserEdit, which trims it, to userReplace, which
 * places the caret and calls setText; onChange therefore runs before userEdited. Program text
 * enters at setText and skips the limit. Selections are kept in characters and become byte indexes
 * where the string is cut.
 */
#include "window_model/text_box.h"

#include <algorithm>

#include "text/utf8.h"

namespace quillmoor {

TextBox::TextBox(std::string name, Twips place, std::string text, int maxLength)
    : Control(std::move(name), ControlKind::TextBox, place), m_text(std::move(text)), m_maxLength(maxLength) {}

void TextBox::setText(std::string text) {
  if (text == m_text) return;
  m_text = std::move(text);
  clampSelection();
  notify(Property::Text);
  run(onChange);
}

std::optional<TextBox::UserEdit> TextBox::fitUserEdit(std::string text, std::size_t caret) const {
  const std::size_t length = characterCount(text);
  caret = std::min(caret, length);
  if (m_maxLength <= 0) return UserEdit{std::move(text), caret};
  // With a maximum of 5 and a program text of 8 characters, the limit is 8.
  const std::size_t limit = std::max(static_cast<std::size_t>(m_maxLength), characterCount(m_text));
  if (length <= limit) return UserEdit{std::move(text), caret};
  const std::size_t over = length - limit;
  if (over > caret) return std::nullopt;
  // Maximum 5, "abcde" edited to "abcXYde" with the caret at 5: 2 over, so characters 3 and 4 go
  // and the caret returns to 3.
  const std::size_t from = characterIndex(text, caret - over);
  text.erase(from, characterIndex(text, caret) - from);
  return UserEdit{std::move(text), caret - over};
}

void TextBox::clampSelection() {
  const std::size_t length = characterCount(m_text);
  m_selStart = std::min(m_selStart, length);
  // The start is clamped first, so this unsigned subtraction cannot wrap.
  m_selLength = std::min(m_selLength, length - m_selStart);
}

void TextBox::setSelStart(std::size_t start) {
  m_selStart = std::min(start, characterCount(m_text));
  m_selLength = 0;
  notify(Property::Selection);
}

void TextBox::setSelLength(std::size_t length) {
  m_selLength = std::min(length, characterCount(m_text) - m_selStart);
  notify(Property::Selection);
}

std::string TextBox::selText() const {
  const std::size_t from = characterIndex(m_text, m_selStart);
  const std::size_t to = characterIndex(m_text, m_selStart + m_selLength);
  return m_text.substr(from, to - from);
}

void TextBox::userReplace(std::string text, std::size_t caret) {
  // The caret goes first, so that Change handling that moves it has the last word.
  m_selStart = std::min(caret, characterCount(text));
  m_selLength = 0;
  // The same text means the caret alone moved: neither onChange nor userEdited runs.
  if (text == m_text) {
    notify(Property::Selection);
    return;
  }
  setText(std::move(text));
  run(userEdited);
}

bool TextBox::userEdit(std::string text, std::size_t caret) {
  if (!enabled()) return false;
  std::optional<UserEdit> edit = fitUserEdit(std::move(text), caret);
  if (!edit) return false;
  userReplace(std::move(edit->text), edit->caret);
  return true;
}

}  // namespace quillmoor
