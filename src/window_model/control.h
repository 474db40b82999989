// What every control of the window model has: a name (the design's, which the binding makes
// the widget's object name), a kind, a place in twips, an enabled state, what a screen reader
// reads for it, and one observer.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

namespace quillmoor {

class Label;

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
  CommandButton,
  Label,
  Rectangle,
  MenuItem,
  DriveList,
  DirList,
  FileList,
};

// What changed, as told to a control's observer.
enum class Property { Text, Enabled, Visible, Entries, Position, Checked, Selection };

using Handler = std::function<void()>;

// Rule 3: a list's position is -1 (none) or the index of an entry; any other value throws this
// and changes nothing.
class PositionError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// Throws PositionError, naming the control and what it lists, unless position is -1 or lies
// in 0..count-1.
void checkPosition(const std::string& controlName, const char* what, int position, std::size_t count);

// Whether index names one of count entries (what a user can pick).
constexpr bool isEntry(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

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

  // What a screen reader reads for the control, set by its window's constructor before any
  // binding watches it (no notification):
  //  - its accessible name; a label's and a button's is their caption, a drop-down list's the
  //    caption of the label that titles it (the list is read with its current entry);
  //  - the label that titles it (nullptr: none), read with the control and read by the label
  //    as the name of the control it titles; a label titles at most one control;
  //  - a description, for a control that has neither a name nor a label of its own to say
  //    what it is;
  //  - for a list of the Open ROM dialog, what it reads in place of its current entry while
  //    none is selected ("No file selected").
  const std::string& accessibleName() const { return m_accessibleName; }
  void setAccessibleName(std::string name) { m_accessibleName = std::move(name); }
  const Label* labelledBy() const { return m_labelledBy; }
  void setLabelledBy(const Label& label) { m_labelledBy = &label; }
  const std::string& accessibleDescription() const { return m_accessibleDescription; }
  void setAccessibleDescription(std::string description) { m_accessibleDescription = std::move(description); }
  const std::string& accessibleNothingSelected() const { return m_accessibleNothingSelected; }
  void setAccessibleNothingSelected(std::string text) { m_accessibleNothingSelected = std::move(text); }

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
  std::string m_accessibleName;
  const Label* m_labelledBy = nullptr;
  std::string m_accessibleDescription;
  std::string m_accessibleNothingSelected;
  std::function<void(Property)> m_observer;
};

}  // namespace quillmoor
