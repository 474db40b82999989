/*
 * Holds the behaviour behind the window model: controls keep their state, tell an observer what
 * changed, and run the program's handlers. Setters store the new value before notifying and
 * running a handler, so either one reads the finished state. The user entry points first check
 * whether the input is permitted, then pass through the same setters or handlers, so user input
 * and program calls end on one path. Text positions are counted in characters and turned into byte
 * indexes only where a string is cut. Windows keep pointers to their controls and menus and look
 * them up by name.
 */
#include "editor/window_model.h"

#include <algorithm>

namespace quillmoor {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so each character counts
// once, at its first byte. The bytes 61 C3 A9 ("aé") give 2. The cast to unsigned keeps the mask
// test independent of whether char is signed.
std::size_t characterCount(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Walks the text and skips continuation bytes, so the result is a character's first byte and a cut
// there never splits a character. In "aéb" (61 C3 A9 62) character 2 is at byte 3, and character 3
// gives the size, 4.
std::size_t characterIndex(std::string_view text, std::size_t character) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen == character) return i;
    ++seen;
  }
  return text.size();
}

Control::Control(std::string name, ControlKind kind, Twips place)
    : m_name(std::move(name)), m_kind(kind), m_place(place) {}

void Control::setEnabled(bool enabled) {
  // Setting the state already held notifies nobody.
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  notify(Property::Enabled);
}

TextBox::TextBox(std::string name, Twips place, std::string text, int maxLength)
    : Control(std::move(name), ControlKind::TextBox, place), m_text(std::move(text)), m_maxLength(maxLength) {}

void TextBox::setText(std::string text) {
  if (text == m_text) return;
  m_text = std::move(text);
  // The selection may reach past a shorter new text, so it is brought back inside before the
  // observer or onChange can read it.
  clampSelection();
  notify(Property::Text);
  run(onChange);
}

// Start is limited first because the room left for the length depends on it. With start 4 and
// length 3, a text of 5 characters leaves 4 and 1, and a text of 2 leaves 2 and 0.
void TextBox::clampSelection() {
  const std::size_t length = characterCount(m_text);
  m_selStart = std::min(m_selStart, length);
  m_selLength = std::min(m_selLength, length - m_selStart);
}

void TextBox::setSelStart(std::size_t start) {
  m_selStart = std::min(start, characterCount(m_text));
  m_selLength = 0;
  notify(Property::Selection);
}

void TextBox::setSelLength(std::size_t length) {
  // The subtraction cannot wrap below zero, because the start is kept within the text.
  m_selLength = std::min(length, characterCount(m_text) - m_selStart);
  notify(Property::Selection);
}

std::string TextBox::selText() const {
  const std::size_t from = characterIndex(m_text, m_selStart);
  const std::size_t to = characterIndex(m_text, m_selStart + m_selLength);
  return m_text.substr(from, to - from);
}

void TextBox::userType(std::string_view typed) {
  if (!enabled()) return;
  const std::size_t length = characterCount(m_text);
  std::size_t room = characterCount(typed);
  if (m_maxLength > 0) {
    // Selected characters are about to be replaced, so they do not count against the limit. With a
    // limit of 5, "abcd" and one character selected, 3 are kept and 2 of a typed "xyz" fit.
    const std::size_t kept = length - m_selLength;
    const auto limit = static_cast<std::size_t>(m_maxLength);
    // Text set by the program may already pass the limit; the comparison then gives 0 instead of
    // an unsigned wraparound. The selection is still removed in that case.
    room = std::min(room, limit > kept ? limit - kept : 0);
  }
  const std::string inserted(typed.substr(0, characterIndex(typed, room)));
  const std::size_t from = characterIndex(m_text, m_selStart);
  const std::size_t to = characterIndex(m_text, m_selStart + m_selLength);
  const std::size_t caret = m_selStart + room;
  userReplace(m_text.substr(0, from) + inserted + m_text.substr(to), caret);
}

void TextBox::userReplace(std::string text, std::size_t caret) {
  // The caret goes first, so that Change handling that moves it has the last word.
  m_selStart = std::min(caret, characterCount(text));
  m_selLength = 0;
  // setText returns silently for an equal text, so the caret's move is reported here instead.
  if (text == m_text) {
    notify(Property::Selection);
    return;
  }
  setText(std::move(text));
}

