// The window model: windows and controls as named objects with properties and notifications.
// The program's setters apply the model's rules; the user* entry points apply, in addition,
// what a person at the keyboard cannot do (type past a maximum length, use a disabled control).
//
// Rules every handler relies on:
//  1. Setting a list-only list's position runs its Click handling at once, inside the call.
//  2. Setting a text box's text runs its Change handling at once, unless the text is the same.
//  3. Lists keep their entries in the order added; a position is -1 or an existing index, and
//     any other value throws PositionError and changes nothing.
//  4. A maximum length limits only what the user types or pastes; program text stays whole.
//  5. A text box's selection stays within its text (start first, then length).
//  6. A disabled control takes no input; a disabled or hidden menu item cannot be chosen.
//  7. Choosing a menu item leaves its check mark alone; only the program sets it.
//  8. Message boxes are modal; they go through the MessageBoxes interface.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoor {

// A place and size in twips (15 twips make one pixel at 96 dots per inch).
struct Twips {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

enum class ControlKind {
  TextBox,
  ListCombo,  // drop-down list, list-only
  EditCombo,  // drop-down list, editable
  CommandButton,
  Label,
  Rectangle,
  MenuItem,
  DriveList,
  DirList,
  FileList,
};

// What changed, as told to a control's observer.
enum class Property { Text, Enabled, Visible, Entries, Position, Checked, Caption, Selection };

using Handler = std::function<void()>;

class PositionError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// Number of characters (UTF-8 code points) in the text.
std::size_t characterCount(std::string_view text);
// The byte index in text of the character with the given index (the text's size past the end).
std::size_t characterIndex(std::string_view text, std::size_t character);

class Control {
 public:
  Control(std::string name, ControlKind kind, Twips place);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  const std::string& name() const { return m_name; }
  ControlKind kind() const { return m_kind; }
  const Twips& place() const { return m_place; }

  bool enabled() const { return m_enabled; }
  void setEnabled(bool enabled);

  // The binding watches every control through this one callback.
  void setObserver(std::function<void(Property)> observer) { m_observer = std::move(observer); }

 protected:
  void notify(Property property) const {
    if (m_observer) m_observer(property);
  }
  static void run(const Handler& handler) {
    if (handler) handler();
  }

 private:
  std::string m_name;
  ControlKind m_kind;
  Twips m_place;
  bool m_enabled = true;
  std::function<void(Property)> m_observer;
};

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

  // The user types or pastes at the caret, replacing the selection. What would pass the
  // maximum length is cut off. Does nothing when disabled.
  void userType(std::string_view typed);
  // The user's edit as a whole new text (what an edit field reports), with the caret after it
  // at `caret` characters. Refused (returns false, nothing changes) when the box is disabled
  // or when the edit would make the text longer than max(maximum length, current length).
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

class ListCombo : public Control {
 public:
  ListCombo(std::string name, Twips place, std::vector<std::string> entries = {});

  const std::vector<std::string>& entries() const { return m_entries; }
  void addEntry(std::string entry);
  // Replaces every entry at once and leaves no entry selected; runs no Click handling.
  void setEntries(std::vector<std::string> entries);

  int position() const { return m_position; }
  // Rule 1 and rule 3: -1 or an existing index, then onClick runs inside the call, also when
  // the position is the one already held.
  void setPosition(int position);
  // A pick by mouse or keyboard; nothing when disabled or out of range.
  void userPick(int position);

  Handler onClick;

 private:
  std::vector<std::string> m_entries;
  int m_position = -1;
};

class EditCombo : public Control {
 public:
  EditCombo(std::string name, Twips place, std::string text);
  const std::string& text() const { return m_text; }

 private:
  std::string m_text;
};

class CommandButton : public Control {
 public:
  CommandButton(std::string name, Twips place, std::string caption, std::string tooltip = {});
  const std::string& caption() const { return m_caption; }
  const std::string& tooltip() const { return m_tooltip; }
  void userPress();  // nothing when disabled
  Handler onClick;

 private:
  std::string m_caption;
  std::string m_tooltip;
};

class Label : public Control {
 public:
  Label(std::string name, Twips place, std::string caption);
  const std::string& caption() const { return m_caption; }

 private:
  std::string m_caption;
};

// An outline only: a one-pixel line in the window-text colour.
class Rectangle : public Control {
 public:
  Rectangle(std::string name, Twips place);
};

class MenuItem : public Control {
 public:
  // A caption of "-" makes a separator line.
  MenuItem(std::string name, std::string caption, std::string shortcut = {});

  const std::string& caption() const { return m_caption; }
  const std::string& shortcut() const { return m_shortcut; }  // "Ctrl+Q", or empty
  bool isSeparator() const { return m_caption == "-"; }

  bool checked() const { return m_checked; }
  void setChecked(bool checked);
  bool visible() const { return m_visible; }
  void setVisible(bool visible);

  // The menu item chosen, or its shortcut pressed; nothing when disabled or hidden (rule 6).
  // The check mark stays as it is (rule 7).
  void userChoose();

  Handler onClick;

  std::vector<MenuItem*> items;  // a menu's items, in order; empty for a plain item

 private:
  std::string m_caption;
  std::string m_shortcut;
  bool m_checked = false;
  bool m_visible = true;
};

// A top-level window with its controls.
class Window {
 public:
  enum class Border { Fixed, Sizable };

  Window(std::string name, std::string caption, int clientWidth, int clientHeight);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window() = default;

  const std::string& name() const { return m_name; }
  const std::string& caption() const { return m_caption; }
  int clientWidth() const { return m_clientWidth; }
  int clientHeight() const { return m_clientHeight; }

  Border border = Border::Fixed;
  bool minMaxButtons = false;
  bool inTaskBar = true;

  bool visible() const { return m_visible; }
  // Shows the window, or brings it to the front when it is already shown.
  void show();
  void hide();

  // Every control in the order it was made, which is also the drawing order from the bottom
  // up; the menu bar's menus; the focus order.
  const std::vector<Control*>& controls() const { return m_controls; }
  const std::vector<MenuItem*>& menuBar() const { return m_menuBar; }
  const std::vector<Control*>& focusOrder() const { return m_focusOrder; }
  Control* find(std::string_view name) const;

  // Told when the window is shown or brought to the front (true) or hidden (false).
  std::function<void(bool)> visibilityObserver;

 protected:
  template <typename T>
  T& add(T& control) {
    m_controls.push_back(&control);
    return control;
  }
  void addMenu(MenuItem& menu) { m_menuBar.push_back(&menu); }
  void setFocusOrder(std::vector<Control*> order) { m_focusOrder = std::move(order); }

 private:
  std::string m_name;
  std::string m_caption;
  int m_clientWidth;
  int m_clientHeight;
  bool m_visible = false;
  std::vector<Control*> m_controls;
  std::vector<MenuItem*> m_menuBar;
  std::vector<Control*> m_focusOrder;
};

}  // namespace quillmoor
