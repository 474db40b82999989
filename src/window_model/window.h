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

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "window_model/control.h"
#include "window_model/menu_item.h"

namespace quillmoor {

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
  bool isDialog = false;  // a screen reader meets it as a dialog; its caption is its name
  // Esc anywhere in the window does what its close box does; no other key closes it.
  bool escapeCloses = false;

  bool visible() const { return m_visible; }
  // Shows the window, or brings it to the front when it is already shown.
  void show();
  void hide();

  // Every control in the order it was made, which is also the drawing order from the bottom
  // up; the menu bar's menus; the focus order.
  const std::vector<Control*>& controls() const { return m_controls; }
  const std::vector<MenuItem*>& menuBar() const { return m_menuBar; }
  const std::vector<Control*>& focusOrder() const { return m_focusOrder; }
  // The control or menu item of that name, or nullptr.
  Control* find(std::string_view name) const;

  // Told when the window is shown or brought to the front (true) or hidden (false).
  std::function<void(bool)> visibilityObserver;

  // The keyboard focus inside the window: the control that has it, or would have it once the
  // window is active again; nullptr for none.
  Control* focused() const { return m_focused; }
  // The binding tells which control's widget has the focus now (nullptr: none), however it
  // got there; nothing is told back.
  void focusSeen(Control* control) { m_focused = control; }
  // The program puts the focus on the control, which must be one of the window's; told to
  // focusObserver.
  void setFocus(Control& control);
  std::function<void(Control&)> focusObserver;
  // The first control of the focus order that takes the focus (an enabled one), starting
  // after `after` and going round to it (nullptr, or a control not in the order: from the
  // start); nullptr when none takes it.
  Control* nextToTakeFocus(const Control* after = nullptr) const;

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
  Control* m_focused = nullptr;
};

}  // namespace quillmoor