bool TextBox::userEdit(std::string text, std::size_t caret) {
  if (!enabled()) return false;
  const std::size_t length = characterCount(text);
  // A text already over the limit may still be edited as long as it does not grow. With a limit of
  // 5 and 8 characters held, a new text of 8 passes and one of 9 is refused.
  if (m_maxLength > 0 && length > std::max(static_cast<std::size_t>(m_maxLength), characterCount(m_text))) {
    return false;
  }
  userReplace(std::move(text), caret);
  return true;
}

ListCombo::ListCombo(std::string name, Twips place, std::vector<std::string> entries)
    : Control(std::move(name), ControlKind::ListCombo, place), m_entries(std::move(entries)) {}

void ListCombo::addEntry(std::string entry) {
  m_entries.push_back(std::move(entry));
  notify(Property::Entries);
}

void ListCombo::setEntries(std::vector<std::string> entries) {
  m_entries = std::move(entries);
  // An old index could lie outside the new entries, so it is dropped before the observer is told.
  m_position = -1;
  notify(Property::Entries);
}

void ListCombo::setPosition(int position) {
  // The size is cast to int because -1 compared with an unsigned size would become a huge number
  // and be refused.
  if (position < -1 || position >= static_cast<int>(m_entries.size())) {
    throw PositionError(name() + ": no entry at position " + std::to_string(position));
  }
  m_position = position;
  notify(Property::Position);
  run(onClick);
}

void ListCombo::userPick(int position) {
  // Unlike the program, the user cannot pick -1. With the range checked here, setPosition has no
  // reason to throw.
  if (!enabled() || position < 0 || position >= static_cast<int>(m_entries.size())) return;
  setPosition(position);
}

EditCombo::EditCombo(std::string name, Twips place, std::string text)
    : Control(std::move(name), ControlKind::EditCombo, place), m_text(std::move(text)) {}

CommandButton::CommandButton(std::string name, Twips place, std::string caption, std::string tooltip)
    : Control(std::move(name), ControlKind::CommandButton, place),
      m_caption(std::move(caption)),
      m_tooltip(std::move(tooltip)) {}

void CommandButton::userPress() {
  if (enabled()) run(onClick);
}

Label::Label(std::string name, Twips place, std::string caption)
    : Control(std::move(name), ControlKind::Label, place), m_caption(std::move(caption)) {}

Rectangle::Rectangle(std::string name, Twips place) : Control(std::move(name), ControlKind::Rectangle, place) {}

MenuItem::MenuItem(std::string name, std::string caption, std::string shortcut)
    : Control(std::move(name), ControlKind::MenuItem, Twips{}),
      m_caption(std::move(caption)),
      m_shortcut(std::move(shortcut)) {}

void MenuItem::setChecked(bool checked) {
  if (m_checked == checked) return;
  m_checked = checked;
  notify(Property::Checked);
}

void MenuItem::setVisible(bool visible) {
  if (m_visible == visible) return;
  m_visible = visible;
  notify(Property::Visible);
}

void MenuItem::userChoose() {
  if (enabled() && m_visible && !isSeparator()) run(onClick);
}

Window::Window(std::string name, std::string caption, int clientWidth, int clientHeight)
    : m_name(std::move(name)),
      m_caption(std::move(caption)),
      m_clientWidth(clientWidth),
      m_clientHeight(clientHeight) {}

// Notifies even when already visible, since that call asks for the window to come to the front;
// hide, by contrast, is silent on a hidden window.
void Window::show() {
  m_visible = true;
  if (visibilityObserver) visibilityObserver(true);
}

void Window::hide() {
  if (!m_visible) return;
  m_visible = false;
  if (visibilityObserver) visibilityObserver(false);
}

// Controls are searched first, then each menu followed by its own items, and the first match wins.
// The search goes no deeper than a menu's items and gives nullptr when nothing matches.
Control* Window::find(std::string_view name) const {
  for (Control* control : m_controls) {
    if (control->name() == name) return control;
  }
  for (MenuItem* menu : m_menuBar) {
    if (menu->name() == name) return menu;
    for (MenuItem* item : menu->items) {
      if (item->name() == name) return item;
    }
  }
  return nullptr;
}

}  // namespace quillmoor
